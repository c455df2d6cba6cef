// Text to 608 character codes: the decoder's character sets read the other
// way, and the look-alikes for characters 608 cannot show.
#pragma once

#include <cstdint>

namespace krocaptioning {

// How a character is sent on data channel 1 (channel 2 adds 0x08 to the
// first byte of a special or extended character). Parity is not set.
struct Code608Character {
    enum Kind : std::uint8_t {
        kKind_Basic = 0,     // one byte, mFirst
        kKind_Special = 1,   // 0x11 mSecond
        kKind_Extended = 2,  // mFallback, then mFirst (0x12 or 0x13) mSecond
    };
    Kind mKind = kKind_Basic;
    std::uint8_t mFirst = 0x20;
    std::uint8_t mSecond = 0;
    // Extended characters only: the basic character sent before the
    // extended one, shown by receivers without the extended sets.
    std::uint8_t mFallback = 0x20;
};

// The code of inUnit; false when 608 has none. A character of the basic set
// is always sent as such, then the special set, then the extended sets.
bool Find608Character(char16_t inUnit, Code608Character& outCode);

// The character of the basic set nearest in look to inUnit (a letter without
// its accent, straight quotes for curly ones, a hyphen for dashes); a space
// when there is none.
char16_t Get608BasicLookAlike(char16_t inUnit);

// What inUnit is sent as when 608 has no code for it: its look-alike when 608
// can show that, else a space. outCode gets its code.
void Find608Replacement(char16_t inUnit, Code608Character& outCode);

}  // namespace krocaptioning
