// Plain hex read straight from the bytes of a file line, for readers that
// never make a text of them; SCC words checked and decoded in one pass; and
// the compressed hex of MCC files.
#pragma once

#include <krocaptioning/CaptioningData>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace krocaptioning {

// The value of a hex digit (0-9, a-f, A-F) by its code, below 0x80; 0xFF for
// every other character.
constexpr std::uint8_t kNotHexDigit = 0xFF;
constexpr std::array<std::uint8_t, 0x80> MakeHexDigitValues() {
    std::array<std::uint8_t, 0x80> values{};
    for (std::size_t c = 0; c < values.size(); ++c) {
        values[c] = kNotHexDigit;
        if (c >= '0' && c <= '9') values[c] = static_cast<std::uint8_t>(c - '0');
        if (c >= 'a' && c <= 'f') values[c] = static_cast<std::uint8_t>(c - 'a' + 10);
        if (c >= 'A' && c <= 'F') values[c] = static_cast<std::uint8_t>(c - 'A' + 10);
    }
    return values;
}
inline constexpr std::array<std::uint8_t, 0x80> kHexDigitValues = MakeHexDigitValues();

// The value of one code unit as a hex digit, or kNotHexDigit.
template <class Char>
std::uint8_t HexDigitValue(Char inUnit) {
    const auto unit = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Char>>(inUnit));
    return unit < kHexDigitValues.size() ? kHexDigitValues[unit] : kNotHexDigit;
}

// An SCC word: exactly four hex digits in either case, the byte pair they
// spell, validated as it is read (one pass over the digits). False, with
// outBytes unchanged, for any other text.
template <class Char>
bool ReadSCCWord(std::basic_string_view<Char> inWord, std::uint8_t (&outBytes)[2]) {
    if (inWord.size() != 4) return false;
    const std::uint8_t d0 = HexDigitValue(inWord[0]);
    const std::uint8_t d1 = HexDigitValue(inWord[1]);
    const std::uint8_t d2 = HexDigitValue(inWord[2]);
    const std::uint8_t d3 = HexDigitValue(inWord[3]);
    // Digit values fit in four bits; kNotHexDigit does not.
    if (((d0 | d1 | d2 | d3) & 0xF0) != 0) return false;
    outBytes[0] = static_cast<std::uint8_t>(d0 << 4 | d1);
    outBytes[1] = static_cast<std::uint8_t>(d2 << 4 | d3);
    return true;
}

// The compressed hex of MCC files: that of EncodeCompressedHex and
// DecodeCompressedHex (a track text's), except that U stands for the four
// bytes E1 00 00 00, as MCC files define it, not for E1 00 00.
void EncodeMCCHex(const BinaryData& inBytes, std::u16string& ioText);
void DecodeMCCHex(const std::u16string& inText, BinaryData& ioBytes);
// EncodeMCCHex appended to a text of bytes, as MCC files are written.
void AppendMCCHex(const BinaryData& inBytes, std::string& ioText);

}  // namespace krocaptioning
