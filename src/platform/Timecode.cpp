// Timecode display modes: their frame rates and the conversion between
// HH:MM:SS:FF texts and times, with SMPTE drop-frame counting.
#include <krocaptioning/Platform>

#include "platform/ExactTicks.h"
#include "platform/TimecodeFields.h"

namespace kromediatypes {
namespace {

// One row of the table that the lookups below search. The rate decides how long a frame lasts,
// while the nominal and dropped counts only decide how frames are numbered, so 29.97 video still
// counts 30 frames per timecode second.
struct DisplayMode {
    TimeDisplay mDisplay;
    FrameRate mRate;
    std::int32_t mNominalFrames;  // frames counted per timecode second
    std::int32_t mDroppedFrames;  // frame numbers skipped at most minute starts
};

// Non-drop 30 and 60 timecode in caption files is NTSC video in practice, so
// those modes run at the 1000/1001 rates too.
constexpr DisplayMode kDisplayModes[] = {
    {kTimeDisplay_24Timecode, kFrameRate_Film24, 24, 0},
    {kTimeDisplay_25Timecode, kFrameRate_PAL25, 25, 0},
    {kTimeDisplay_30DropTimecode, kFrameRate_NTSC2997, 30, 2},
    {kTimeDisplay_30Timecode, kFrameRate_NTSC2997, 30, 0},
    {kTimeDisplay_50Timecode, kFrameRate_PAL50, 50, 0},
    {kTimeDisplay_60DropTimecode, kFrameRate_NTSC5994, 60, 4},
    {kTimeDisplay_60Timecode, kFrameRate_NTSC5994, 60, 0},
};

// Linear search; the pointer refers to the static table, so callers need not free or copy it. Null
// means the mode has no row, and each caller picks its own fallback.
const DisplayMode* FindDisplayMode(TimeDisplay inDisplay) {
    for (const DisplayMode& mode : kDisplayModes) {
        if (mode.mDisplay == inDisplay) return &mode;
    }
    return nullptr;
}

// How frames are counted and timed for one conversion. An unknown display
// mode counts non-drop at the rate rounded to whole frames; a zero rate
// takes the display mode's own rate.
struct Counting {
    FrameRate mRate;
    // Stays 0 when neither a known mode nor a usable rate sets it; the field functions test for
    // that before dividing by it.
    std::int64_t mNominalFrames = 0;
    std::int64_t mDroppedFrames = 0;
};

// A rate passed in wins over the mode's own, but the frame counts of a known mode come from the
// table whatever the rate.
Counting MakeCounting(const FrameRate& inRate, TimeDisplay inDisplay) {
    Counting counting;
    counting.mRate = inRate;
    const DisplayMode* mode = FindDisplayMode(inDisplay);
    if (mode != nullptr) {
        counting.mNominalFrames = mode->mNominalFrames;
        counting.mDroppedFrames = mode->mDroppedFrames;
        if (counting.mRate.IsZero()) counting.mRate = mode->mRate;
    } else if (!inRate.IsZero()) {
        const std::int64_t num = inRate.GetNumerator();
        const std::int64_t den = inRate.GetDenominator();
        // Rounds to nearest in integers by adding half a denominator: 24000/1001 gives 49001 /
        // 2002 = 24. A rate below one half gives 0.
        const std::int64_t rounded = (2 * num + den) / (2 * den);
        counting.mNominalFrames = rounded > 0 ? rounded : 0;
    }
    return counting;
}

// A missing or non-digit unit reads as 0, so a short text such as "01:02" still yields 1 hour, 2
// minutes and zeros for the rest.
std::int64_t DigitAt(const std::u16string& inText, std::size_t inIndex) {
    if (inIndex >= inText.size()) return 0;
    const char16_t c = inText[inIndex];
    return (c >= u'0' && c <= u'9') ? c - u'0' : 0;
}

std::int64_t TwoDigitsAt(const std::u16string& inText, std::size_t inIndex) {
    return DigitAt(inText, inIndex) * 10 + DigitAt(inText, inIndex + 1);
}

// Pads to at least two digits and expects a value that is not negative; 7 gives "07", and 100 is
// written in full.
void AppendTwoDigits(std::u16string& ioText, std::int64_t inValue) {
    if (inValue < 10) ioText.push_back(u'0');
    krocore::AppendDecimal(ioText, inValue);
}

}  // namespace

FrameRate GetFrameRateForTimeDisplay(TimeDisplay inDisplay, const FrameRate& inFallback) {
    const DisplayMode* mode = FindDisplayMode(inDisplay);
    return mode != nullptr ? mode->mRate : inFallback;
}

// Returns 0 for a mode without a table row.
std::int32_t GetNominalFramesForTimeDisplay(TimeDisplay inDisplay) {
    const DisplayMode* mode = FindDisplayMode(inDisplay);
    return mode != nullptr ? mode->mNominalFrames : 0;
}

bool IsDropFrameTimeDisplay(TimeDisplay inDisplay) {
    const DisplayMode* mode = FindDisplayMode(inDisplay);
    return mode != nullptr && mode->mDroppedFrames != 0;
}

TickTime TimecodeToTime(const std::u16string& inText, const FrameRate& inRate, TimeDisplay inDisplay,
                        TimecodeFlags) {
    const Counting counting = MakeCounting(inRate, inDisplay);
    if (counting.mRate.IsZero()) return kTime_Zero;

    // Fields are read at fixed positions and the separators are never looked at; drop-frame
    // counting follows from the display mode, not from a ';' in the text.
    const std::int64_t hours = TwoDigitsAt(inText, 0);
    const std::int64_t minutes = TwoDigitsAt(inText, 3);
    const std::int64_t seconds = TwoDigitsAt(inText, 6);
    const std::int64_t frames = TwoDigitsAt(inText, 9);

    // Minutes are counted across hours because the skip rule needs the total. At 30 drop,
    // "00:01:00;02" gives 1800 + 2 - 2 = 1800, the frame right after "00:00:59;29".
    const std::int64_t totalMinutes = hours * 60 + minutes;
    std::int64_t frameNumber = (totalMinutes * 60 + seconds) * counting.mNominalFrames + frames;
    // Drop-frame: the first frame numbers of every minute are skipped,
    // except in minutes 0, 10, 20, ...
    frameNumber -= counting.mDroppedFrames * (totalMinutes - totalMinutes / 10);

    return TickTime::TicksToTime(platform::SaturateToTicks(platform::FramesToTicks(frameNumber, counting.mRate)));
}

namespace {

TimecodeFields FieldsOfFrame(platform::Wide inFrameIndex, const Counting& inCounting) {
    TimecodeFields fields;
    const Counting& counting = inCounting;
    fields.mDrop = counting.mDroppedFrames != 0;
    platform::Wide frameIndex = inFrameIndex;
    // Counting works on the magnitude, since division and remainder of a negative index would give
    // negative fields; the sign is kept apart, so frame -1 becomes one frame with mNegative set.
    if (frameIndex < 0) {
        fields.mNegative = true;
        frameIndex = -frameIndex;
    }

    if (fields.mDrop) {
        // Turn the real frame index into the drop-frame frame number by
        // adding back the numbers skipped so far.
        const std::int64_t dropped = counting.mDroppedFrames;
        // Real frames in a minute that skips numbers: 1798 at 30 drop. Ten minutes hold nine of
        // these and one full minute, 17982 frames.
        const std::int64_t framesPerMinute = 60 * counting.mNominalFrames - dropped;
        const std::int64_t framesPerTenMinutes = 10 * 60 * counting.mNominalFrames - 9 * dropped;
        // Both values must come from the index before the skipped numbers are added to it.
        const platform::Wide tenMinuteBlocks = frameIndex / framesPerTenMinutes;
        const platform::Wide withinBlock = frameIndex % framesPerTenMinutes;
        frameIndex += 9 * dropped * tenMinuteBlocks;
        // The first minute of a block is longer by the dropped count, hence the subtraction. Index
        // 1799 adds nothing, but 1800 gives 1798 / 1798 = 1 skip and becomes 1802, shown as
        // 00:01:00;02.
        if (withinBlock > dropped) frameIndex += dropped * ((withinBlock - dropped) / framesPerMinute);
    }

    const platform::Wide framesPerHour = static_cast<platform::Wide>(counting.mNominalFrames) * 3600;
    // Hours do not wrap at 24.
    fields.mHours = platform::SaturateToTicks(frameIndex / framesPerHour);
    const std::int64_t withinHour = static_cast<std::int64_t>(frameIndex % framesPerHour);
    fields.mFrames = withinHour % counting.mNominalFrames;
    const std::int64_t totalSeconds = withinHour / counting.mNominalFrames;
    fields.mMinutes = totalSeconds / 60;
    fields.mSeconds = totalSeconds % 60;
    return fields;
}

}  // namespace

TimecodeFields TimecodeFieldsOf(const TickTime& inTime, const FrameRate& inRate, TimeDisplay inDisplay) {
    const Counting counting = MakeCounting(inRate, inDisplay);
    // Without this exit a nominal count of 0 would be a divisor in FieldsOfFrame.
    if (counting.mRate.IsZero() || counting.mNominalFrames == 0) return TimecodeFields();
    return FieldsOfFrame(platform::TicksToFrameFloor(inTime.GetTicks(), counting.mRate), counting);
}

TimecodeFields TimecodeFieldsOfFrame(std::int64_t inFrame, const FrameRate& inRate, TimeDisplay inDisplay) {
    const Counting counting = MakeCounting(inRate, inDisplay);
    if (counting.mRate.IsZero() || counting.mNominalFrames == 0) return TimecodeFields();
    // The index is used directly; the rate matters here only through MakeCounting and the zero
    // test.
    return FieldsOfFrame(inFrame, counting);
}

std::u16string TimeToTimecode(const TickTime& inTime, const FrameRate& inRate, TimeDisplay inDisplay) {
    const TimecodeFields fields = TimecodeFieldsOf(inTime, inRate, inDisplay);
    std::u16string text;
    if (fields.mNegative) text.push_back(u'-');
    AppendTwoDigits(text, fields.mHours);
    text.push_back(u':');
    AppendTwoDigits(text, fields.mMinutes);
    text.push_back(u':');
    AppendTwoDigits(text, fields.mSeconds);
    text.push_back(fields.mDrop ? u';' : u':');
    AppendTwoDigits(text, fields.mFrames);
    return text;
}

}  // namespace kromediatypes
