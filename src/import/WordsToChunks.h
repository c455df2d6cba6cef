// SCC words turned into track chunks as the parser reads them, stored as
// ConvertEntries stores each word's entry: for the imports straight
// into a track and for the slices of a file.
#pragma once

#include "import/CaptionFileParser.h"
#include "import/EntryConversion.h"
#include "payload/HexCodec.h"
#include "platform/SaturatingTime.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace krocaptioning {

class WordsToChunks final : public SCCWordSink {
public:
    WordsToChunks(Data& ioData, const TickTime& inStartTime, CleanUp608 inCleanUp, ImportNoteCollector& ioNotes)
        : mStartTime(inStartTime), mStore(ioData, Data::kDataFormat_608, inCleanUp, mState, &ioNotes) {}

    // From now on takes at most inEntries more words and lines without words
    // (each an entry) into ioData; the parser keeps the rest as entries.
    void TakeInto(Data& ioData, std::size_t inEntries) {
        mStore.Retarget(ioData);
        mStore.ResetHandedOver();
        mRoom = inEntries;
        mTaken = 0;
    }
    // Entries taken since TakeInto (or since the start), and the latest of
    // their times less the start time (valid when any was taken).
    std::size_t Taken() const { return mTaken; }
    TickTime Latest() const { return mLatest; }

    bool Word(TickTime inTime, std::int32_t inLine, std::uint8_t inFirst, std::uint8_t inSecond) override {
        if (!Take(inTime)) return false;
        // Once a chunk went before the track's last, the reading starts again.
        if (mStore.OutOfOrder()) return true;
        DataChunkPtr chunk(new DataChunk());
        chunk->mTime = kromediatypes::platform::SaturatingSubtract(inTime, mStartTime);
        chunk->mData.reserve(k608StoredPayloadSize);
        chunk->mData.push_back(inFirst);
        chunk->mData.push_back(inSecond);
        mStore.Store(chunk, inLine);
        return true;
    }

    // A line without words stores no chunk.
    bool EmptyLine(TickTime inTime, std::int32_t) override { return Take(inTime); }

    // After a run of words: the track's caches describe chunks it held before.
    void EndRun() { mStore.EndRun(); }

    // Whether a chunk was handed to the track (since TakeInto).
    bool HandedOver() const { return mStore.HandedOver(); }
    bool OutOfOrder() const { return mStore.OutOfOrder(); }

private:
    bool Take(const TickTime& inTime) {
        if (mRoom == 0) return false;
        --mRoom;
        const TickTime time = kromediatypes::platform::SaturatingSubtract(inTime, mStartTime);
        if (mTaken++ == 0 || mLatest < time) mLatest = time;
        return true;
    }

    TickTime mStartTime;
    Pass608State mState;
    ChunkStore mStore;
    std::size_t mRoom = std::numeric_limits<std::size_t>::max();
    std::size_t mTaken = 0;
    TickTime mLatest;
};

}  // namespace krocaptioning
