// Frames, chunks and timecodes for the file writers.
#include "export/ExportFrames.h"

#include "platform/ExactTicks.h"
#include "platform/TimecodeFields.h"

#include <algorithm>
#include <limits>

namespace krocaptioning {

using kromediatypes::platform::FramesToTicks;
using kromediatypes::platform::SaturateToTicks;
using kromediatypes::platform::TicksToFrameFloor;

namespace {

// The last timecode of two digits of hours at a display's nominal rate.
std::u16string LastTimecode(kromediatypes::TimeDisplay inDisplay) {
    // Frame numbers run from 0, so the last is the nominal rate less one: 30 gives 29 and the text
    // 99:59:59:29. A rate of zero or less gives 00.
    const std::int32_t frames = kromediatypes::GetNominalFramesForTimeDisplay(inDisplay);
    const std::int32_t last = frames > 0 ? frames - 1 : 0;
    std::u16string text = u"99:59:59:00";
    text[9] = static_cast<char16_t>(u'0' + last / 10);
    text[10] = static_cast<char16_t>(u'0' + last % 10);
    return text;
}

}  // namespace

FrameClock::FrameClock(const kromediatypes::FrameRate& inRate, kromediatypes::TimeDisplay inDisplay)
    : mRate(inRate), mDisplay(inDisplay), mHalfFrame(TickTime::FrameDuration(inRate).GetTicks() / 2) {
    const TickTime last = kromediatypes::TimecodeToTime(LastTimecode(inDisplay), inRate, inDisplay,
                                                        kromediatypes::kTimecodeFlags_None);
    // FrameOf must run before mWholeTickFrames is set below: it then takes the wide path and does
    // not divide by mFrameTicks, which is still 0. At 25 frames a second the last timecode is
    // frame 8999999, so mEndFrame is 9000000.
    mEndFrame = FrameOf(last) + 1;
    const std::int64_t numerator = inRate.GetNumerator();
    std::int64_t ticksPerFrameTimesNumerator = 0;
    // A frame lasts kTicksPerSecond * denominator / numerator ticks. FrameOf may use its short
    // path only when that leaves no remainder and the product fits 64 bits.
    mWholeTickFrames = numerator > 0 && inRate.GetDenominator() > 0 &&
                       !__builtin_mul_overflow(TickTime::kTicksPerSecond, inRate.GetDenominator(),
                                               &ticksPerFrameTimesNumerator) &&
                       ticksPerFrameTimesNumerator % numerator == 0;
    if (mWholeTickFrames) mFrameTicks = ticksPerFrameTimesNumerator / numerator;
    // The first second of a timecode drops no frame: its length is the count of frames a second.
    for (std::int64_t frame = 1; mWholeTickFrames && frame <= 1000; ++frame) {
        // The first frame whose frame field is back at 0 gives the length of a second: at 25,
        // frame 24 is 00:00:00:24 and frame 25 is 00:00:01:00. If no such frame opens second 1,
        // the value stays 0 and AppendTimecode counts each timecode from scratch.
        const kromediatypes::TimecodeFields fields = kromediatypes::TimecodeFieldsOfFrame(frame, mRate, mDisplay);
        if (fields.mFrames == 0) {
            mFramesPerSecond = fields.mSeconds == 1 && fields.mMinutes == 0 && fields.mHours == 0 ? frame : 0;
            break;
        }
    }
}

bool FrameClock::FailPastEnd(std::int64_t inFrame, CaptionExportReport& ioReport) const {
    return Fail(ioReport, "a timecode has two digits of hours, so nothing at 100 hours or later can be written; the "
                          "first such time is " + TimecodeOf(inFrame));
}

bool FrameClock::CheckTrackEnd(const Data& inData, CaptionExportReport& ioReport) const {
    const TrackChunks& chunks = inData.GetChunks();
    if (chunks.empty()) return true;
    const TickTime offset = inData.GetTimeOffset();
    // Chunks lie in time order and rounding keeps that order, so the last chunk alone can clear
    // the whole track.
    if (FrameOf((--chunks.end()).Time() - offset) < mEndFrame) return true;
    // The chunks from a frame before the end on, the first at the end or later named.
    for (auto it = chunks.lower_bound(TimeOf(mEndFrame - 1) + offset); it != chunks.end(); ++it) {
        // The search starts a frame early because times round to the nearest frame: a chunk less
        // than half a frame before mEndFrame already falls on it.
        const std::int64_t frame = FrameOf(it.Time() - offset);
        if (frame >= mEndFrame) return FailPastEnd(frame, ioReport);
    }
    return true;
}

bool ExportOutput::Flush(CaptionExportReport& ioReport, bool inAll) {
    // Pieces of this size keep the system calls few and the memory small.
    constexpr std::size_t kPieceSize = 1 << 16;
    if (mFailed) {
        mText.clear();  // nothing more reaches the file
        return false;
    }
    // Without a file the text stays in mText for the caller. With one, 65535 bytes still wait and
    // 65536 go out, unless inAll is set.
    if (mFile == nullptr || (!inAll && mText.size() < kPieceSize)) return true;
    std::string why;
    if ((mFile->IsOpen() || mFile->Open(mPath, why)) && mFile->Write(mText, why)) {
        mText.clear();
        return true;
    }
    // A failure is final: a failed Write has discarded its temporary file, and a later piece must
    // not start a new one from the middle of the text.
    mFailed = true;
    mText.clear();
    ioReport.mError = krocore::UTF16to8(mPath) + ": " + why;
    ioReport.mFileProblem = true;
    return false;
}

std::int64_t FrameClock::FrameOf(const TickTime& inTime) const {
    // Whole-tick frames of times from zero on: one 64-bit division.
    const std::int64_t ticks = inTime.GetTicks();
    // Adding half a frame before dividing rounds to the nearest: with frames of 100 ticks, 149
    // gives 1 and 150 gives 2. Negative times stay out because this division cuts toward zero, and
    // the upper bound keeps the sum from overflowing.
    if (mWholeTickFrames && ticks >= 0 && ticks <= std::numeric_limits<std::int64_t>::max() - mHalfFrame) {
        return (ticks + mHalfFrame) / mFrameTicks;
    }
    // The floor matters below zero: at 100 ticks a frame, -60 plus 50 is -10, which is frame -1
    // and not 0.
    return SaturateToTicks(TicksToFrameFloor(SaturateToTicks(static_cast<kromediatypes::platform::Wide>(
                                                                 inTime.GetTicks()) + mHalfFrame),
                                             mRate));
}

TickTime FrameClock::TimeOf(std::int64_t inFrame) const {
    return TickTime::TicksToTime(SaturateToTicks(FramesToTicks(inFrame, mRate)));
}

namespace {

// The two digits of a field from outText on; where they end.
char* WriteTwoDigits(std::int64_t inValue, char* outText) {
    // inValue must be 0 to 99. No terminator is written, so callers append by length.
    outText[0] = static_cast<char>('0' + inValue / 10);
    outText[1] = static_cast<char>('0' + inValue % 10);
    return outText + 2;
}

void AppendTwoDigits(std::int64_t inValue, std::string& ioText) {
    if (inValue >= 0 && inValue < 100) {
        char digits[2];
        ioText.append(digits, static_cast<std::size_t>(WriteTwoDigits(inValue, digits) - digits));
    } else {
        ioText += std::to_string(inValue);
    }
}

bool TwoDigits(std::int64_t inValue) { return inValue >= 0 && inValue < 100; }

}  // namespace

std::string FrameClock::TimecodeOf(std::int64_t inFrame, bool inColonOnly) const {
    std::string text;
    AppendTimecode(inFrame, inColonOnly, text);
    return text;
}

void FrameClock::AppendTimecode(std::int64_t inFrame, bool inColonOnly, std::string& ioText) const {
    // The fields of TimeToTimecode, spelt out here: a file writes one a line.
    const bool counted = mWholeTickFrames && inFrame >= 0 && inFrame <= mEndFrame;
    kromediatypes::TimecodeFields fields;
    // Within a second only the frame field moves, as drop-frame skips numbers only where a minute
    // begins. At 30DF frame 1799 is 00:00:59;29; 29 + 1 is not below 30, so frame 1800 is counted
    // afresh as 00:01:00;02. The initial mLastFrame of -2 matches no frame from 0 on.
    if (counted && inFrame == mLastFrame + 1 && mLastFields.mFrames + 1 < mFramesPerSecond) {
        fields = mLastFields;
        ++fields.mFrames;
    } else {
        fields = counted ? kromediatypes::TimecodeFieldsOfFrame(inFrame, mRate, mDisplay)
                         : kromediatypes::TimecodeFieldsOf(TimeOf(inFrame), mRate, mDisplay);
    }
    if (counted) {
        mLastFrame = inFrame;
        mLastFields = fields;
    }
    const char frameSeparator = fields.mDrop && !inColonOnly ? ';' : ':';
    // Wider fields must not pass, as text has room for exactly 11 characters: four pairs and three
    // separators.
    if (!fields.mNegative && TwoDigits(fields.mHours) && TwoDigits(fields.mMinutes) && TwoDigits(fields.mSeconds) &&
        TwoDigits(fields.mFrames)) {
        // The common case in one piece: HH:MM:SS:FF.
        char text[11];
        char* out = WriteTwoDigits(fields.mHours, text);
        *out++ = ':';
        out = WriteTwoDigits(fields.mMinutes, out);
        *out++ = ':';
        out = WriteTwoDigits(fields.mSeconds, out);
        *out++ = frameSeparator;
        out = WriteTwoDigits(fields.mFrames, out);
        ioText.append(text, static_cast<std::size_t>(out - text));
        return;
    }
    if (fields.mNegative) ioText += '-';
    AppendTwoDigits(fields.mHours, ioText);
    ioText += ':';
    AppendTwoDigits(fields.mMinutes, ioText);
    ioText += ':';
    AppendTwoDigits(fields.mSeconds, ioText);
    ioText += frameSeparator;
    AppendTwoDigits(fields.mFrames, ioText);
}

void ForEachExportChunk(const Data& inData, CaptionExportReport& ioReport,
                        const std::function<void(const TickTime&, const BinaryData&)>& inVisit, bool inNote) {
    // Caller time = track time - the track's time offset.
    const TickTime offset = inData.GetTimeOffset();
    // The visitor reads a buffer; one serves every chunk.
    BinaryData bytes;
    for (const ChunkView chunk : inData.GetChunks()) {
        const TickTime time = chunk.mTime - offset;
        // Tested before rounding, so a chunk one tick before zero is left out even where its
        // nearest frame is 0.
        if (time < kromediatypes::kTime_Zero) {
            ++ioReport.mChunksBeforeZero;
            continue;
        }
        // Overwrites the chunk before, so a visitor that needs the payload after its call must
        // copy it, as MccLines does.
        bytes.assign(chunk.begin(), chunk.end());
        inVisit(time, bytes);
    }
    // The count runs on over calls that share a report, so a note after each one would count
    // earlier chunks again.
    if (!inNote) return;
    NoteCount(ioReport, ioReport.mChunksBeforeZero, " chunks before time zero left out (a timecode cannot be negative)");
}

void NoteCount(CaptionExportReport& ioReport, std::int64_t inCount, const char* inText) {
    if (inCount != 0) ioReport.mNotes.push_back(std::to_string(inCount) + inText);
}

namespace {

// The import notes that stand for data the track never held.
struct ImportLossRow {
    ImportNote::Kind mKind;
    const char* mText;  // after the count
};
constexpr ImportLossRow kImportLosses[] = {
    {ImportNote::kKind_LinesIgnored, " lines of the input of no known kind left out"},
    {ImportNote::kKind_MCCLinesTooLong, " MCC lines of the input longer than an ANC packet left out"},
    {ImportNote::kKind_AncPacketsSkipped, " ANC packets of the input that are not caption data (DID/SDID other than 61 01) left out"},
    {ImportNote::kKind_TimesAlreadyHeld, " chunks of the input at a time already taken left out"},
};

}  // namespace

void NoteImportLosses(const CaptionExportOptions& inOptions, CaptionExportReport& ioReport) {
    for (const ImportLossRow& row : kImportLosses) {
        std::int64_t count = 0;
        // Import notes of one kind become one sum: 3 and 4 give a single note of 7. Kinds absent
        // from the table add nothing.
        for (const ImportNote& note : inOptions.mImportNotes) count += note.mKind == row.mKind ? note.mCount : 0;
        NoteCount(ioReport, count, row.mText);
    }
}

}  // namespace krocaptioning
