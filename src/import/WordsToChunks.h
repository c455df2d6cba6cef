// SCC words turned into track chunks as the parser reads them, as
// ConvertEntries turns each word's entry into one: for the imports straight
// into a track and for the slices of a file.
#pragma once

#include "import/CaptionFileParser.h"
#include "import/EntryConversion.h"
#include "payload/HexBytes.h"
#include "platform/SaturatingTime.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace krocaptioning {

class WordsToChunks final : public SCCWordSink {
public:
    WordsToChunks(Data& ioData, const TickTime& inStartTime, CleanUp608 inCleanUp, ImportNoteCollector& ioNotes)
        : mData(&ioData), mStartTime(inStartTime), mCleanAsStored(inCleanUp == CleanUp608::kAsStored),
          mNotes(ioNotes) {}

    // From now on takes at most inEntries more words and lines without words
    // (each an entry) into ioData; the parser keeps the rest as entries.
    void TakeInto(Data& ioData, std::size_t inEntries) {
        mData = &ioData;
        mRoom = inEntries;
        mTaken = 0;
        mHandedOver = false;
    }
    // Entries taken since TakeInto (or since the start), and the latest of
    // their times less the start time (valid when any was taken).
    std::size_t Taken() const { return mTaken; }
    TickTime Latest() const { return mLatest; }

    bool Word(TickTime inTime, std::int32_t inLine, std::string_view inWord) override {
        if (!Take(inTime)) return false;
        // Once a chunk went before the track's last, the reading starts again.
        if (mOutOfOrder) return true;
        DataChunkPtr chunk(new DataChunk());
        chunk->mTime = kromediatypes::platform::SaturatingSubtract(inTime, mStartTime);
        chunk->mData.reserve(std::max(k608StoredPayloadSize, inWord.size() / 2));
        DecodeHexBytes(inWord, chunk->mData);
        mHandedOver = true;
        DataChunk& stored = *chunk;
        switch (TrackSliceAccess::AddChunk(*mData, Data::kDataFormat_608, chunk)) {
            case TrackSliceAccess::Added::kHeld:
                mNotes.Add(ImportNote::kKind_TimesAlreadyHeld, inLine);
                return true;
            case TrackSliceAccess::Added::kBefore:
                if (mCleanAsStored) mOutOfOrder = true;
                break;
            case TrackSliceAccess::Added::kAtTheEnd:
                if (mCleanAsStored) TrackSliceAccess::CleanUp608Chunk(stored, mState);
                break;
        }
        mAnyStored = true;
        return true;
    }

    // A line without words stores no chunk.
    bool EmptyLine(TickTime inTime, std::int32_t) override { return Take(inTime); }

    // After a run of words: the track's caches describe chunks it held before.
    void EndRun() {
        if (mAnyStored) TrackSliceAccess::ChunksAdded(*mData);
        mAnyStored = false;
    }

    // Whether a chunk was handed to the track (since TakeInto).
    bool HandedOver() const { return mHandedOver; }
    bool OutOfOrder() const { return mOutOfOrder; }

private:
    // A stored 608 chunk holds the field-1 and the field-2 pair once cleaned up.
    static constexpr std::size_t k608StoredPayloadSize = 4;

    bool Take(const TickTime& inTime) {
        if (mRoom == 0) return false;
        --mRoom;
        const TickTime time = kromediatypes::platform::SaturatingSubtract(inTime, mStartTime);
        if (mTaken++ == 0 || mLatest < time) mLatest = time;
        return true;
    }

    Data* mData;
    TickTime mStartTime;
    bool mCleanAsStored;
    ImportNoteCollector& mNotes;
    Pass608State mState;
    bool mHandedOver = false;
    bool mAnyStored = false;
    bool mOutOfOrder = false;
    std::size_t mRoom = std::numeric_limits<std::size_t>::max();
    std::size_t mTaken = 0;
    TickTime mLatest;
};

}  // namespace krocaptioning
