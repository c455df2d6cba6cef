// TickTime construction from seconds and frame stepping.
#include <krocaptioning/Platform>

#include <cmath>

#include "platform/ExactTicks.h"

namespace kromediatypes {

// Converts seconds and frame counts to ticks, holding results at the ends of the range; NaN
// seconds or a zero rate give zero time or no step.
TickTime TickTime::SecondsToTime(double inSeconds) {
    if (std::isnan(inSeconds)) return kTime_Zero;
    const double ticks = std::round(inSeconds * static_cast<double>(kTicksPerSecond));
    // 2^63 as a double; anything at or beyond it saturates.
    constexpr double kLimit = 9223372036854775808.0;
    if (ticks >= kLimit) return kTime_Max;
    // Strictly less, since -2^63 itself fits. Both limit tests must precede the cast, which is
    // undefined for doubles out of range.
    if (ticks < -kLimit) return kTime_Min;
    return TicksToTime(static_cast<std::int64_t>(ticks));
}

void TickTime::AddFrames(std::int64_t inCount, const FrameRate& inRate) {
    if (inRate.IsZero()) return;
    mTicks = platform::SaturateToTicks(static_cast<platform::Wide>(mTicks) + platform::FramesToTicks(inCount, inRate));
}

TickTime TickTime::FrameDuration(const FrameRate& inRate) {
    if (inRate.IsZero()) return kTime_Zero;
    return TicksToTime(platform::SaturateToTicks(platform::FramesToTicks(1, inRate)));
}

}  // namespace kromediatypes
