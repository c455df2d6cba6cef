// The timestamps of SRT and WebVTT: one routine for both, and the timing line.
#include "import/CueText.h"

namespace krocaptioning {
namespace {

bool IsDigit(char inCharacter) { return inCharacter >= '0' && inCharacter <= '9'; }

void SkipBlanks(std::string_view inLine, std::size_t& ioPosition) {
    while (ioPosition < inLine.size() && (inLine[ioPosition] == ' ' || inLine[ioPosition] == '\t')) {
        ++ioPosition;
    }
}

// Digits at ioPosition as a number (at most 9 digits kept; more are refused).
bool ReadNumber(std::string_view inLine, std::size_t& ioPosition, std::int64_t& outValue, std::size_t& outDigits) {
    outValue = 0;
    outDigits = 0;
    while (ioPosition < inLine.size() && IsDigit(inLine[ioPosition])) {
        if (outDigits == 9) {
            return false;
        }
        outValue = outValue * 10 + (inLine[ioPosition] - '0');
        ++outDigits;
        ++ioPosition;
    }
    return outDigits > 0;
}

}  // namespace

bool IsCueTimingLine(std::string_view inLine) { return inLine.find("-->") != std::string_view::npos; }

bool ReadCueTimestamp(std::string_view inLine, std::size_t& ioPosition, TickTime& outTime) {
    std::size_t position = ioPosition;
    SkipBlanks(inLine, position);
    // Up to three fields separated by ':', then the fraction.
    std::int64_t fields[3] = {0, 0, 0};
    std::size_t count = 0;
    for (;;) {
        std::int64_t value = 0;
        std::size_t digits = 0;
        if (!ReadNumber(inLine, position, value, digits)) {
            return false;
        }
        if (count > 0 && digits != 2) {
            return false;  // minutes and seconds have two digits
        }
        fields[count++] = value;
        if (count < 3 && position < inLine.size() && inLine[position] == ':') {
            ++position;
            continue;
        }
        break;
    }
    if (count < 2) {
        return false;
    }
    const std::int64_t hours = count == 3 ? fields[0] : 0;
    const std::int64_t minutes = fields[count - 2];
    const std::int64_t seconds = fields[count - 1];
    // Hours far beyond any programme would overflow the tick count.
    constexpr std::int64_t kLargestHours = 99999;
    if (minutes >= 60 || seconds >= 60 || hours > kLargestHours) {
        return false;
    }
    std::int64_t ticks = ((hours * 60 + minutes) * 60 + seconds) * TickTime::kTicksPerSecond;
    if (position < inLine.size() && (inLine[position] == '.' || inLine[position] == ',')) {
        ++position;
        std::int64_t fraction = 0;
        std::size_t digits = 0;
        if (!ReadNumber(inLine, position, fraction, digits) || digits > 3) {
            return false;
        }
        std::int64_t scale = TickTime::kTicksPerSecond;
        for (std::size_t i = 0; i < digits; ++i) {
            scale /= 10;
        }
        ticks += fraction * scale;
    } else if (count == 2) {
        return false;  // a WebVTT time without hours always has its fraction
    }
    outTime = TickTime::TicksToTime(ticks);
    ioPosition = position;
    return true;
}

bool ReadCueTiming(std::string_view inLine, TickTime& outStart, TickTime& outEnd, std::string_view& outRest) {
    std::size_t position = 0;
    if (!ReadCueTimestamp(inLine, position, outStart)) {
        return false;
    }
    SkipBlanks(inLine, position);
    if (inLine.compare(position, 3, "-->") != 0) {
        return false;
    }
    position += 3;
    if (!ReadCueTimestamp(inLine, position, outEnd)) {
        return false;
    }
    if (position < inLine.size() && inLine[position] != ' ' && inLine[position] != '\t') {
        return false;
    }
    outRest = inLine.substr(position);
    return true;
}

}  // namespace krocaptioning
