// Decoding file entries and storing the chunks they make, for every import
// and conversion (through ChunkProducer).
#pragma once

#include <krocaptioning/CaptionImport>

#include "import/ImportNotes.h"
#include "track/TrackBuilder.h"

#include <cstddef>
#include <vector>

namespace krocaptioning {

// The format of the track a file's entries make: 608 for SCC data, 708 for
// anything else.
Data::DataFormat TrackFormatOf(Data::DataFormat inFileFormat);

// Decodes an entry's payload text into ioBytes: 608 payloads are plain hex,
// 708 payloads compressed hex; a file data of any other format gives no bytes.
void DecodeEntry(Data::DataFormat inFileFormat, const CaptionFileEntry& inEntry, BinaryData& ioBytes);

// When the 608 clean-up pass runs over the chunks an import stores.
enum class CleanUp608 {
    // Over the chunks of one batch, stored at once when the last is in: for
    // a track that held chunks before, whose chunks the pass must not reach.
    kPerCall,
    // Not here: the caller runs it over the whole track (or slice) once every
    // chunk is in.
    kLater,
    // On each chunk as it is stored, which must be at the end of the track:
    // nothing more is stored after the first chunk that goes before the
    // track's last, and the caller starts again another way.
    kAsStored,
};

// A stored 608 chunk holds the field-1 and the field-2 pair once cleaned up,
// so its buffer is made that large at once.
constexpr std::size_t k608StoredPayloadSize = 4;

// The one place an import stores a chunk in a track: one by one, as one
// SetData call would store them, with the 608 clean-up pass as CleanUp608
// says, and the notes of chunks not stored.
class ChunkStore {
public:
    // ioNotes may be null; ioState is the 608 clean-up state, used only with
    // CleanUp608::kAsStored and kPerCall.
    ChunkStore(Data& ioData, Data::DataFormat inTrackFormat, CleanUp608 inCleanUp, Pass608State& ioState,
               ImportNoteCollector* ioNotes)
        : mData(&ioData), mFormat(inTrackFormat),
          mCleanAsStored(inTrackFormat == Data::kDataFormat_608 && inCleanUp == CleanUp608::kAsStored),
          mBatch(inTrackFormat == Data::kDataFormat_608 && inCleanUp == CleanUp608::kPerCall),
          mState(ioState), mNotes(ioNotes) {}

    // Stores a copy of inBytes at inTime, read from file line inLine. Once a
    // chunk went before the track's last while the clean-up runs as they are
    // stored, nothing more is stored (the caller reads the file again another
    // way).
    void Store(const TickTime& inTime, const BinaryData& inBytes, std::int32_t inLine);
    // After a run of chunks: the track's caches describe chunks it held before.
    void EndRun();
    // After the last chunk: a batch goes into the track.
    void Finish();
    // Later chunks go into ioData (a slice after the one before).
    void Retarget(Data& ioData) { mData = &ioData; }

    // Whether any chunk was handed to the track (since ResetHandedOver).
    bool HandedOver() const { return mHandedOver; }
    void ResetHandedOver() { mHandedOver = false; }
    bool OutOfOrder() const { return mOutOfOrder; }

private:
    Data* mData;
    Data::DataFormat mFormat;
    bool mCleanAsStored;
    bool mBatch;
    Pass608State& mState;
    ImportNoteCollector* mNotes;
    bool mHandedOver = false;
    bool mAnyStored = false;
    bool mOutOfOrder = false;
    // With CleanUp608::kPerCall: the chunks waiting for Finish, and the file
    // line of each when notes are kept.
    DataChunkList mBatchChunks;
    std::vector<std::int32_t> mBatchLines;
};

inline void ChunkStore::Store(const TickTime& inTime, const BinaryData& inBytes, std::int32_t inLine) {
    if (mOutOfOrder) return;
    mHandedOver = true;
    if (mBatch) {
        if (mNotes != nullptr) mBatchLines.push_back(inLine);
        mBatchChunks.push_back(DataChunkPtr(new DataChunk(inTime, inBytes)));
        return;
    }
    switch (TrackBuilder::AddChunk(*mData, mFormat, inTime, inBytes, mCleanAsStored ? &mState : nullptr)) {
        case TrackBuilder::Added::kHeld:
            if (mNotes != nullptr) mNotes->Add(ImportNote::kKind_TimesAlreadyHeld, inLine);
            return;
        case TrackBuilder::Added::kBefore:
            if (mCleanAsStored) mOutOfOrder = true;
            break;
        case TrackBuilder::Added::kAtTheEnd:
            break;
    }
    mAnyStored = true;
}

}  // namespace krocaptioning
