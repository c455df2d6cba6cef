// The numbers a timecode text is made of, for writers that spell them out
// themselves (a file of one line per frame), so that the counting stays the
// one TimeToTimecode uses.
#pragma once

#include <krocaptioning/Platform>

#include <cstdint>

namespace kromediatypes {

struct TimecodeFields {
    bool mNegative = false;  // the text starts with '-'
    bool mDrop = false;      // drop-frame: ';' before the frames
    std::int64_t mHours = 0;
    std::int64_t mMinutes = 0;
    std::int64_t mSeconds = 0;
    std::int64_t mFrames = 0;
};

// The fields of the timecode TimeToTimecode writes for inTime; all zero (and
// non-drop) where it writes "00:00:00:00" for a rate it cannot count.
TimecodeFields TimecodeFieldsOf(const TickTime& inTime, const FrameRate& inRate, TimeDisplay inDisplay);
// The same for the frame of index inFrame at inRate (not zero) that holds
// the time: for a writer that counts frames already.
TimecodeFields TimecodeFieldsOfFrame(std::int64_t inFrame, const FrameRate& inRate, TimeDisplay inDisplay);

}  // namespace kromediatypes
