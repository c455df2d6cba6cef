// When two 608 chunks of a track are consecutive frames. SCC files leave
// null frames out, so a chunk that comes more than 50 ms (1.5 frames at
// 29.97 Hz) after the one before it stands after null pairs: a control code
// there is not the redundant copy of the same code before the gap.
#pragma once

#include <krocaptioning/Platform>

#include <cstdint>

namespace krocaptioning {

inline constexpr std::int64_t kNextFrameLimitTicks = kromediatypes::TickTime::kTicksPerSecond / 20;  // 50 ms

// True when inNext follows inPrevious within one frame: at most 50 ms later
// (the same time counts, as for chunks a host hands in without times).
inline bool FollowsWithinAFrame(const kromediatypes::TickTime& inPrevious, const kromediatypes::TickTime& inNext) {
    const std::int64_t previous = inPrevious.GetTicks();
    const std::int64_t next = inNext.GetTicks();
    // The difference taken unsigned: it cannot overflow once next >= previous.
    return next >= previous &&
           static_cast<std::uint64_t>(next) - static_cast<std::uint64_t>(previous) <=
               static_cast<std::uint64_t>(kNextFrameLimitTicks);
}

}  // namespace krocaptioning
