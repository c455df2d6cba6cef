// Pairs placed on frames: one pair per frame of the channel's field, a
// doubled control code in two consecutive frames, in time order.
#pragma once

#include "encode/Codes608.h"

#include <cstdint>
#include <vector>

namespace krocaptioning {

struct FramePair {
    std::int32_t mFrame = 0;  // 2^31 frames: more than two years at 30 frames a second
    std::uint8_t mFirst = 0;
    std::uint8_t mSecond = 0;
};

class FrameWriter608 {
public:
    // Places the unit at the first free frame at or after inEarliest (two
    // consecutive free frames for a doubled one); returns its first frame.
    std::int64_t Place(const Unit608& inUnit, std::int64_t inEarliest = 0);
    // The frames a run of units takes.
    static std::int64_t FramesOf(const Units608& inUnits);
    // Places the units one after another from the first free frame at or
    // after inEarliest; returns the last frame taken (-1 for no units).
    std::int64_t PlaceAll(const Units608& inUnits, std::int64_t inEarliest);
    // Holds a doubled unit for frames inFrame and inFrame + 1 (or the first
    // free ones after), which later placements go around.
    void Reserve(const Unit608& inUnit, std::int64_t inFrame);
    // The first frame no pair has taken yet (a reserved unit not counted).
    std::int64_t GetNextFree() const { return mNext; }
    // Sends a reserved unit still held, and hands over every pair placed.
    std::vector<FramePair>& Finish();

private:
    void Emit(const Unit608& inUnit, std::int64_t inFrame);
    void EmitReserved();

    std::vector<FramePair> mPairs;
    std::int64_t mNext = 0;
    bool mHasReserved = false;
    Unit608 mReserved;
    std::int64_t mReservedFrame = 0;
};

}  // namespace krocaptioning
