/*
 * Checks the arithmetic of TickTime, which counts whole ticks at 27,000,000 per second. Seconds
 * and frame rates are converted to ticks, and the results are compared with exact integers, so
 * even an error of one tick shows. Values beyond the range must end at kTime_Min or kTime_Max, and
 * rates without a usable duration must leave a time as it is.
 */
#include <krocaptioning/Platform>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using kromediatypes::FrameRate;
using kromediatypes::TickTime;

TEST(TickTime, SecondsRoundToNearestTick) {
    struct Case {
        double mSeconds;
        std::int64_t mTicks;
    };
    const Case cases[] = {
        {16.0, 432000000},
        {0.0, 0},
        {1.0e-8, 0},       // 0.27 tick
        {2.0e-8, 1},       // 0.54 tick
        {-1.5, -40500000},
        {3603.6, 97297200000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TickTime::SecondsToTime(c.mSeconds).GetTicks(), c.mTicks) << c.mSeconds;
    }
}

TEST(TickTime, SecondsOutsideTheRangeSaturate) {
    EXPECT_EQ(TickTime::SecondsToTime(1.0e300), kromediatypes::kTime_Max);
    EXPECT_EQ(TickTime::SecondsToTime(-1.0e300), kromediatypes::kTime_Min);
    // NaN has no nearest end of the range, so it becomes zero. Such values must be caught before
    // the cast, since converting them to an integer is undefined in C++.
    EXPECT_EQ(TickTime::SecondsToTime(std::nan("")), kromediatypes::kTime_Zero);
}

TEST(TickTime, FrameDurationsOfTheCommonRatesAreWholeTicks) {
    struct Case {
        FrameRate mRate;
        std::int64_t mTicks;
    };
    // At 30000/1001 fps a frame is 27000000 * 1001 / 30000 = 900900 ticks. The zero rate gives 0
    // instead of a division by zero.
    const Case cases[] = {
        {kromediatypes::kFrameRate_Film24, 1125000},     {kromediatypes::kFrameRate_Film23976, 1126125},
        {kromediatypes::kFrameRate_PAL25, 1080000},      {kromediatypes::kFrameRate_NTSC2997, 900900},
        {kromediatypes::kFrameRate_30, 900000},          {kromediatypes::kFrameRate_PAL50, 540000},
        {kromediatypes::kFrameRate_NTSC5994, 450450},    {kromediatypes::kFrameRate_60, 450000},
        {kromediatypes::kFrameRate_Zero, 0},             {FrameRate(7, 3), 11571428},  // rounded down
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TickTime::FrameDuration(c.mRate).GetTicks(), c.mTicks)
            << c.mRate.GetNumerator() << "/" << c.mRate.GetDenominator();
    }
}

TEST(TickTime, AddFramesIsExactOverALongRun) {
    TickTime inOneStep;
    // 108000 frames of 900900 ticks are 97297200000 ticks, or 3603.6 seconds.
    inOneStep.AddFrames(108000, kromediatypes::kFrameRate_NTSC2997);
    EXPECT_EQ(inOneStep, TickTime::SecondsToTime(3603.6));
    EXPECT_EQ(inOneStep.GetTicks(), 97297200000);

    TickTime frameByFrame;
    // Single steps must not drift from the one large step.
    for (int i = 0; i < 108000; ++i) frameByFrame.AddFrames(1, kromediatypes::kFrameRate_NTSC2997);
    EXPECT_EQ(frameByFrame, inOneStep);

    inOneStep.AddFrames(-108000, kromediatypes::kFrameRate_NTSC2997);
    EXPECT_EQ(inOneStep, kromediatypes::kTime_Zero);
}

TEST(TickTime, AddFramesIsExactForRatesWithFractionalFrameDurations) {
    // One frame of 7/3 fps is 11571428.57 ticks: seven frames are exactly 3 s.
    TickTime time;
    // Adding seven durations already rounded down to 11571428 would give 80999996, four ticks
    // short, so the rounding must come after the multiplication.
    time.AddFrames(7, FrameRate(7, 3));
    EXPECT_EQ(time.GetTicks(), 3 * TickTime::kTicksPerSecond);
}

TEST(TickTime, AddFramesWithZeroRateLeavesTimeUnchanged) {
    TickTime time = TickTime::TicksToTime(12345);
    time.AddFrames(1000, kromediatypes::kFrameRate_Zero);
    // A zero denominator is treated like the zero rate.
    time.AddFrames(1000, FrameRate(30, 0));
    EXPECT_EQ(time.GetTicks(), 12345);
}

TEST(TickTime, AddFramesSaturatesInsteadOfOverflowing) {
    TickTime time = kromediatypes::kTime_Max - TickTime::TicksToTime(10);
    // 1000 frames are 1125000000 ticks, but only ten are left below the maximum.
    time.AddFrames(1000, kromediatypes::kFrameRate_Film24);
    EXPECT_EQ(time, kromediatypes::kTime_Max);
    TickTime low = kromediatypes::kTime_Min;
    // Here the product of frames and ticks alone exceeds 64 bits, before it is added to the time.
    low.AddFrames(std::numeric_limits<std::int64_t>::min(), kromediatypes::kFrameRate_Film24);
    EXPECT_EQ(low, kromediatypes::kTime_Min);
}

}  // namespace
