// TIME arguments and the ways the tool writes a time.
#include "Ccview.h"

#include <cmath>
#include <cstdio>
#include <regex>

namespace ccview {

using namespace kromediatypes;

namespace {

Failure BadTime(const std::string& inOption, const std::string& inText, const std::string& inWhy) {
    return Failure(kExitUsage, inOption + " " + inText, inWhy);
}

// At the NTSC rates ";" before the frames counts drop-frame and ":" non-drop,
// as in caption files; other rates have one way of counting.
struct CountingRow {
    TimeDisplay mDisplay;
    TimeDisplay mWithColon;
    TimeDisplay mWithSemicolon;
};
constexpr CountingRow kCountingRows[] = {
    {kTimeDisplay_30DropTimecode, kTimeDisplay_30Timecode, kTimeDisplay_30DropTimecode},
    {kTimeDisplay_30Timecode, kTimeDisplay_30Timecode, kTimeDisplay_30DropTimecode},
    {kTimeDisplay_60DropTimecode, kTimeDisplay_60Timecode, kTimeDisplay_60DropTimecode},
    {kTimeDisplay_60Timecode, kTimeDisplay_60Timecode, kTimeDisplay_60DropTimecode},
};

TimeDisplay CountedAs(TimeDisplay inFileDisplay, char inSeparator) {
    for (const CountingRow& row : kCountingRows) {
        if (row.mDisplay == inFileDisplay) return inSeparator == ';' ? row.mWithSemicolon : row.mWithColon;
    }
    return inFileDisplay;
}

}  // namespace

TickTime ParseTime(const std::string& inText, const Track& inTrack, const std::string& inOption) {
    static const std::regex kTimecode(R"(^([0-9]{2}):([0-9]{2}):([0-9]{2})[:;]([0-9]{2})$)");
    static const std::regex kSeconds(R"(^[0-9]+(\.[0-9]*)?$|^\.[0-9]+$)");
    std::smatch match;
    if (std::regex_match(inText, match, kTimecode)) {
        const int minutes = std::stoi(match[2]);
        const int seconds = std::stoi(match[3]);
        const int frames = std::stoi(match[4]);
        const int perSecond = GetNominalFramesForTimeDisplay(inTrack.mDisplay);
        if (minutes > 59 || seconds > 59) throw BadTime(inOption, inText, "minutes and seconds run from 00 to 59");
        if (perSecond > 0 && frames >= perSecond) {
            throw BadTime(inOption, inText,
                          "frame " + match[4].str() + " is past the " + std::to_string(perSecond) +
                              " frames of a second of this file");
        }
        return TimecodeToTime(krocore::AsciiToUTF16(inText), inTrack.mRate, CountedAs(inTrack.mDisplay, inText[8]),
                              kTimecodeFlags_None);
    }
    if (std::regex_match(inText, kSeconds)) {
        const double seconds = std::strtod(inText.c_str(), nullptr);
        if (!std::isfinite(seconds) || seconds > 1.0e8) throw BadTime(inOption, inText, "too large");
        return TickTime::SecondsToTime(seconds);
    }
    throw BadTime(inOption, inText, "not a time (HH:MM:SS:FF, HH:MM:SS;FF or seconds such as 12.5)");
}

std::string FormatTimecode(TickTime inTime, const Track& inTrack) {
    return ToUTF8(TimeToTimecode(inTime, inTrack.mRate, inTrack.mDisplay));
}

std::string FormatClock(TickTime inTime, char inSeparator) {
    std::int64_t ticks = inTime.GetTicks();
    const char* sign = "";
    if (ticks < 0) {
        sign = "-";
        ticks = -ticks;
    }
    // Milliseconds, rounded to the nearest.
    const std::int64_t ms = (ticks + TickTime::kTicksPerSecond / 2000) / (TickTime::kTicksPerSecond / 1000);
    char text[40];
    std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld%c%03lld", sign, static_cast<long long>(ms / 3600000),
                  static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60), inSeparator,
                  static_cast<long long>(ms % 1000));
    return text;
}

std::int64_t FrameNumber(TickTime inTime, const Track& inTrack) {
    const long double frames = static_cast<long double>(inTime.GetTicks()) * inTrack.mRate.GetNumerator() /
                               (static_cast<long double>(inTrack.mRate.GetDenominator()) * TickTime::kTicksPerSecond);
    return static_cast<std::int64_t>(std::llround(frames));
}

TickTime OneFrame(const Track& inTrack) {
    return TickTime::FrameDuration(inTrack.mRate);
}

}  // namespace ccview
