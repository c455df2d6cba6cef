// Exact frame-to-tick arithmetic shared by the time and timecode code. The
// products are formed in 128 bits so that no frame count of a 64-bit time
// can overflow before the division.
#pragma once

#include <krocaptioning/Platform>

#include <cstdint>
#include <limits>

namespace kromediatypes {
namespace platform {

using Wide = __int128;

// inCount frames of inRate in ticks, truncated toward zero. inRate must not be zero.
inline Wide FramesToTicks(std::int64_t inCount, const FrameRate& inRate) {
    return static_cast<Wide>(inCount) * TickTime::kTicksPerSecond * inRate.GetDenominator() / inRate.GetNumerator();
}

// The index of the frame of inRate that holds inTicks (rounded toward minus
// infinity). inRate must not be zero.
inline Wide TicksToFrameFloor(std::int64_t inTicks, const FrameRate& inRate) {
    Wide numerator = static_cast<Wide>(inTicks) * inRate.GetNumerator();
    Wide denominator = static_cast<Wide>(TickTime::kTicksPerSecond) * inRate.GetDenominator();
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    Wide quotient = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0) --quotient;
    return quotient;
}

inline std::int64_t SaturateToTicks(Wide inValue) {
    if (inValue > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
    if (inValue < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(inValue);
}

}  // namespace platform
}  // namespace kromediatypes
