// The frame clock of the file writers: the frame of a time and the timecode
// of a frame, counted from the frame itself, as the platform's time and
// timecode conversions give them.
#include "export/ExportFrames.h"
#include "platform/ExactTicks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace krocaptioning {
namespace {

using kromediatypes::FrameRate;
using kromediatypes::TimeDisplay;

struct ClockCase {
    TimeDisplay mDisplay;
    const char* mName;
};

constexpr ClockCase kClockCases[] = {
    {kromediatypes::kTimeDisplay_24Timecode, "24"},     {kromediatypes::kTimeDisplay_25Timecode, "25"},
    {kromediatypes::kTimeDisplay_30DropTimecode, "30DF"}, {kromediatypes::kTimeDisplay_30Timecode, "30"},
    {kromediatypes::kTimeDisplay_50Timecode, "50"},     {kromediatypes::kTimeDisplay_60DropTimecode, "60DF"},
    {kromediatypes::kTimeDisplay_60Timecode, "60"},
};

// The timecode through the time of the frame, as TimeToTimecode writes it.
std::string ThroughTime(const FrameClock& inClock, std::int64_t inFrame, const FrameRate& inRate,
                        TimeDisplay inDisplay, bool inColonOnly) {
    std::string text = krocore::UTF16to8(kromediatypes::TimeToTimecode(inClock.TimeOf(inFrame), inRate, inDisplay));
    if (inColonOnly) std::replace(text.begin(), text.end(), ';', ':');
    return text;
}

// The frames worth a look: the first twenty minutes (every drop at a minute
// start and the ten-minute exceptions), hour starts, and the last frames a
// timecode of two digits of hours names.
std::vector<std::int64_t> FramesToLookAt(const FrameClock& inClock, std::int32_t inNominal) {
    std::vector<std::int64_t> frames;
    for (std::int64_t frame = 0; frame < 20LL * 60 * inNominal; ++frame) frames.push_back(frame);
    for (std::int64_t hour = 1; hour < 100; hour += 7) {
        const std::int64_t start = hour * 3600 * inNominal * 1000 / 1001;
        for (std::int64_t frame = start - 3; frame <= start + 3; ++frame) frames.push_back(frame);
    }
    for (std::int64_t frame = inClock.EndFrame() - 3; frame <= inClock.EndFrame() + 1; ++frame) frames.push_back(frame);
    return frames;
}

TEST(FrameClock, TimecodeOfAFrameIsThatOfItsTime) {
    for (const ClockCase& clockCase : kClockCases) {
        SCOPED_TRACE(clockCase.mName);
        const FrameRate rate = kromediatypes::GetFrameRateForTimeDisplay(clockCase.mDisplay, FrameRate());
        const FrameClock clock(rate, clockCase.mDisplay);
        const std::int32_t nominal = kromediatypes::GetNominalFramesForTimeDisplay(clockCase.mDisplay);
        for (const std::int64_t frame : FramesToLookAt(clock, nominal)) {
            for (const bool colonOnly : {false, true}) {
                std::string appended = "x";
                clock.AppendTimecode(frame, colonOnly, appended);
                ASSERT_EQ(appended, "x" + ThroughTime(clock, frame, rate, clockCase.mDisplay, colonOnly))
                    << "frame " << frame;
                ASSERT_EQ(clock.TimecodeOf(frame, colonOnly), appended.substr(1)) << "frame " << frame;
            }
        }
        // Frames before zero keep the sign of their time.
        EXPECT_EQ(clock.TimecodeOf(-1), ThroughTime(clock, -1, rate, clockCase.mDisplay, false));
    }
}

// A writer names frame after frame, and the clock counts on from the frame
// it named last: each such timecode is that of a clock that named no other.
TEST(FrameClock, FrameAfterFrameNamesEachAsAlone) {
    for (const ClockCase& clockCase : kClockCases) {
        SCOPED_TRACE(clockCase.mName);
        const FrameRate rate = kromediatypes::GetFrameRateForTimeDisplay(clockCase.mDisplay, FrameRate());
        const FrameClock clock(rate, clockCase.mDisplay);
        const std::int32_t nominal = kromediatypes::GetNominalFramesForTimeDisplay(clockCase.mDisplay);
        std::string text;
        for (const std::int64_t frame : FramesToLookAt(clock, nominal)) {
            text.clear();
            clock.AppendTimecode(frame, false, text);
            ASSERT_EQ(text, FrameClock(rate, clockCase.mDisplay).TimecodeOf(frame)) << "frame " << frame;
        }
    }
}

TEST(FrameClock, FrameOfATimeIsTheNearestFrame) {
    using kromediatypes::platform::TicksToFrameFloor;
    for (const ClockCase& clockCase : kClockCases) {
        SCOPED_TRACE(clockCase.mName);
        const FrameRate rate = kromediatypes::GetFrameRateForTimeDisplay(clockCase.mDisplay, FrameRate());
        const FrameClock clock(rate, clockCase.mDisplay);
        const std::int64_t half = TickTime::FrameDuration(rate).GetTicks() / 2;
        const std::int32_t nominal = kromediatypes::GetNominalFramesForTimeDisplay(clockCase.mDisplay);
        // Ticks on each side of a frame's start and of the half frame after it.
        for (const std::int64_t frame : FramesToLookAt(clock, nominal)) {
            const std::int64_t start = clock.TimeOf(frame).GetTicks();
            for (const std::int64_t ticks : {start - 1, start, start + 1, start + half - 1, start + half, start + half + 1}) {
                const auto expected = static_cast<std::int64_t>(TicksToFrameFloor(ticks + half, rate));
                ASSERT_EQ(clock.FrameOf(TickTime::TicksToTime(ticks)), expected) << ticks << " ticks";
            }
        }
        // The ends of the tick range.
        EXPECT_EQ(clock.FrameOf(kromediatypes::kTime_Max),
                  kromediatypes::platform::SaturateToTicks(TicksToFrameFloor(
                      kromediatypes::platform::SaturateToTicks(static_cast<kromediatypes::platform::Wide>(
                                                                   kromediatypes::kTime_Max.GetTicks()) + half),
                      rate)));
    }
}

}  // namespace
}  // namespace krocaptioning
