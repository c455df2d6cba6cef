// What the SCC and MCC writers share: the frames of the file's rate, the
// chunks of a track in caller time, the timecode of a frame, where the text
// goes, and a refusal.
#pragma once

#include <krocaptioning/CaptionExport>

#include "platform/TimecodeFields.h"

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

// The same for options the format does not have.
inline bool FailOptions(CaptionExportReport& ioReport, std::string inWhy) {
    ioReport.mOptionsProblem = true;
    return Fail(ioReport, std::move(inWhy));
}

// Where a writer's text goes: kept whole for the Write...Text calls, or
// handed to a file a piece at a time, so that a long track never stands in
// memory as one text. The file is opened with the first piece, so a writer
// that refuses the track before writing anything leaves the target alone.
class ExportOutput {
public:
    explicit ExportOutput(std::string& ioText) : mText(ioText) {}
    ExportOutput(std::string& ioBuffer, AtomicFileWriter& ioFile, const std::u16string& inPath)
        : mText(ioBuffer), mFile(&ioFile), mPath(inPath) {}

    // Append the text here.
    std::string& Text() { return mText; }
    // Hands the text on to the file once it is long (all of it with inAll).
    // False, with the report's error, once the file could not be written.
    bool Flush(CaptionExportReport& ioReport, bool inAll = false);

private:
    std::string& mText;
    AtomicFileWriter* mFile = nullptr;
    std::u16string mPath;
    bool mFailed = false;
};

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
    // The same appended to ioText, without a text of its own.
    void AppendTimecode(std::int64_t inFrame, bool inColonOnly, std::string& ioText) const;
    // The first frame a timecode cannot name: 100:00:00:00 (two digits of hours).
    std::int64_t EndFrame() const { return mEndFrame; }
    // False, with the report's error naming the first such time, when a chunk
    // of the track falls on EndFrame or later.
    bool CheckTrackEnd(const Data& inData, CaptionExportReport& ioReport) const;
    // The refusal of a frame at EndFrame or later.
    bool FailPastEnd(std::int64_t inFrame, CaptionExportReport& ioReport) const;

private:
    kromediatypes::FrameRate mRate;
    kromediatypes::TimeDisplay mDisplay;
    std::int64_t mHalfFrame;
    std::int64_t mEndFrame;
    // Every frame starts on a whole tick, so a frame's time names that frame
    // again and its timecode can be counted from the frame itself.
    bool mWholeTickFrames = false;
    std::int64_t mFrameTicks = 0;  // the ticks of a frame then
    // Files write frame after frame: the fields of the frame named last, so
    // that the next frame within its second only counts one frame on. A
    // clock serves one writer at a time.
    std::int64_t mFramesPerSecond = 0;  // the timecode's frames a second; 0: always counted from scratch
    mutable std::int64_t mLastFrame = -2;
    mutable kromediatypes::TimecodeFields mLastFields;
};

// Calls inVisit(caller time, payload) for every chunk of the track in time
// order. Chunks at negative caller times are counted in ioReport and skipped.
// (inNote false: a writer of several tracks notes them once, at its end).
void ForEachExportChunk(const Data& inData, CaptionExportReport& ioReport,
                        const std::function<void(const TickTime&, const BinaryData&)>& inVisit, bool inNote = true);

// A 608 pair whose seven-bit values are both zero (0x80 0x80 with parity).
inline bool IsNullPair(std::uint8_t inByte0, std::uint8_t inByte1) {
    return (inByte0 & 0x7F) == 0 && (inByte1 & 0x7F) == 0;
}

// Adds a note to the report: inCount followed by inText, when inCount is not 0.
void NoteCount(CaptionExportReport& ioReport, std::int64_t inCount, const char* inText);

// The writers, into an output; the report is reset first.
bool WriteSCC(const Data& inData, const CaptionExportOptions& inOptions, ExportOutput& ioOutput,
              CaptionExportReport& outReport);
bool WriteMCC(const Data& inData, const CaptionExportOptions& inOptions, ExportOutput& ioOutput,
              CaptionExportReport& outReport);

// Adds a note for each import note of the options that says what the import
// did not store, and so the file does not hold.
void NoteImportLosses(const CaptionExportOptions& inOptions, CaptionExportReport& ioReport);

}  // namespace krocaptioning
