// Where the words of an SCC file go. An SCC file is the sequence of byte
// pairs an inserter sends, one per frame, line after line; the placement
// makes sure that no two words compete for one frame and that the lines keep
// their order:
// - a word goes to its own frame (its line's time plus its index) when that
//   frame is after the word placed before it and free;
// - a line whose time is not after the last word placed, by less than 10
//   seconds, follows the words (an inserter plays it late);
// - a line 10 seconds or more back starts a new stretch at its own time (a
//   file made of several programmes or reels), and any word that lands on a
//   frame already taken moves on to the next free frame.
// Frames are compared as times: after a "Time Code Rate" line the frames of
// two rates meet, and a word is free to go at any time after the words
// before it.
#pragma once

#include <krocaptioning/Platform>

#include "import/ImportNotes.h"

#include <cstdint>
#include <iterator>
#include <map>

namespace krocaptioning {

class SCCWordPlacement {
public:
    // How far back a line may start and still follow the words before it.
    static constexpr std::int64_t kFollowLimitTicks = 10 * TickTime::kTicksPerSecond;

    // Starts a line at inTime whose words are inFrame apart (inFrame > 0),
    // from file line inLine. Moves in the line are counted into ioNotes.
    void StartLine(TickTime inTime, TickTime inFrame, std::int32_t inLine, ImportNoteCollector& ioNotes);

    // The frame of the line's next word, which is then taken.
    TickTime PlaceWord(ImportNoteCollector& ioNotes) {
        // Nearly every word goes to its own frame, which is where the words
        // placed so far end: it lengthens the last run.
        const TickTime own = mNextOwn;
        if (mPlacedAny && own == mLatestEnd && !(own < mCursor)) {
            const TickTime end = own + mFrame;
            mNextOwn = end;
            Run& last = std::prev(mTaken.end())->second;
            last.mEnd = end;
            last.mLastWord = own;
            mLatestEnd = end;
            mLastWord = own;
            mCursor = end;
            return own;
        }
        return PlaceWordElsewhere(ioNotes);
    }

private:
    TickTime PlaceWordElsewhere(ImportNoteCollector& ioNotes);
    bool IsTaken(TickTime inTime, TickTime& outFreeFrom) const;
    void Take(TickTime inTime);

    // Taken frames as runs of consecutive words, by the time of their first
    // word: the time of their last word and the frame after it.
    struct Run {
        TickTime mEnd;
        TickTime mLastWord;
    };
    std::map<TickTime, Run> mTaken;
    TickTime mLatestEnd;   // the end of the last run (the latest frame taken plus one)
    TickTime mCursor;      // the frame after the word placed last
    TickTime mLastWord;    // the time of the word placed last
    bool mPlacedAny = false;
    // The line in progress: its own time for the next word, its frame step.
    TickTime mNextOwn;
    TickTime mFrame;
    std::int32_t mLine = 0;
};

}  // namespace krocaptioning
