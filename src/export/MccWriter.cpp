// The MCC writer: one ancillary data packet per frame, from the track's
// first chunk to its last, in the compressed hex of the payload codec.
#include "export/ExportFrames.h"
#include "export/MccHeader.h"

#include "payload/CdpBuilder.h"
#include "import/CaptionFileParser.h"
#include "platform/NewGuid.h"

#include <krocaptioning/CaptionImport>

#include <cstdio>
#include <ctime>
#include <string_view>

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

// The triplets of a 608 chunk: its field 1 pair, then its field 2 pair.
void Append608Triplets(const BinaryData& inPayload, BinaryData& ioTriplets) {
    for (std::size_t field = 0; field < 2; ++field) {
        const std::size_t at = 2 * field;
        ioTriplets.push_back(field == 0 ? kTripletField1 : kTripletField2);
        ioTriplets.push_back(inPayload.size() > at ? inPayload[at] : 0x80);
        ioTriplets.push_back(inPayload.size() > at + 1 ? inPayload[at + 1] : 0x80);
    }
}

}  // namespace

bool WriteMCCText(const Data& inData, const CaptionExportOptions& inOptions, std::string& outText,
                  CaptionExportReport& outReport) {
    outText.clear();
    outReport = CaptionExportReport();
    std::u16string_view rateValue;
    CdpLayout layout{};
    const kromediatypes::FrameRate rate =
        kromediatypes::GetFrameRateForTimeDisplay(inOptions.mTimeDisplay, kromediatypes::kFrameRate_Zero);
    if (!TimeCodeRateValue(inOptions.mTimeDisplay, rateValue) || !CdpLayoutForRate(rate, layout)) {
        return Fail(outReport, "MCC time code rates are 24, 25, 30, 30DF, 50, 60 and 60DF");
    }
    const bool is608 = inData.GetFormat() == Data::kDataFormat_608;
    if (!is608 && inData.GetFormat() != Data::kDataFormat_708) {
        return Fail(outReport, "the track has no data format (neither 608 nor 708)");
    }

    const FrameClock clock(rate, inOptions.mTimeDisplay);
    AppendHeader(inOptions, rateValue, outText);

    // Frames between chunks: where the track carries 608 pairs, null pairs
    // of both fields (a frame without a valid pair would count towards a lost
    // signal), else nothing but padding.
    const bool carries608 = is608 || inData.Get708Flavor() == Data::kDataFormat708Flavor_608Only ||
                            inData.Get708Flavor() == Data::kDataFormat708Flavor_Both;
    BinaryData nullPairs;
    if (carries608) Append608Triplets(BinaryData(), nullPairs);
    BinaryData padding;
    BuildCdpPayload(nullPairs, layout, padding);
    // The frames of the chunks seen so far: the last one written, and for a
    // 608 track the triplets still being gathered for it.
    bool started = false;
    std::int64_t current = 0;
    BinaryData triplets;
    BinaryData packet;
    const auto flush608 = [&]() {
        BuildCdpPayload(triplets, layout, packet);
        AppendLine(clock, current, packet, outText, outReport);
        triplets.clear();
    };
    ForEachExportChunk(inData, outReport, [&](const TickTime& inTime, const BinaryData& inPayload) {
        const std::int64_t frame = clock.FrameOf(inTime);
        if (started && frame == current) {
            ++outReport.mSharedFrames;
        } else {
            if (started && is608) flush608();
            if (started) {
                for (std::int64_t gap = current + 1; gap < frame; ++gap) AppendLine(clock, gap, padding, outText, outReport);
            }
            started = true;
            current = frame;
        }
        if (is608) Append608Triplets(inPayload, triplets);
        else AppendLine(clock, frame, inPayload, outText, outReport);
    });
    if (started && is608) flush608();
    NoteCount(outReport, outReport.mSharedFrames,
              is608 ? " chunks share a frame with the chunk before at this rate: their pairs go into one CDP"
                    : " chunks share a frame with the chunk before at this rate: written as further lines with the same timecode");
    return true;
}

}  // namespace krocaptioning
