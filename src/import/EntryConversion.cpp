// Entry payloads decoded, and the chunks an import makes stored in its track.
#include <krocaptioning/CaptionImport>

#include "import/EntryConversion.h"
#include "import/ImportNotes.h"
#include "payload/HexCodec.h"
#include "track/TrackBuilder.h"

#include <algorithm>

namespace krocaptioning {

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

void ChunkStore::EndRun() {
    if (mAnyStored) TrackBuilder::ChunksAdded(*mData);
    mAnyStored = false;
}

void ChunkStore::Finish() {
    if (mBatchChunks.empty()) return;
    // One SetData call: its clean-up pass runs over the batch (and no chunk
    // held before) in time order.
    const std::size_t countBefore = mData->GetChunkCount();
    TrackBuilder::SetData(*mData, mFormat, mBatchChunks, mState);
    if (mNotes != nullptr) NoteChunksNotStored(*mData, countBefore, mBatchChunks, mBatchLines, *mNotes);
    mBatchChunks.clear();
    mBatchLines.clear();
}

}  // namespace krocaptioning
