#include "import/SCCWordPlacement.h"

#include <algorithm>
#include <limits>

namespace krocaptioning {

namespace {

// The distance in whole frames, held in 32 bits.
std::int32_t FramesBetween(TickTime inEarlier, TickTime inLater, TickTime inFrame) {
    if (inFrame.GetTicks() <= 0) return 0;
    const std::int64_t frames = (inLater - inEarlier).GetTicks() / inFrame.GetTicks();
    return static_cast<std::int32_t>(std::min<std::int64_t>(frames, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void SCCWordPlacement::StartLine(TickTime inTime, TickTime inFrame, std::int32_t inLine,
                                 ImportNoteCollector& ioNotes) {
    mFrame = inFrame;
    mLine = inLine;
    mNextOwn = inTime;
    if (!mPlacedAny || mLastWord < inTime) return;
    if ((mCursor - inTime).GetTicks() < kFollowLimitTicks) {
        ioNotes.Add(ImportNote::kKind_SCCLinesDelayed, inLine, FramesBetween(inTime, mCursor, inFrame));
        mNextOwn = mCursor;
    } else {
        ioNotes.Add(ImportNote::kKind_SCCLinesBackwards, inLine);
        // A new stretch: its words follow each other from here on.
        mCursor = inTime;
    }
}

TickTime SCCWordPlacement::PlaceWordElsewhere(ImportNoteCollector& ioNotes) {
    const TickTime own = mNextOwn;
    mNextOwn += mFrame;
    TickTime frame = mPlacedAny && !(mLastWord < own) ? mCursor : own;
    TickTime freeFrom;
    while (IsTaken(frame, freeFrom)) frame = freeFrom;
    if (frame != own) ioNotes.Add(ImportNote::kKind_SCCWordsMoved, mLine, FramesBetween(own, frame, mFrame));
    Take(frame);
    mCursor = frame + mFrame;
    mLastWord = frame;
    mPlacedAny = true;
    return frame;
}

bool SCCWordPlacement::IsTaken(TickTime inTime, TickTime& outFreeFrom) const {
    // Nearly every word lies after every run taken so far.
    if (mTaken.empty() || !(inTime < mLatestEnd)) return false;
    auto run = mTaken.upper_bound(inTime);
    if (run == mTaken.begin()) return false;
    --run;
    // A time after the run's last word is free, though it may fall inside
    // that word's frame of another rate.
    if (run->second.mLastWord < inTime) return false;
    outFreeFrom = run->second.mEnd;
    return true;
}

void SCCWordPlacement::Take(TickTime inTime) {
    const TickTime end = inTime + mFrame;
    const Run taken{end, inTime};
    // Nearly every word extends the latest run or starts a run after it.
    if (mTaken.empty() || mLatestEnd < inTime) {
        mTaken.emplace_hint(mTaken.end(), inTime, taken);
        mLatestEnd = end;
        return;
    }
    if (inTime == mLatestEnd) {
        auto last = std::prev(mTaken.end());
        if (last->second.mEnd == inTime) {
            last->second = taken;
            mLatestEnd = end;
            return;
        }
    }
    auto next = mTaken.lower_bound(inTime);
    // Joins the run that ends where this word begins, and the run that
    // begins where it ends.
    if (next != mTaken.begin()) {
        auto previous = std::prev(next);
        if (previous->second.mEnd == inTime) {
            previous->second = taken;
            if (next != mTaken.end() && next->first == end) {
                previous->second = next->second;
                mTaken.erase(next);
            }
            mLatestEnd = std::max(mLatestEnd, previous->second.mEnd);
            return;
        }
    }
    if (next != mTaken.end() && next->first == end) {
        const Run joined = next->second;
        mTaken.erase(next);
        mTaken.emplace(inTime, joined);
        mLatestEnd = std::max(mLatestEnd, joined.mEnd);
        return;
    }
    // A word inside the last word's frame of another rate: the runs may
    // overlap, each keeping its own words.
    mTaken.insert_or_assign(inTime, taken);
    mLatestEnd = std::max(mLatestEnd, end);
}

}  // namespace krocaptioning
