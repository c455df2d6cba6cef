// What the SCC and MCC writers share: the frames of the file's rate, the
// chunks of a track in caller time, the timecode of a frame, and a refusal.
#pragma once

#include <krocaptioning/CaptionExport>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace krocaptioning {

// A writer's refusal: the report says why, and nothing is written.
inline bool Fail(CaptionExportReport& ioReport, std::string inWhy) {
    ioReport.mError = std::move(inWhy);
    return false;
}

// Frames of one rate: chunk times are rounded to the nearest frame.
class FrameClock {
public:
    FrameClock(const kromediatypes::FrameRate& inRate, kromediatypes::TimeDisplay inDisplay);
    std::int64_t FrameOf(const TickTime& inTime) const;
    TickTime TimeOf(std::int64_t inFrame) const;
    // The frame's timecode in the display mode, as UTF-8: "00:00:01;02" for
    // drop-frame, "00:00:01:02" otherwise; inColonOnly writes ":" for both
    // (the file says elsewhere that it counts drop-frame).
    std::string TimecodeOf(std::int64_t inFrame, bool inColonOnly = false) const;

private:
    kromediatypes::FrameRate mRate;
    kromediatypes::TimeDisplay mDisplay;
    std::int64_t mHalfFrame;
};

// Calls inVisit(caller time, payload) for every chunk of the track in time
// order. Chunks at negative caller times are counted in ioReport and skipped.
void ForEachExportChunk(const Data& inData, CaptionExportReport& ioReport,
                        const std::function<void(const TickTime&, const BinaryData&)>& inVisit);

// A 608 pair whose seven-bit values are both zero (0x80 0x80 with parity).
inline bool IsNullPair(std::uint8_t inByte0, std::uint8_t inByte1) {
    return (inByte0 & 0x7F) == 0 && (inByte1 & 0x7F) == 0;
}

// Adds a note to the report: inCount followed by inText, when inCount is not 0.
void NoteCount(CaptionExportReport& ioReport, std::int64_t inCount, const char* inText);

}  // namespace krocaptioning
