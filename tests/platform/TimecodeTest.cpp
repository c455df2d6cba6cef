/*
 * Checks the conversion between times and timecode text, in drop-frame and non-drop modes. Text is
 * turned into a frame number by the display mode, and that number into ticks by the frame rate;
 * TimeToTimecode goes the opposite way. A shared table is run in both directions, and a long run
 * tests that drop-frame texts read back to the same time. The later tests cover negative times,
 * loosely written text, and rates that differ from the mode's own.
 */
#include <krocaptioning/Platform>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace kromediatypes;

// Turns text into UTF-8 so that a failed check prints it readably.
std::string Narrow(const std::u16string& inText) { return krocore::UTF16to8(inText); }

TEST(TimeDisplay, RatesNominalFramesAndDropFlag) {
    struct Case {
        // Kept as a plain integer so that numbers without a display mode can be tried as well.
        std::int32_t mDisplay;
        FrameRate mRate;
        std::int32_t mNominal;
        bool mDrop;
    };
    const FrameRate fallback(12, 1);
    // Modes for 29.97 and 59.94 count in 30 and 60 nominal frames. Numbers that name no mode with
    // a rate return the caller's fallback, 0 nominal frames and no drop.
    const Case cases[] = {
        {100, kFrameRate_Film24, 24, false},     {101, kFrameRate_PAL25, 25, false},
        {102, kFrameRate_NTSC2997, 30, true},    {104, kFrameRate_NTSC2997, 30, false},
        {105, kFrameRate_PAL50, 50, false},      {106, kFrameRate_NTSC5994, 60, true},
        {108, kFrameRate_NTSC5994, 60, false},   {103, fallback, 0, false},
        {107, fallback, 0, false},               {0, fallback, 0, false},
        {-1, fallback, 0, false},
    };
    for (const Case& c : cases) {
        const TimeDisplay display = static_cast<TimeDisplay>(c.mDisplay);
        EXPECT_EQ(GetFrameRateForTimeDisplay(display, fallback), c.mRate) << c.mDisplay;
        EXPECT_EQ(GetNominalFramesForTimeDisplay(display), c.mNominal) << c.mDisplay;
        EXPECT_EQ(IsDropFrameTimeDisplay(display), c.mDrop) << c.mDisplay;
    }
    // The fallback is handed back unchanged, even when it is zero.
    EXPECT_EQ(GetFrameRateForTimeDisplay(static_cast<TimeDisplay>(103), kFrameRate_Zero), kFrameRate_Zero);
}

// A timecode, its display mode and the real frame index it names at the
// display's own rate. Both directions are checked against each row.
struct TimecodeCase {
    const char16_t* mText;
    TimeDisplay mDisplay;
    // Counts real frames from 0, so skipped timecode numbers are not part of it.
    std::int64_t mFrameIndex;
};

// Drop-frame skips two numbers a minute at 30, four at 60, except in every tenth minute. Ten
// minutes are thus 18000 - 9 * 2 = 17982 frames and an hour six times that, 107892. For
// 00:02:00;02 the count is 3602 - 2 * 2 = 3598.
const TimecodeCase kTimecodeCases[] = {
    {u"00:00:00;00", kTimeDisplay_30DropTimecode, 0},
    {u"00:00:59;29", kTimeDisplay_30DropTimecode, 1799},
    {u"00:01:00;02", kTimeDisplay_30DropTimecode, 1800},    // ;00 and ;01 are skipped
    {u"00:01:59;29", kTimeDisplay_30DropTimecode, 3597},
    {u"00:02:00;02", kTimeDisplay_30DropTimecode, 3598},
    {u"00:09:59;29", kTimeDisplay_30DropTimecode, 17981},
    {u"00:10:00;00", kTimeDisplay_30DropTimecode, 17982},   // every tenth minute keeps them
    {u"00:10:00;01", kTimeDisplay_30DropTimecode, 17983},
    {u"00:10:59;29", kTimeDisplay_30DropTimecode, 19781},
    {u"00:11:00;02", kTimeDisplay_30DropTimecode, 19782},
    {u"01:00:00;00", kTimeDisplay_30DropTimecode, 107892},
    {u"00:00:59;59", kTimeDisplay_60DropTimecode, 3599},
    {u"00:01:00;04", kTimeDisplay_60DropTimecode, 3600},    // ;00 to ;03 are skipped
    {u"00:09:59;59", kTimeDisplay_60DropTimecode, 35963},
    {u"00:10:00;00", kTimeDisplay_60DropTimecode, 35964},
    {u"00:10:59;59", kTimeDisplay_60DropTimecode, 39563},
    {u"00:11:00;04", kTimeDisplay_60DropTimecode, 39564},
    {u"01:00:00;00", kTimeDisplay_60DropTimecode, 215784},
    {u"00:01:00:00", kTimeDisplay_30Timecode, 1800},
    {u"00:10:00:00", kTimeDisplay_30Timecode, 18000},
    {u"01:00:00:00", kTimeDisplay_24Timecode, 86400},
    {u"00:00:01:24", kTimeDisplay_25Timecode, 49},
    {u"00:00:01:49", kTimeDisplay_50Timecode, 99},
    {u"00:01:00:00", kTimeDisplay_60Timecode, 3600},
};

TEST(Timecode, DropAndNonDropFramesBothWays) {
    for (const TimecodeCase& c : kTimecodeCases) {
        const FrameRate rate = GetFrameRateForTimeDisplay(c.mDisplay, kFrameRate_Zero);
        // Multiplying the rounded duration is exact here because a frame lasts whole ticks at
        // these rates: index 1800 at 29.97 fps is 1800 * 900900 ticks.
        const TickTime expected = TickTime::TicksToTime(c.mFrameIndex * TickTime::FrameDuration(rate).GetTicks());
        EXPECT_EQ(TimecodeToTime(c.mText, rate, c.mDisplay, kTimecodeFlags_None), expected) << Narrow(c.mText);
        // The text must match in its separator too: a semicolon before the frames in drop-frame
        // modes, a colon in the others.
        EXPECT_EQ(Narrow(TimeToTimecode(expected, rate, c.mDisplay)), Narrow(c.mText)) << c.mFrameIndex;
    }
}

TEST(Timecode, DropFrameCountingIsContinuousOverTwoHours) {
    // Every real frame gets a distinct timecode that reads back to it.
    for (TimeDisplay display : {kTimeDisplay_30DropTimecode, kTimeDisplay_60DropTimecode}) {
        const FrameRate rate = GetFrameRateForTimeDisplay(display, kFrameRate_Zero);
        const std::int64_t frames = 2 * 3600 * GetNominalFramesForTimeDisplay(display);
        TickTime time;
        // Seven shares no factor with 30 or 60, so the samples fall on changing positions within
        // the second.
        for (std::int64_t i = 0; i < frames; i += 7) {
            time = TickTime::TicksToTime(i * TickTime::FrameDuration(rate).GetTicks());
            const std::u16string text = TimeToTimecode(time, rate, display);
            ASSERT_EQ(TimecodeToTime(text, rate, display, kTimecodeFlags_None), time) << Narrow(text);
        }
    }
}

TEST(Timecode, TimeWithinAFrameShowsThatFrame) {
    // This is the last tick of frame 1800; one more would begin frame 1801.
    const TickTime inside = TickTime::TicksToTime(1800 * 900900 + 900899);
    EXPECT_EQ(Narrow(TimeToTimecode(inside, kFrameRate_NTSC2997, kTimeDisplay_30DropTimecode)), "00:01:00;02");
    // Times round down to a frame, also below zero: one tick before zero lies in frame -1, which
    // prints with a leading minus.
    EXPECT_EQ(Narrow(TimeToTimecode(TickTime::TicksToTime(-1), kFrameRate_NTSC2997, kTimeDisplay_30Timecode)),
              "-00:00:00:01");
    // Hours do not wrap after a day and may take more than two digits.
    EXPECT_EQ(Narrow(TimeToTimecode(TickTime::TicksToTime(100LL * 3600 * 27000000), kFrameRate_PAL25,
                                    kTimeDisplay_25Timecode)),
              "100:00:00:00");
}

TEST(Timecode, LooseTextsAreCountedNotRejected) {
    struct Case {
        const char16_t* mText;
        TimeDisplay mDisplay;
        std::int64_t mFrameNumber;
    };
    // Fields are read by position and multiplied out without range checks: 75 minutes and 40
    // frames make 75 * 60 * 30 + 40 = 135040. In 0a:0b:c1:0d only the 1 counts, giving one second.
    // The skipped 00:01:00;00 is 1800 - 2 = 1798, the same frame as 00:00:59;28.
    const Case cases[] = {
        {u"00-00-01.05", kTimeDisplay_30Timecode, 35},         // any separators
        {u"0a:0b:c1:0d", kTimeDisplay_30Timecode, 30},         // a non-digit counts as 0
        {u"00:00:01", kTimeDisplay_30Timecode, 30},            // missing frames read as 0
        {u"", kTimeDisplay_30Timecode, 0},
        {u"00:75:00:40", kTimeDisplay_30Timecode, 75 * 60 * 30 + 40},  // out-of-range fields counted
        {u"00:00:00;01", kTimeDisplay_30DropTimecode, 1},
        {u"00:01:00;00", kTimeDisplay_30DropTimecode, 1798},   // a skipped number still counts
    };
    for (const Case& c : cases) {
        // The rate stays at 29.97 fps in all rows, so a frame is 900900 ticks whatever the mode.
        EXPECT_EQ(TimecodeToTime(c.mText, kFrameRate_NTSC2997, c.mDisplay, kTimecodeFlags_None).GetTicks(),
                  c.mFrameNumber * 900900)
            << Narrow(c.mText);
    }
}

// The mode decides how many frames the text means, the rate how long they last: 30 frames of
// 1080000 ticks are 32400000 ticks, or 1.2 seconds.
TEST(Timecode, FrameNumberIsTimedAtTheGivenRate) {
    // One second of 30 fps timecode is 30 frames; at 25 fps those last 1.2 s.
    EXPECT_EQ(TimecodeToTime(u"00:00:01:00", kFrameRate_PAL25, kTimeDisplay_30Timecode, kTimecodeFlags_None),
              TickTime::SecondsToTime(1.2));
    // A zero rate takes the display mode's rate.
    EXPECT_EQ(TimecodeToTime(u"00:00:01:00", kFrameRate_Zero, kTimeDisplay_30Timecode, kTimecodeFlags_None)
                  .GetTicks(),
              30 * 900900);
    // An unknown mode counts at the given rate, non-drop.
    EXPECT_EQ(TimecodeToTime(u"00:01:00:05", kFrameRate_PAL25, static_cast<TimeDisplay>(0), kTimecodeFlags_None)
                  .GetTicks(),
              (60 * 25 + 5) * 1080000);
    // With neither a mode nor a rate there is nothing to count by, so the result is zero.
    EXPECT_EQ(TimecodeToTime(u"00:01:00:05", kFrameRate_Zero, static_cast<TimeDisplay>(0), kTimecodeFlags_None),
              kTime_Zero);
}

}  // namespace
