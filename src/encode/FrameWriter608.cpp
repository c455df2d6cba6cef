/*
 * Lays 608 units on frames by moving a cursor, mNext, forward as pairs are emitted, so the pairs
 * stay in time order. One unit may be held for a later frame; Place fills the frames before it,
 * and Finish has to come last to release it.
 */
#include "encode/FrameWriter608.h"

#include <algorithm>

namespace krocaptioning {

void FrameWriter608::Emit(const Unit608& inUnit, std::int64_t inFrame) {
    const int copies = inUnit.mDoubled ? 2 : 1;
    for (int i = 0; i < copies; ++i) mPairs.push_back(FramePair{static_cast<std::int32_t>(inFrame + i), inUnit.mFirst, inUnit.mSecond});
    mNext = inFrame + copies;
}

void FrameWriter608::EmitReserved() {
    mHasReserved = false;
    Emit(mReserved, std::max(mReservedFrame, mNext));
}

std::int64_t FrameWriter608::Place(const Unit608& inUnit, std::int64_t inEarliest) {
    const std::int64_t length = inUnit.mDoubled ? 2 : 1;
    std::int64_t frame = std::max(mNext, inEarliest);
    // With a doubled unit held for frame 10, a doubled unit at frame 9 would need 9 and 10, so the
    // held one takes 10 and 11 and this one goes to 12.
    if (mHasReserved && frame + length > mReservedFrame) {
        // The unit does not fit before the reserved one: that one goes first,
        // in its own frames.
        EmitReserved();
        frame = std::max(mNext, inEarliest);
    }
    Emit(inUnit, frame);
    return frame;
}

std::int64_t FrameWriter608::FramesOf(const Units608& inUnits) {
    std::int64_t frames = 0;
    for (const Unit608& unit : inUnits) frames += unit.mDoubled ? 2 : 1;
    return frames;
}

std::int64_t FrameWriter608::PlaceAll(const Units608& inUnits, std::int64_t inEarliest) {
    std::int64_t last = -1;
    for (const Unit608& unit : inUnits) {
        last = Place(unit, inEarliest) + (unit.mDoubled ? 1 : 0);
        // Only the first unit waits for inEarliest; the others start from mNext.
        inEarliest = 0;
    }
    return last;
}

void FrameWriter608::Reserve(const Unit608& inUnit, std::int64_t inFrame) {
    if (mHasReserved) EmitReserved();
    mHasReserved = true;
    mReserved = inUnit;
    mReservedFrame = std::max(inFrame, mNext);
}

std::vector<FramePair>& FrameWriter608::Finish() {
    if (mHasReserved) EmitReserved();
    return mPairs;
}

}  // namespace krocaptioning
