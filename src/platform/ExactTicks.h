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
    // Frame counts of real times fit 64 bits, where the division is far
    // cheaper; both divisions truncate toward zero alike.
    std::int64_t scaled = 0;
    const std::int64_t numerator = inRate.GetNumerator();
    if (!__builtin_mul_overflow(inCount, TickTime::kTicksPerSecond, &scaled) &&
        !__builtin_mul_overflow(scaled, inRate.GetDenominator(), &scaled) &&
        !(numerator == -1 && scaled == std::numeric_limits<std::int64_t>::min())) {
        return scaled / numerator;
    }
    return static_cast<Wide>(inCount) * TickTime::kTicksPerSecond * inRate.GetDenominator() / numerator;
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
