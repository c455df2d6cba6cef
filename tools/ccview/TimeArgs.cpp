// TIME arguments and the ways the tool writes a time.
#include "Ccview.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <regex>

namespace ccview {

using namespace kromediatypes;

namespace {

// Every malformed TIME gets the same message, with the particular reason
// after it when there is one.
Failure BadTime(const std::string& inOption, const std::string& inText, const std::string& inDetail = std::string()) {
    return Failure(kExitUsage, inOption + " " + inText,
                   "not a time (HH:MM:SS:FF, HH:MM:SS;FF or seconds)" + (inDetail.empty() ? "" : ": " + inDetail));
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
    throw BadTime(inOption, inText);
}

std::string FormatTimecode(TickTime inTime, const Track& inTrack) {
    return ToUTF8(TimeToTimecode(inTime, inTrack.mRate, inTrack.mDisplay));
}

namespace {

// Appends inValue in decimal, with leading zeros to at least inWidth digits.
void AppendDigits(std::string& ioText, std::uint64_t inValue, int inWidth) {
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + inValue % 10);
        inValue /= 10;
    } while (inValue > 0);
    if (count < inWidth) ioText.append(static_cast<std::size_t>(inWidth - count), '0');
    while (count > 0) ioText += digits[--count];
}

}  // namespace

std::string FormatClock(TickTime inTime, char inSeparator) {
    const std::int64_t ticks = inTime.GetTicks();
    // The magnitude as unsigned, so that the lowest time has one too.
    const std::uint64_t magnitude =
        ticks < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(ticks) : static_cast<std::uint64_t>(ticks);
    // Milliseconds, rounded to the nearest.
    const std::uint64_t ms = (magnitude + TickTime::kTicksPerSecond / 2000) / (TickTime::kTicksPerSecond / 1000);
    // HH:MM:SS,mmm (one cue writes two of these, so no formatting call).
    std::string text;
    if (ticks < 0) text += '-';
    AppendDigits(text, ms / 3600000, 2);
    text += ':';
    AppendDigits(text, ms / 60000 % 60, 2);
    text += ':';
    AppendDigits(text, ms / 1000 % 60, 2);
    text += inSeparator;
    AppendDigits(text, ms % 1000, 3);
    return text;
}

std::int64_t FrameNumber(TickTime inTime, const Track& inTrack) {
    // Exact: ticks * numerator / (denominator * ticks per second), rounded
    // down, so that a time inside a frame belongs to that frame.
    const __int128 numerator = static_cast<__int128>(inTime.GetTicks()) * inTrack.mRate.GetNumerator();
    const __int128 denominator = static_cast<__int128>(inTrack.mRate.GetDenominator()) * TickTime::kTicksPerSecond;
    if (denominator <= 0) return 0;
    __int128 frames = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0) --frames;
    return static_cast<std::int64_t>(frames);
}

nlohmann::json TimeJson(TickTime inTime, const Track& inTrack) {
    return {{"timecode", FormatTimecode(inTime, inTrack)},
            {"seconds", inTime.GetSeconds()},
            {"frame", FrameNumber(inTime, inTrack)}};
}

TickTime SaturatingAdd(TickTime inTime, TickTime inStep) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(inTime.GetTicks(), inStep.GetTicks(), &sum)) {
        return inStep.GetTicks() < 0 ? kTime_Min : kTime_Max;
    }
    return TickTime::TicksToTime(sum);
}

TickTime OneFrame(const Track& inTrack) {
    return TickTime::FrameDuration(inTrack.mRate);
}

}  // namespace ccview
