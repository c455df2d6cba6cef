// Entries of a caption file turned into chunks and stored in a track.
#include <krocaptioning/CaptionImport>

#include "import/EntryConversion.h"
#include "import/ImportNotes.h"
#include "payload/HexCodec.h"
#include "payload/PacketAssembly.h"
#include "payload/PayloadReaders.h"
#include "platform/SaturatingTime.h"
#include "track/TrackBuilder.h"

#include <algorithm>

namespace krocaptioning {

using kromediatypes::platform::SaturatingSubtract;

namespace {

// Counts the chunks of a batch that SetData did not store: the track holds
// another chunk at their time. inCountBefore is the track's chunk count
// before the batch; when the batch added all its chunks, none is looked up.
void NoteChunksNotStored(const Data& inData, std::size_t inCountBefore, const DataChunkList& inChunks,
                         const std::vector<std::int32_t>& inLines, ImportNoteCollector& ioNotes) {
    if (inData.GetChunkCount() - inCountBefore == inChunks.size()) return;
    const Data::ChunkMap& map = inData.GetChunkMap();
    for (std::size_t i = 0; i < inChunks.size(); ++i) {
        const auto found = map.find(inChunks[i]->mTime);
        if (found == map.end() || found->second != inChunks[i]) {
            ioNotes.Add(ImportNote::kKind_TimesAlreadyHeld, inLines[i]);
        }
    }
}

void NoteChecksum(const BinaryData& inPayload, std::int32_t inLine, ImportNoteCollector& ioNotes) {
    switch (CheckPayloadCdpChecksum(inPayload)) {
        case CdpChecksum::kMissing:
            ioNotes.Add(ImportNote::kKind_CdpChecksumMissing, inLine);
            break;
        case CdpChecksum::kWrong:
            ioNotes.Add(ImportNote::kKind_CdpChecksumWrong, inLine);
            break;
        case CdpChecksum::kNoCaptionData:
        case CdpChecksum::kGood:
            break;
    }
}

}  // namespace

void DecodeEntry(Data::DataFormat inFileFormat, const CaptionFileEntry& inEntry, BinaryData& ioBytes) {
    if (inFileFormat == Data::kDataFormat_608) {
        ioBytes.reserve(std::max(k608StoredPayloadSize, inEntry.mText.size() / 2));
        DecodeHex(inEntry.mText, ioBytes);
    } else if (inFileFormat == Data::kDataFormat_708) {
        DecodeMCCHex(inEntry.mText, ioBytes);
    }
}

Data::DataFormat TrackFormatOf(Data::DataFormat inFileFormat) {
    return inFileFormat == Data::kDataFormat_608 ? Data::kDataFormat_608 : Data::kDataFormat_708;
}

namespace {

// 608 entries into a track that held chunks before: the chunks go in a list,
// handed to SetData in one call, whose clean-up pass runs over them (and no
// chunk held before) in time order.
bool ConvertEntriesAtOnce(Data::DataFormat inFileFormat, const std::vector<CaptionFileEntry>& inEntries,
                          std::size_t inBegin, std::size_t inEnd, Data& ioData, const TickTime& inStartTime,
                          ImportNoteCollector* ioNotes, Pass608State& ioState) {
    const Data::DataFormat format = TrackFormatOf(inFileFormat);
    DataChunkList chunks;
    chunks.reserve(inEnd - inBegin);
    // The file line of each chunk, kept only for the notes.
    std::vector<std::int32_t> lines;
    for (std::size_t i = inBegin; i < inEnd; ++i) {
        const CaptionFileEntry& entry = inEntries[i];
        // An empty entry (a caption line without words) stores no chunk.
        if (entry.mText.empty()) continue;
        DataChunkPtr chunk(new DataChunk());
        chunk->mTime = SaturatingSubtract(entry.mTime, inStartTime);
        DecodeEntry(inFileFormat, entry, chunk->mData);
        if (ioNotes != nullptr) lines.push_back(entry.mLine);
        chunks.push_back(std::move(chunk));
    }
    if (chunks.empty()) return false;
    const std::size_t countBefore = ioData.GetChunkCount();
    TrackBuilder::SetData(ioData, format, chunks, ioState);
    if (ioNotes != nullptr) NoteChunksNotStored(ioData, countBefore, chunks, lines, *ioNotes);
    return true;
}

}  // namespace

ConvertedEntries ConvertEntries(Data::DataFormat inFileFormat, const std::vector<CaptionFileEntry>& inEntries,
                                std::size_t inBegin, std::size_t inEnd, Data& ioData, const TickTime& inStartTime,
                                ImportNoteCollector* ioNotes, Pass608State& ioState, CleanUp608 inCleanUp) {
    const Data::DataFormat format = TrackFormatOf(inFileFormat);
    ConvertedEntries result;
    if (format == Data::kDataFormat_608 && inCleanUp == CleanUp608::kPerCall) {
        result.mHandedOver =
            ConvertEntriesAtOnce(inFileFormat, inEntries, inBegin, inEnd, ioData, inStartTime, ioNotes, ioState);
        return result;
    }
    ChunkStore store(ioData, format, inCleanUp, ioState, ioNotes);
    for (std::size_t i = inBegin; i < inEnd && !store.OutOfOrder(); ++i) {
        const CaptionFileEntry& entry = inEntries[i];
        // An empty entry (a caption line without words) stores no chunk.
        if (entry.mText.empty()) continue;
        // Texts too long to be held inside their entry lie scattered on the
        // heap: the next one is fetched while this one is decoded.
        if (i + 1 < inEnd) __builtin_prefetch(inEntries[i + 1].mText.data());
        DataChunkPtr chunk(new DataChunk());
        chunk->mTime = SaturatingSubtract(entry.mTime, inStartTime);
        // Each payload is decoded straight into its chunk; the decoders size
        // the buffer before writing, so no chunk buffer grows.
        DecodeEntry(inFileFormat, entry, chunk->mData);
        if (ioNotes != nullptr && format == Data::kDataFormat_708) NoteChecksum(chunk->mData, entry.mLine, *ioNotes);
        store.Store(chunk, entry.mLine);
    }
    store.EndRun();
    result.mHandedOver = store.HandedOver();
    result.mOutOfOrder = store.OutOfOrder();
    return result;
}

void ChunkStore::EndRun() {
    if (mAnyStored) TrackBuilder::ChunksAdded(*mData);
    mAnyStored = false;
}

}  // namespace krocaptioning
