// Sums and differences of times held inside the range of TickTime, so that
// times such as kTime_Max plus an offset stay the ends of the time line
// instead of wrapping.
#pragma once

#include "platform/ExactTicks.h"

#include <krocaptioning/Platform>

namespace kromediatypes {
namespace platform {

inline TickTime SaturatingAdd(const TickTime& inA, const TickTime& inB) {
    return TickTime::TicksToTime(SaturateToTicks(static_cast<Wide>(inA.GetTicks()) + inB.GetTicks()));
}

inline TickTime SaturatingSubtract(const TickTime& inA, const TickTime& inB) {
    return TickTime::TicksToTime(SaturateToTicks(static_cast<Wide>(inA.GetTicks()) - inB.GetTicks()));
}

}  // namespace platform
}  // namespace kromediatypes
