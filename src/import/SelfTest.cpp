#include <krocaptioning/Caption708>
#include <krocaptioning/CaptionImport>

#include "payload/HexCodec.h"
#include "payload/PayloadReaders.h"

namespace krocaptioning {

namespace {

// Decodes and re-encodes every payload text; the results are dropped.
void RoundTripPayloadTexts(const FileData& inFileData) {
    const bool isPlainHex = inFileData.mFormat == Data::kDataFormat_608;
    for (const CaptionFileEntry& entry : inFileData.mEntries) {
        DataChunkPtr chunk(new DataChunk());
        chunk->mTime = entry.mTime;
        std::u16string text;
        if (isPlainHex) {
            DecodeHex(entry.mText, chunk->mData);
            EncodeHex(chunk->mData, text);
        } else {
            DecodeMCCHex(entry.mText, chunk->mData);
            EncodeMCCHex(chunk->mData, text);
        }
    }
}

// Takes the 608 pairs out of every chunk, packages them into a new 708 payload
// and takes them out again; each package moves the CDP sequence counter on.
void RepackageCarried608Pairs(const Data& inTrack) {
    const DecodeStream stream(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_Service1);
    DataChunkList chunks;
    inTrack.GetData(chunks);
    for (const DataChunkPtr& chunk : chunks) {
        BinaryData pairs;
        if (!Extract608FromPayload(chunk->mData, stream, pairs)) continue;
        BinaryData packet;
        if (!Wrap608DataIn708Packet(pairs, packet)) continue;
        BinaryData pairsAgain;
        Extract608FromPayload(packet, stream, pairsAgain);
    }
}

}  // namespace

bool UnitTest(const std::u16string& inPath) {
    FileDataPtr fileData(new FileData());
    if (!ImportCaptionFile(inPath, *fileData)) return true;

    RoundTripPayloadTexts(*fileData);

    DataPtr track(new Data());
    ConvertFileDataToCaptionData(*fileData, *track, kromediatypes::kTime_Zero);
    if (track->GetFormat() == Data::kDataFormat_708) RepackageCarried608Pairs(*track);
    return true;
}

}  // namespace krocaptioning
