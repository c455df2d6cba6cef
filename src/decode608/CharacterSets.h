// The 608 character sets as code units: the basic set (with its ten
// exceptions to plain ASCII), the special characters (0x11/0x19 0x30-0x3F)
// and the two extended sets (0x12/0x1A and 0x13/0x1B, 0x20-0x3F).
#pragma once

#include <cstdint>

namespace krocaptioning {

// The code unit of a basic character byte (0x00-0x7F): the byte's own value
// except for the ten accented letters and signs of the 608 basic set.
char16_t Basic608Character(std::uint8_t inByte);

// Special character for second byte 0x30-0x3F. False for 0x39, the
// transparent space, which is written as a space with transparent colours;
// also false for a byte outside the range.
bool Special608Character(std::uint8_t inSecond, char16_t& outUnit);

// Extended character of the set of first byte 0x12 (inSecondSet false) or
// 0x13 (inSecondSet true) for second byte 0x20-0x3F; 0 outside that range.
char16_t Extended608Character(bool inSecondSet, std::uint8_t inSecond);

}  // namespace krocaptioning
