// The MCC writer: one ancillary data packet per frame that holds caption
// data at the file's rate, in the compressed hex of the payload codec.
#include "export/ExportFrames.h"
#include "export/MccHeader.h"

#include "decode608/PairClassification.h"
#include "payload/CcDataTriplets.h"
#include "payload/CdpBuilder.h"
#include "payload/FrameSpacing.h"
#include "payload/HexCodec.h"
#include "payload/PayloadReaders.h"
#include "import/CaptionFileParser.h"
#include "platform/NewGuid.h"

#include <krocaptioning/CaptionImport>

#include <cstdio>
#include <ctime>
#include <deque>
#include <functional>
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

void AppendLine(const FrameClock& inClock, std::int64_t inFrame, const BinaryData& inPayload, std::string& ioText,
                CaptionExportReport& ioReport) {
    // MCC lines write HH:MM:SS:FF at every rate; the Time Code Rate line says
    // whether the frames count drop-frame.
    inClock.AppendTimecode(inFrame, true, ioText);
    ioText += '\t';
    // The compressed hex of the payload, in the letters of MCC files (U is
    // E1 00 00 00 there).
    AppendMCCHex(inPayload, ioText);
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
// next frame. A triplet may wait one frame, no more, and the second copy of
// a repeated 608 code may move a frame earlier to stay beside the first.
class MccLines {
public:
    MccLines(const FrameClock& inClock, const CdpLayout& inLayout, bool inIs608, ExportOutput& ioOutput,
             CaptionExportReport& ioReport)
        : mClock(inClock), mLayout(inLayout), mIs608(inIs608), mOutput(ioOutput), mReport(ioReport) {}

    void Add(const TickTime& inTime, const BinaryData& inPayload) {
        if (mFailed) return;
        const std::int64_t frame = mClock.FrameOf(inTime);
        const ChunkPairs pairs = PairsOf(inPayload);
        const std::int64_t line = LineOf(frame, inTime, pairs);
        if (!mGroup.empty() && line == mGroupLine) {
            ++mReport.mSharedFrames;
            mGroup.push_back({inPayload, frame});
            NoteLastPairs(pairs, inTime, line);
            return;
        }
        if (!mGroup.empty()) WriteGroup();
        mGroupLine = line;
        // The group's first buffer is kept from line to line.
        mGroup.resize(1);
        mGroup.front().mPayload = inPayload;
        mGroup.front().mFrame = frame;
        NoteLastPairs(pairs, inTime, line);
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
        while (!mWaiting.empty() && mNextFrame < mGroupLine && !mFailed) WriteWaiting(mNextFrame);
        if (mFailed) return;
        if (!mIs608 && mGroup.size() == 1 && mWaiting.empty()) {
            if (mGroupLine >= mClock.EndFrame()) {
                mFailed = !mClock.FailPastEnd(mGroupLine, mReport);
                return;
            }
            AppendLine(mClock, mGroupLine, mGroup.front().mPayload, mOutput.Text(), mReport);
            Written(mGroupLine);
        } else {
            for (const GroupChunk& chunk : mGroup) AddTriplets(chunk.mPayload, chunk.mFrame);
            WriteWaiting(mGroupLine);
        }
        mGroup.clear();
    }

    // The first and the last 608 pair of each field of a chunk (field 0 or
    // 1), from one walk over its cc_data.
    struct ChunkPairs {
        bool mHas[2] = {false, false};
        std::uint8_t mFirst[2][2] = {};
        std::uint8_t mLast[2][2] = {};
        void Note(std::size_t inField, std::uint8_t inFirst, std::uint8_t inSecond) {
            if (!mHas[inField]) {
                mHas[inField] = true;
                mFirst[inField][0] = inFirst;
                mFirst[inField][1] = inSecond;
            }
            mLast[inField][0] = inFirst;
            mLast[inField][1] = inSecond;
        }
    };
    ChunkPairs PairsOf(const BinaryData& inPayload) {
        ChunkPairs pairs;
        if (mIs608) {
            for (std::size_t field = 0; field < 2; ++field) {
                const std::size_t at = 2 * field;
                if (inPayload.size() >= at + 2) pairs.Note(field, inPayload[at], inPayload[at + 1]);
            }
            return pairs;
        }
        const std::uint8_t* begin = nullptr;
        const std::uint8_t* end = nullptr;
        if (!LocatePayloadCcData(inPayload, mJoined, begin, end)) return pairs;
        ccdata::ForEachTriplet(begin, end, ccdata::kTypesField1 | ccdata::kTypesField2,
                               [&](std::uint8_t inType, std::uint8_t inFirst, std::uint8_t inSecond) {
                                   pairs.Note(inType == 0 ? 0 : 1, inFirst, inSecond);
                                   return true;
                               });
        return pairs;
    }

    static std::uint16_t Stripped(std::uint8_t inFirst, std::uint8_t inSecond) {
        return static_cast<std::uint16_t>((inFirst & 0x7F) << 8 | (inSecond & 0x7F));  // parity bits dropped
    }

    // The frame of a chunk's line: the frame it falls on, or the one before
    // for the second copy of a repeated 608 code. A decoder takes a code
    // repeated within 50 ms for its redundant copy; where the rate puts the
    // copy further from the first, it moves back a frame (into the frame
    // gathered before it, if that is the one) and stays the copy.
    std::int64_t LineOf(std::int64_t inFrame, const TickTime& inTime, const ChunkPairs& inPairs) {
        for (std::int32_t field = 0; field < 2; ++field) {
            const LastPair& last = mLastPairs[field];
            // The codes first, the times (dearer) only for a repeated control code.
            if (!last.mSeen || !inPairs.mHas[field]) continue;
            const std::uint8_t* first = inPairs.mFirst[field];
            if (Stripped(first[0], first[1]) != last.mPair) continue;
            if (!IsRepeatedControlClass(k608PairClasses.Get(first[0], first[1]))) continue;
            if (!FollowsWithinAFrame(last.mTime, inTime)) continue;
            const TickTime lastLine = mClock.TimeOf(last.mLine);
            if (FollowsWithinAFrame(lastLine, mClock.TimeOf(inFrame)) ||
                !FollowsWithinAFrame(lastLine, mClock.TimeOf(inFrame - 1))) {
                continue;
            }
            if (!mGroup.empty() && inFrame - 1 < mGroupLine) continue;
            return inFrame - 1;
        }
        return inFrame;
    }

    void NoteLastPairs(const ChunkPairs& inPairs, const TickTime& inTime, std::int64_t inLine) {
        for (std::int32_t field = 0; field < 2; ++field) {
            if (!inPairs.mHas[field]) continue;
            mLastPairs[field] = {Stripped(inPairs.mLast[field][0], inPairs.mLast[field][1]), inTime, inLine, true};
        }
    }

    // A 608 chunk's field 1 pair, then its field 2 pair; a 708 chunk's valid
    // triplets as they stand.
    void AddTriplets(const BinaryData& inPayload, std::int64_t inFrame) {
        if (mIs608) {
            for (std::size_t field = 0; field < 2; ++field) {
                const std::size_t at = 2 * field;
                mWaiting.push_back({{field == 0 ? kTripletField1 : kTripletField2,
                                     inPayload.size() > at ? inPayload[at] : std::uint8_t{0x80},
                                     inPayload.size() > at + 1 ? inPayload[at + 1] : std::uint8_t{0x80}},
                                    inFrame});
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
                                                      mWaiting.push_back({{marker, inFirst, inSecond}, inFrame});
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

    // The chunks of the line being gathered, with the frames they fall on.
    // A copy of the payload: the caller's buffer serves the next chunk.
    struct GroupChunk {
        BinaryData mPayload;
        std::int64_t mFrame = 0;
    };
    std::vector<GroupChunk> mGroup;
    std::int64_t mGroupLine = 0;            // the frame of its line
    // The last 608 pair of each field: its code, chunk time and line.
    struct LastPair {
        std::uint16_t mPair = 0;
        TickTime mTime;
        std::int64_t mLine = 0;
        bool mSeen = false;
    };
    LastPair mLastPairs[2];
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

bool WriteMCCTextInSlices(const std::function<bool(Data&)>& inNextSlice, const CaptionExportOptions& inOptions,
                          const std::function<void(const std::string&)>& inWrite, CaptionExportReport& outReport) {
    outReport = CaptionExportReport();
    std::u16string_view rateValue;
    CdpLayout layout{};
    const kromediatypes::FrameRate rate =
        kromediatypes::GetFrameRateForTimeDisplay(inOptions.mTimeDisplay, kromediatypes::kFrameRate_Zero);
    if (!TimeCodeRateValue(inOptions.mTimeDisplay, rateValue) || !CdpLayoutForRate(rate, layout)) {
        return FailOptions(outReport, "MCC time code rates are 24, 25, 30, 30DF, 50, 60 and 60DF");
    }
    // The first slice that holds chunks says the format.
    DataPtr slice(new Data);
    bool have = inNextSlice(*slice);
    while (have && slice->GetChunkCount() == 0) {
        slice = new Data;
        have = inNextSlice(*slice);
    }
    const Data::DataFormat format = have ? slice->GetFormat() : Data::kDataFormat_708;
    if (format != Data::kDataFormat_608 && format != Data::kDataFormat_708) {
        return Fail(outReport, "the track has no data format (neither 608 nor 708)");
    }
    const FrameClock clock(rate, inOptions.mTimeDisplay);
    std::string text;
    ExportOutput output(text);
    AppendHeader(inOptions, rateValue, output.Text());
    MccLines lines(clock, layout, format == Data::kDataFormat_608, output, outReport);
    // The slice before stays while the lines may still hold its last chunks.
    DataPtr held;
    while (have) {
        if (slice->GetChunkCount() > 0 && slice->GetFormat() == format) {
            if (!clock.CheckTrackEnd(*slice, outReport)) return false;
            ForEachExportChunk(
                *slice, outReport, [&](const TickTime& inTime, const BinaryData& inPayload) { lines.Add(inTime, inPayload); },
                false);
            held = slice;
        }
        inWrite(text);
        text.clear();
        slice = new Data;
        have = inNextSlice(*slice);
    }
    if (!lines.Finish()) return false;
    inWrite(text);
    NoteCount(outReport, outReport.mChunksBeforeZero, " chunks before time zero left out (a timecode cannot be negative)");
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
