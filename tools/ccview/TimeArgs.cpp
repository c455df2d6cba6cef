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
                   "not a time (HH:MM:SS:FF, HH:MM:SS;FF, HH:MM:SS,mmm, HH:MM:SS.mmm or seconds)" +
                       (inDetail.empty() ? "" : ": " + inDetail));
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
    // The clock times of SRT (",") and WebVTT ("."), as ccview text writes them.
    static const std::regex kClock(R"(^([0-9]{2}):([0-9]{2}):([0-9]{2})[,.]([0-9]{1,3})$)");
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
        const TimeDisplay counting = CountedAs(inTrack.mDisplay, inText[8]);
        // Drop-frame counting skips the first frame numbers (2 at 30, 4 at
        // 60 frames a second) of every minute not divisible by ten.
        const int skipped = GetNominalFramesForTimeDisplay(counting) / 15;
        if (IsDropFrameTimeDisplay(counting) && seconds == 0 && minutes % 10 != 0 && frames < skipped) {
            throw BadTime(inOption, inText,
                          "drop-frame timecode has no frame " + match[4].str() + " at the start of minute " +
                              match[2].str() + " (its first frame is " + (skipped == 2 ? "02" : "04") + ")");
        }
        return TimecodeToTime(krocore::AsciiToUTF16(inText), inTrack.mRate, counting, kTimecodeFlags_None);
    }
    if (std::regex_match(inText, match, kClock)) {
        const std::int64_t minutes = std::stoi(match[2]);
        const std::int64_t seconds = std::stoi(match[3]);
        if (minutes > 59 || seconds > 59) throw BadTime(inOption, inText, "minutes and seconds run from 00 to 59");
        // The fraction as milliseconds: ".5" is 500.
        std::string fraction = match[4].str();
        fraction.resize(3, '0');
        const std::int64_t ms = ((std::stoi(match[1]) * 60 + minutes) * 60 + seconds) * 1000 + std::stoi(fraction);
        return TickTime::TicksToTime(ms * (TickTime::kTicksPerSecond / 1000));
    }
    if (std::regex_match(inText, kSeconds)) {
        const double seconds = std::strtod(inText.c_str(), nullptr);
        if (!std::isfinite(seconds) || seconds > 1.0e8) throw BadTime(inOption, inText, "too large");
        return TickTime::SecondsToTime(seconds);
    }
    throw BadTime(inOption, inText);
}

TickTime ParseOffset(const std::string& inText, const Track& inTrack, const std::string& inOption) {
    if (!inText.empty() && inText[0] == '-') {
        const TickTime magnitude = ParseTime(inText.substr(1), inTrack, inOption);
        return TickTime::TicksToTime(-magnitude.GetTicks());
    }
    return ParseTime(inText, inTrack, inOption);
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
