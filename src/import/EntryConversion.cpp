// Entry payloads decoded, and the chunks an import makes stored in its track.
#include <krocaptioning/CaptionImport>

#include "import/EntryConversion.h"
#include "import/ImportNotes.h"
#include "payload/HexCodec.h"
#include "track/TrackBuilder.h"

#include <algorithm>

namespace krocaptioning {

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

void ChunkStore::EndRun() {
    if (mAnyStored) TrackBuilder::ChunksAdded(*mData);
    mAnyStored = false;
}

void ChunkStore::Finish() {
    if (mBatchChunks.empty()) return;
    // One SetData call: its clean-up pass runs over the batch (and no chunk
    // held before) in time order.
    // The chunks SetData did not store: the track holds another chunk at
    // their time.
    std::vector<std::size_t> notStored;
    TrackBuilder::SetData(*mData, mFormat, mBatchChunks, mState, mNotes != nullptr ? &notStored : nullptr);
    for (const std::size_t index : notStored) mNotes->Add(ImportNote::kKind_TimesAlreadyHeld, mBatchLines[index]);
    mBatchChunks.clear();
    mBatchLines.clear();
}

}  // namespace krocaptioning
