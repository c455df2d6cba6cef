// The MCC writer: one ancillary data packet per frame that holds caption
// data at the file's rate, in the compressed hex of the payload codec.
#include "export/ExportFrames.h"
#include "export/MccHeader.h"

#include "payload/CcDataTriplets.h"
#include "payload/CdpBuilder.h"
#include "payload/FrameSpacing.h"
#include "payload/PayloadReaders.h"
#include "import/CaptionFileParser.h"
#include "platform/NewGuid.h"

#include <krocaptioning/CaptionImport>

#include <cstdio>
#include <ctime>
#include <deque>
#include <iterator>
#include <string_view>
#include <vector>

namespace krocaptioning {
namespace {

constexpr char kCreationProgram[] = "krocaptioning " KROCAPTIONING_VERSION_TEXT;

constexpr const char* kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// "Thursday, January 1, 1970" and "13:05:09", as MCC files write them, in local time.
void NowTexts(std::string& outDate, std::string& outTime) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    outDate = std::string(kWeekdays[local.tm_wday % 7]) + ", " + kMonths[local.tm_mon % 12] + " " +
              std::to_string(local.tm_mday) + ", " + std::to_string(local.tm_year + 1900);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    outTime = time;
}

// A header value on one line: line breaks a caller put in become spaces.
std::string OrDefault(const std::u16string& inText, const std::string& inDefault) {
    std::string value = inText.empty() ? inDefault : krocore::UTF16to8(inText);
    for (char& c : value) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return value;
}

void AppendHeader(const CaptionExportOptions& inOptions, std::u16string_view inRate, std::string& ioText) {
    std::string date;
    std::string time;
    NowTexts(date, time);
    ioText += kMCCFileHead;
    ioText += "UUID=" + OrDefault(inOptions.mUUID, krocore::UTF16to8(krocore::MakeRandomGuid().AsString())) + "\n";
    ioText += "Creation Program=" + OrDefault(inOptions.mCreationProgram, kCreationProgram) + "\n";
    ioText += "Creation Date=" + OrDefault(inOptions.mCreationDate, date) + "\n";
    ioText += "Creation Time=" + OrDefault(inOptions.mCreationTime, time) + "\n";
    ioText += "Time Code Rate=" + krocore::UTF16to8(std::u16string(inRate)) + "\n\n";
}

// The compressed hex of a payload. The letter U is written out as E1ZZ:
// readers of the format take U for four bytes (E1 00 00 00), the codec for
// three, and the spelt-out form means E1 00 00 to both.
void AppendPayload(const BinaryData& inPayload, std::string& ioText) {
    std::u16string hex;
    EncodeCompressedHex(inPayload, hex);
    for (const char16_t c : hex) {
        if (c == u'U') ioText += "E1ZZ";
        else ioText += static_cast<char>(c);
    }
}

void AppendLine(const FrameClock& inClock, std::int64_t inFrame, const BinaryData& inPayload, std::string& ioText,
                CaptionExportReport& ioReport) {
    // MCC lines write HH:MM:SS:FF at every rate; the Time Code Rate line says
    // whether the frames count drop-frame.
    ioText += inClock.TimecodeOf(inFrame, true);
    ioText += '\t';
    AppendPayload(inPayload, ioText);
    ioText += '\n';
    ++ioReport.mCaptionLines;
}

// One cc_data triplet on its way into a CDP, with the frame its chunk fell on.
struct Triplet {
    std::uint8_t mBytes[3];
    std::int64_t mFrame;
};

// The lines of the file, frame by frame. The chunks of one frame are
// gathered first; a 708 chunk alone in its frame goes out as stored, and
// everything else as the triplets of CDPs laid out for the rate, each CDP
// taking at most cc_count of them in order and the rest waiting for the
// next frame. A triplet may wait one frame, no more.
class MccLines {
public:
    MccLines(const FrameClock& inClock, const CdpLayout& inLayout, bool inIs608, ExportOutput& ioOutput,
             CaptionExportReport& ioReport)
        : mClock(inClock), mLayout(inLayout), mIs608(inIs608), mOutput(ioOutput), mReport(ioReport) {}

    void Add(const TickTime& inTime, const BinaryData& inPayload) {
        if (mFailed) return;
        const std::int64_t frame = mClock.FrameOf(inTime);
        if (!mGroup.empty() && frame == mGroupFrame) {
            ++mReport.mSharedFrames;
            mGroup.push_back(&inPayload);
            mLastTime = inTime;
            return;
        }
        if (!mGroup.empty()) {
            // Chunks that followed each other in the track (within 50 ms, as
            // a 608 decoder counts consecutive frames) and that the rate puts
            // further apart get padding CDPs in the frames between, for
            // readers that take a gap in the lines for a gap in the signal.
            const std::int64_t previous = mGroupFrame;
            const bool filled = FollowsWithinAFrame(mLastTime, inTime) &&
                                !FollowsWithinAFrame(mClock.TimeOf(previous), mClock.TimeOf(frame));
            WriteGroup();
            if (filled) {
                for (std::int64_t gap = previous + 1; gap < frame && !mFailed; ++gap) WriteWaiting(gap);
            }
        }
        mGroupFrame = frame;
        mLastTime = inTime;
        mGroup.assign(1, &inPayload);
    }

    // False, with the report's error, when the track could not be written.
    bool Finish() {
        if (!mGroup.empty() && !mFailed) WriteGroup();
        while (!mWaiting.empty() && !mFailed) WriteWaiting(mNextFrame);
        return !mFailed && mOutput.Flush(mReport);
    }

    std::int64_t UnreadablePayloads() const { return mUnreadable; }

private:
    void WriteGroup() {
        while (!mWaiting.empty() && mNextFrame < mGroupFrame && !mFailed) WriteWaiting(mNextFrame);
        if (mFailed) return;
        if (!mIs608 && mGroup.size() == 1 && mWaiting.empty()) {
            if (mGroupFrame >= mClock.EndFrame()) {
                mFailed = !mClock.FailPastEnd(mGroupFrame, mReport);
                return;
            }
            AppendLine(mClock, mGroupFrame, *mGroup.front(), mOutput.Text(), mReport);
            Written(mGroupFrame);
        } else {
            for (const BinaryData* payload : mGroup) AddTriplets(*payload);
            WriteWaiting(mGroupFrame);
        }
        mGroup.clear();
    }

    // A 608 chunk's field 1 pair, then its field 2 pair; a 708 chunk's valid
    // triplets as they stand.
    void AddTriplets(const BinaryData& inPayload) {
        if (mIs608) {
            for (std::size_t field = 0; field < 2; ++field) {
                const std::size_t at = 2 * field;
                mWaiting.push_back({{field == 0 ? kTripletField1 : kTripletField2,
                                     inPayload.size() > at ? inPayload[at] : std::uint8_t{0x80},
                                     inPayload.size() > at + 1 ? inPayload[at + 1] : std::uint8_t{0x80}},
                                    mGroupFrame});
            }
            return;
        }
        const std::uint8_t* begin = nullptr;
        const std::uint8_t* end = nullptr;
        const bool found = LocatePayloadCcData(inPayload, mJoined, begin, end) &&
                           ccdata::ForEachTriplet(begin, end, ccdata::kTypes608 | ccdata::kTypes708,
                                                  [&](std::uint8_t inType, std::uint8_t inFirst, std::uint8_t inSecond) {
                                                      const std::uint8_t marker = static_cast<std::uint8_t>(
                                                          0xF8 | ccdata::kCcValid | inType);  // 1111 1 1 tt
                                                      mWaiting.push_back({{marker, inFirst, inSecond}, mGroupFrame});
                                                      return true;
                                                  });
        if (!found) ++mUnreadable;
    }

    // One CDP at inFrame with the waiting triplets it has room for.
    void WriteWaiting(std::int64_t inFrame) {
        if (inFrame >= mClock.EndFrame()) {
            mFailed = !mClock.FailPastEnd(inFrame, mReport);
            return;
        }
        mTriplets.clear();
        while (!mWaiting.empty() && mTriplets.size() < 3 * mLayout.mCcCount) {
            const Triplet& triplet = mWaiting.front();
            if (inFrame - triplet.mFrame > 1) {
                mFailed = !Fail(mReport, "more caption data than the CDPs of this rate carry (" +
                                             std::to_string(mLayout.mCcCount) + " cc_data triplets a frame), from " +
                                             mClock.TimecodeOf(triplet.mFrame, true) + " on");
                return;
            }
            mTriplets.insert(mTriplets.end(), std::begin(triplet.mBytes), std::end(triplet.mBytes));
            mWaiting.pop_front();
        }
        BuildCdpPayload(mTriplets, mLayout, mSequence++, mPacket);
        AppendLine(mClock, inFrame, mPacket, mOutput.Text(), mReport);
        Written(inFrame);
    }

    void Written(std::int64_t inFrame) {
        mNextFrame = inFrame + 1;
        if (!mOutput.Flush(mReport)) mFailed = true;
    }

    const FrameClock& mClock;
    const CdpLayout mLayout;
    const bool mIs608;
    ExportOutput& mOutput;
    CaptionExportReport& mReport;

    std::vector<const BinaryData*> mGroup;  // the chunks of the frame being gathered
    std::int64_t mGroupFrame = 0;
    TickTime mLastTime;                     // the time of its last chunk
    std::deque<Triplet> mWaiting;
    std::int64_t mNextFrame = 0;            // the frame after the last line written
    std::uint16_t mSequence = 0;            // each file numbers its CDPs from 0
    std::int64_t mUnreadable = 0;
    bool mFailed = false;
    BinaryData mJoined;
    BinaryData mTriplets;
    BinaryData mPacket;
};

}  // namespace

bool WriteMCC(const Data& inData, const CaptionExportOptions& inOptions, ExportOutput& ioOutput,
              CaptionExportReport& outReport) {
    outReport = CaptionExportReport();
    std::u16string_view rateValue;
    CdpLayout layout{};
    const kromediatypes::FrameRate rate =
        kromediatypes::GetFrameRateForTimeDisplay(inOptions.mTimeDisplay, kromediatypes::kFrameRate_Zero);
    if (!TimeCodeRateValue(inOptions.mTimeDisplay, rateValue) || !CdpLayoutForRate(rate, layout)) {
        return FailOptions(outReport, "MCC time code rates are 24, 25, 30, 30DF, 50, 60 and 60DF");
    }
    const bool is608 = inData.GetFormat() == Data::kDataFormat_608;
    if (!is608 && inData.GetFormat() != Data::kDataFormat_708) {
        return Fail(outReport, "the track has no data format (neither 608 nor 708)");
    }
    const FrameClock clock(rate, inOptions.mTimeDisplay);
    if (!clock.CheckTrackEnd(inData, outReport)) return false;

    AppendHeader(inOptions, rateValue, ioOutput.Text());
    MccLines lines(clock, layout, is608, ioOutput, outReport);
    ForEachExportChunk(inData, outReport,
                       [&](const TickTime& inTime, const BinaryData& inPayload) { lines.Add(inTime, inPayload); });
    if (!lines.Finish()) return false;
    NoteCount(outReport, outReport.mSharedFrames,
              " chunks share a frame with the chunk before at this rate: their caption data go into one CDP");
    NoteCount(outReport, lines.UnreadablePayloads(),
              " payloads without readable caption data shared a frame with another and were left out");
    NoteImportLosses(inOptions, outReport);
    return true;
}

bool WriteMCCText(const Data& inData, const CaptionExportOptions& inOptions, std::string& outText,
                  CaptionExportReport& outReport) {
    outText.clear();
    ExportOutput output(outText);
    if (WriteMCC(inData, inOptions, output, outReport)) return true;
    outText.clear();
    return false;
}

}  // namespace krocaptioning
