// Decimal integer reading and writing on UTF-16 texts.
#include <krocaptioning/Platform>

namespace krocore {
namespace {

bool IsStreamSpace(char16_t inUnit) {
    return inUnit == u' ' || (inUnit >= u'\t' && inUnit <= u'\r');  // space, \t \n \v \f \r
}

// Reads one signed decimal number within [inMinimum, inMaximum] from inText at
// ioPosition. False (and ioPosition at the first unread unit) when no digit
// follows the white space and sign, or when the value does not fit.
bool ReadDecimal(const std::u16string& inText, std::size_t& ioPosition, std::int64_t inMinimum,
                 std::int64_t inMaximum, std::int64_t& outValue) {
    std::size_t position = ioPosition;
    while (position < inText.size() && IsStreamSpace(inText[position])) ++position;
    bool negative = false;
    if (position < inText.size() && (inText[position] == u'+' || inText[position] == u'-')) {
        negative = inText[position] == u'-';
        ++position;
    }
    // Accumulate toward the sign's side so that the lowest value is readable.
    std::int64_t value = 0;
    bool anyDigit = false;
    bool fits = true;
    while (position < inText.size() && inText[position] >= u'0' && inText[position] <= u'9') {
        const std::int64_t digit = inText[position] - u'0';
        anyDigit = true;
        ++position;
        if (!fits) continue;
        if (negative) {
            if (value < (inMinimum + digit) / 10) fits = false;
            else value = value * 10 - digit;
        } else {
            if (value > (inMaximum - digit) / 10) fits = false;
            else value = value * 10 + digit;
        }
    }
    ioPosition = position;
    if (!anyDigit || !fits) return false;
    outValue = value;
    return true;
}

// One decimal number into outValue, which takes 0 when the stream has failed
// or fails now (no digits, or a number outside Integer).
template <class Integer>
void ReadInteger(const std::u16string& inText, std::size_t& ioPosition, bool& ioFailed, Integer& outValue) {
    std::int64_t value = 0;
    if (ioFailed || !ReadDecimal(inText, ioPosition, std::numeric_limits<Integer>::min(),
                                 std::numeric_limits<Integer>::max(), value)) {
        ioFailed = true;
        value = 0;
    }
    outValue = static_cast<Integer>(value);
}

}  // namespace

iUTF16StringStream::iUTF16StringStream(const std::u16string& inText) : mText(inText) {}

iUTF16StringStream& iUTF16StringStream::operator>>(std::int64_t& outValue) {
    ReadInteger(mText, mPosition, mFailed, outValue);
    return *this;
}

iUTF16StringStream& iUTF16StringStream::operator>>(std::int32_t& outValue) {
    ReadInteger(mText, mPosition, mFailed, outValue);
    return *this;
}

void AppendDecimal(std::u16string& ioText, std::int64_t inValue) {
    // Digits are produced from the magnitude as unsigned, so the lowest
    // int64 needs no special case.
    std::uint64_t magnitude = inValue < 0 ? 0 - static_cast<std::uint64_t>(inValue) : static_cast<std::uint64_t>(inValue);
    char16_t digits[20];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (inValue < 0) ioText.push_back(u'-');
    while (count > 0) ioText.push_back(digits[--count]);
}

oUTF16StringStream& oUTF16StringStream::operator<<(std::int32_t inValue) {
    AppendDecimal(mText, inValue);
    return *this;
}

oUTF16StringStream& oUTF16StringStream::operator<<(std::int64_t inValue) {
    AppendDecimal(mText, inValue);
    return *this;
}

oUTF16StringStream& oUTF16StringStream::operator<<(const std::u16string& inText) {
    mText += inText;
    return *this;
}

oUTF16StringStream& oUTF16StringStream::operator<<(char16_t inCharacter) {
    mText.push_back(inCharacter);
    return *this;
}

}  // namespace krocore
