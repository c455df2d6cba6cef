// The one producer of an import's chunks: a file's SCC words as the parser
// reads them and its entries, decoded and handed one by one to a ChunkStore.
// Every import and conversion, whole or in slices, makes its chunks here.
#pragma once

#include "import/CaptionFileParser.h"
#include "import/EntryConversion.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <cstdint>
#include <vector>

namespace krocaptioning {

class ChunkProducer final : public SCCWordSink {
public:
    // Chunks go into ioData at their time minus inStartTime, cleaned up as
    // inCleanUp says; with ioNotes (may be null), what is found is counted
    // there.
    ChunkProducer(Data& ioData, const TickTime& inStartTime, CleanUp608 inCleanUp, ImportNoteCollector* ioNotes)
        : mStartTime(inStartTime), mData(&ioData), mCleanUp(inCleanUp), mNotes(ioNotes) {
        mStore.emplace(ioData, Data::kDataFormat_608, inCleanUp, mState, ioNotes);
    }
    // The store holds the producer's clean-up state.
    ChunkProducer(const ChunkProducer&) = delete;
    ChunkProducer& operator=(const ChunkProducer&) = delete;

    // From now on stores into ioData (a slice after the one before), and
    // counts anew what it takes.
    void TakeInto(Data& ioData);
    // Takes at most inWords more SCC words and lines without words; the
    // parser keeps the rest until asked again.
    void LimitWords(std::size_t inWords) { mRoom = inWords; }
    // Words, lines without words and entries taken since TakeInto (or since
    // the start), and the latest of their times less the start time (valid
    // when any was taken).
    std::size_t Taken() const { return mTaken; }
    TickTime Latest() const { return mLatest; }

    bool Word(TickTime inTime, std::int32_t inLine, std::uint8_t inFirst, std::uint8_t inSecond) override;
    // A line without words stores no chunk.
    bool EmptyLine(TickTime inTime, std::int32_t) override;

    // The entries [inBegin, inEnd) of inEntries, of a file of inFileFormat:
    // 608 payloads are plain hex, 708 payloads compressed hex; an empty entry
    // stores no chunk.
    void Entries(Data::DataFormat inFileFormat, const std::vector<CaptionFileEntry>& inEntries, std::size_t inBegin,
                 std::size_t inEnd);

    // After a run of chunks: the track's caches describe chunks it held before.
    void EndRun();
    // After the last chunk (a batch goes into the track).
    void Finish();

    // Whether a chunk was handed to the track (since TakeInto).
    bool HandedOver() const { return mStore->HandedOver(); }
    // With CleanUp608::kAsStored: a chunk went before the track's last, and
    // nothing was stored after it.
    bool OutOfOrder() const { return mStore->OutOfOrder(); }

private:
    // Counts a word or a line without words at inTime (less the start time),
    // false when there is no room for it.
    bool Take(const TickTime& inTime) {
        if (mRoom == 0) return false;
        --mRoom;
        if (mTaken++ == 0 || mLatest < inTime) mLatest = inTime;
        return true;
    }

    TickTime mStartTime;
    Pass608State mState;
    Data* mData;
    // Stores 608 chunks (SCC words and entries) until the first entries of
    // another track format come: every chunk of a file has the same.
    Data::DataFormat mStoreFormat = Data::kDataFormat_608;
    std::optional<ChunkStore> mStore;
    CleanUp608 mCleanUp;
    ImportNoteCollector* mNotes;
    std::size_t mRoom = std::numeric_limits<std::size_t>::max();
    std::size_t mTaken = 0;
    TickTime mLatest;
    // The bytes of the chunk being stored: one buffer serves every chunk.
    BinaryData mBytes;
};

}  // namespace krocaptioning
