// Turning file entries into track chunks and storing them, shared by the
// conversion of a FileData, the imports straight into a track and the slices
// of either.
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

// When the 608 clean-up pass runs over the chunks a conversion stores.
enum class CleanUp608 {
    // Over the chunks of each SetData call (all chunks of a conversion go in
    // one): for a track that held chunks before.
    kPerCall,
    // Not here: the caller runs it over the whole track once every chunk is in.
    kLater,
    // On each chunk as it is stored, which must be at the end of the track:
    // the conversion stops at the first chunk that goes before the track's
    // last, and the caller starts again another way.
    kAsStored,
};

// A stored 608 chunk holds the field-1 and the field-2 pair once cleaned up,
// so its buffer is made that large at once.
constexpr std::size_t k608StoredPayloadSize = 4;

// The one place an import stores a chunk in a track: one by one, as one
// SetData call would store them, with the 608 clean-up pass on each chunk
// when it runs as they are stored, and the notes of chunks not stored.
class ChunkStore {
public:
    // ioNotes may be null; ioState is the 608 clean-up state, used only with
    // CleanUp608::kAsStored.
    ChunkStore(Data& ioData, Data::DataFormat inTrackFormat, CleanUp608 inCleanUp, Pass608State& ioState,
               ImportNoteCollector* ioNotes)
        : mData(&ioData), mFormat(inTrackFormat),
          mCleanAsStored(inTrackFormat == Data::kDataFormat_608 && inCleanUp == CleanUp608::kAsStored),
          mState(ioState), mNotes(ioNotes) {}

    // Stores ioChunk, read from file line inLine. Once a chunk went before
    // the track's last while the clean-up runs as they are stored, nothing
    // more is stored (the caller reads the file again another way).
    void Store(DataChunkPtr& ioChunk, std::int32_t inLine);
    // After a run of chunks: the track's caches describe chunks it held before.
    void EndRun();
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
    Pass608State& mState;
    ImportNoteCollector* mNotes;
    bool mHandedOver = false;
    bool mAnyStored = false;
    bool mOutOfOrder = false;
};

inline void ChunkStore::Store(DataChunkPtr& ioChunk, std::int32_t inLine) {
    if (mOutOfOrder) return;
    mHandedOver = true;
    DataChunk& stored = *ioChunk;
    switch (TrackBuilder::AddChunk(*mData, mFormat, ioChunk)) {
        case TrackBuilder::Added::kHeld:
            if (mNotes != nullptr) mNotes->Add(ImportNote::kKind_TimesAlreadyHeld, inLine);
            return;
        case TrackBuilder::Added::kBefore:
            if (mCleanAsStored) mOutOfOrder = true;
            break;
        case TrackBuilder::Added::kAtTheEnd:
            if (mCleanAsStored) TrackBuilder::CleanUp608Chunk(stored, mState);
            break;
    }
    mAnyStored = true;
}

struct ConvertedEntries {
    // Whether any chunk was handed to the track.
    bool mHandedOver = false;
    // With CleanUp608::kAsStored: a chunk went before the track's last, and
    // the conversion stopped there.
    bool mOutOfOrder = false;
};

// Converts inEntries [inBegin, inEnd), of a file of inFileFormat, into
// chunks at their time minus inStartTime and stores them in ioData; with
// ioNotes, what it finds is counted there. 708 chunks are stored one by one,
// exactly as one SetData call would store them; 608 chunks are cleaned up as
// inCleanUp says, from ioState.
ConvertedEntries ConvertEntries(Data::DataFormat inFileFormat, const std::vector<CaptionFileEntry>& inEntries,
                                std::size_t inBegin, std::size_t inEnd, Data& ioData, const TickTime& inStartTime,
                                ImportNoteCollector* ioNotes, Pass608State& ioState, CleanUp608 inCleanUp);

}  // namespace krocaptioning
