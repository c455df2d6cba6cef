#include "decode608/LostSignal.h"

#include "payload/FrameSpacing.h"

#include <algorithm>

namespace krocaptioning {

namespace {

// One frame at 30000/1001 frames per second, the rate of the line-21 signal.
constexpr std::int64_t kSignalFrameTicks = kromediatypes::TickTime::kTicksPerSecond * 1001 / 30000;
// A chunk without pairs closer than this to the last frame shares its line-21
// frame: three quarters of a frame, between 1/60 s and 1/30 s.
constexpr std::int64_t kOwnFrameTicks = kSignalFrameTicks * 3 / 4;

// The frames left out between frames at inPrevious and inNext, more than a
// frame apart: at least one, the span rounded to whole frames otherwise.
std::int64_t FramesLeftOut(const TickTime& inPrevious, const TickTime& inNext) {
    const std::int64_t previous = inPrevious.GetTicks();
    const std::int64_t next = inNext.GetTicks();
    if (next < previous) return 1;  // time going back: counted as one frame left out
    // Unsigned: the difference cannot overflow once next >= previous.
    const std::uint64_t span = static_cast<std::uint64_t>(next) - static_cast<std::uint64_t>(previous);
    const std::uint64_t frames = (span + kSignalFrameTicks / 2) / kSignalFrameTicks;
    // More than enough to bring the display back counts as enough.
    return frames <= 2 ? 1 : static_cast<std::int64_t>(std::min<std::uint64_t>(frames - 1, kSignalBackPairs));
}

// Whether inNext comes less than inTicks after inPrevious (and not before it).
bool WithinTicks(const TickTime& inPrevious, const TickTime& inNext, std::int64_t inTicks) {
    const std::int64_t previous = inPrevious.GetTicks();
    const std::int64_t next = inNext.GetTicks();
    return next >= previous &&
           static_cast<std::uint64_t>(next) - static_cast<std::uint64_t>(previous) < static_cast<std::uint64_t>(inTicks);
}

}  // namespace

LostSignal::ChunkStart LostSignal::StartChunk(const TickTime& inTime, bool inHasPairs, SignalChange& outChange) {
    outChange = SignalChange::kNone;
    ChunkStart start = ChunkStart::kNextFrame;
    if (mState.mHasLastChunkTime) {
        const TickTime& last = mState.mLastChunkTime;
        if (!inHasPairs && WithinTicks(last, inTime, kOwnFrameTicks)) {
            return ChunkStart::kSkipped;
        }
        if (!FollowsWithinAFrame(last, inTime)) {
            start = ChunkStart::kAfterGap;
            mState.mZeroPairRun = 0;
            outChange = CountValidPairs(FramesLeftOut(last, inTime));
        }
    }
    mState.mHasLastChunkTime = true;
    mState.mLastChunkTime = inTime;
    return start;
}

SignalChange LostSignal::CountPair(bool inWithoutData) {
    if (!inWithoutData) {
        mState.mZeroPairRun = 0;
        return CountValidPairs(1);
    }
    // Parity alone proves nothing (converters write text without it), only a
    // long run of pairs without data does.
    mState.mValidPairRun = 0;
    if (mState.mZeroPairRun < kLostSignalPairs && ++mState.mZeroPairRun == kLostSignalPairs) {
        mState.mDisplayOff = true;
        return SignalChange::kLost;
    }
    return SignalChange::kNone;
}

SignalChange LostSignal::CountValidPairs(std::int64_t inPairs) {
    if (!mState.mDisplayOff) return SignalChange::kNone;
    mState.mValidPairRun = static_cast<std::int32_t>(std::min<std::int64_t>(mState.mValidPairRun + inPairs, kSignalBackPairs));
    if (mState.mValidPairRun < kSignalBackPairs) return SignalChange::kNone;
    mState.mDisplayOff = false;
    mState.mValidPairRun = 0;
    return SignalChange::kBack;
}

}  // namespace krocaptioning
