#include "decode608/CharacterSets.h"

namespace krocaptioning {
namespace {

struct BasicException {
    std::uint8_t mByte;
    char16_t mUnit;
};

// Bytes of the basic set that differ from ASCII, sorted by byte.
constexpr BasicException kBasicExceptions[] = {
    {0x2A, u'\u00E1'},  // latin small letter a with acute
    {0x5C, u'\u00E9'},  // latin small letter e with acute
    {0x5E, u'\u00ED'},  // latin small letter i with acute
    {0x5F, u'\u00F3'},  // latin small letter o with acute
    {0x60, u'\u00FA'},  // latin small letter u with acute
    {0x7B, u'\u00E7'},  // latin small letter c with cedilla
    {0x7C, u'\u00F7'},  // division sign
    {0x7D, u'\u00D1'},  // latin capital letter n with tilde
    {0x7E, u'\u00F1'},  // latin small letter n with tilde
    {0x7F, u'\u2588'},  // full block
};

constexpr bool BasicExceptionsSorted() {
    for (std::size_t i = 1; i < sizeof(kBasicExceptions) / sizeof(kBasicExceptions[0]); ++i) {
        if (kBasicExceptions[i - 1].mByte >= kBasicExceptions[i].mByte) {
            return false;
        }
    }
    return true;
}
static_assert(BasicExceptionsSorted(), "basic exceptions must be sorted by byte");

// Marks the transparent space in the special set.
constexpr char16_t kTransparentSpace = 0;

// Second bytes 0x30-0x3F of 0x11/0x19.
constexpr char16_t kSpecialCharacters[16] = {
    u'\u00AE',          // 0x30 registered sign
    u'\u00B0',          // 0x31 degree sign
    u'\u00BD',          // 0x32 vulgar fraction one half
    u'\u00BF',          // 0x33 inverted question mark
    u'\u2122',          // 0x34 trade mark sign
    u'\u00A2',          // 0x35 cent sign
    u'\u00A3',          // 0x36 pound sign
    u'\u266A',          // 0x37 eighth note
    u'\u00E0',          // 0x38 latin small letter a with grave
    kTransparentSpace,  // 0x39 transparent space
    u'\u00E8',          // 0x3A latin small letter e with grave
    u'\u00E2',          // 0x3B latin small letter a with circumflex
    u'\u00EA',          // 0x3C latin small letter e with circumflex
    u'\u00EE',          // 0x3D latin small letter i with circumflex
    u'\u00F4',          // 0x3E latin small letter o with circumflex
    u'\u00FB',          // 0x3F latin small letter u with circumflex
};

// Second bytes 0x20-0x3F of 0x12/0x1A: Spanish, French, miscellaneous.
constexpr char16_t kExtendedCharacters12[32] = {
    u'\u00C1',  // 0x20 latin capital letter a with acute
    u'\u00C9',  // 0x21 latin capital letter e with acute
    u'\u00D3',  // 0x22 latin capital letter o with acute
    u'\u00DA',  // 0x23 latin capital letter u with acute
    u'\u00DC',  // 0x24 latin capital letter u with diaeresis
    u'\u00FC',  // 0x25 latin small letter u with diaeresis
    u'\u2018',  // 0x26 left single quotation mark
    u'\u00A1',  // 0x27 inverted exclamation mark
    u'\u002A',  // 0x28 asterisk
    u'\u0027',  // 0x29 apostrophe
    u'\u2014',  // 0x2A em dash
    u'\u00A9',  // 0x2B copyright sign
    u'\u2120',  // 0x2C service mark
    u'\u2022',  // 0x2D bullet
    u'\u201C',  // 0x2E left double quotation mark
    u'\u201D',  // 0x2F right double quotation mark
    u'\u00C0',  // 0x30 latin capital letter a with grave
    u'\u00C2',  // 0x31 latin capital letter a with circumflex
    u'\u00C7',  // 0x32 latin capital letter c with cedilla
    u'\u00C8',  // 0x33 latin capital letter e with grave
    u'\u00CA',  // 0x34 latin capital letter e with circumflex
    u'\u00CB',  // 0x35 latin capital letter e with diaeresis
    u'\u00EB',  // 0x36 latin small letter e with diaeresis
    u'\u00CE',  // 0x37 latin capital letter i with circumflex
    u'\u00CF',  // 0x38 latin capital letter i with diaeresis
    u'\u00EF',  // 0x39 latin small letter i with diaeresis
    u'\u00D4',  // 0x3A latin capital letter o with circumflex
    u'\u00D9',  // 0x3B latin capital letter u with grave
    u'\u00F9',  // 0x3C latin small letter u with grave
    u'\u00DB',  // 0x3D latin capital letter u with circumflex
    u'\u00AB',  // 0x3E left-pointing double angle quotation mark
    u'\u00BB',  // 0x3F right-pointing double angle quotation mark
};

// Second bytes 0x20-0x3F of 0x13/0x1B: Portuguese, German, Danish.
constexpr char16_t kExtendedCharacters13[32] = {
    u'\u00C3',  // 0x20 latin capital letter a with tilde
    u'\u00E3',  // 0x21 latin small letter a with tilde
    u'\u00CD',  // 0x22 latin capital letter i with acute
    u'\u00CC',  // 0x23 latin capital letter i with grave
    u'\u00EC',  // 0x24 latin small letter i with grave
    u'\u00D2',  // 0x25 latin capital letter o with grave
    u'\u00F2',  // 0x26 latin small letter o with grave
    u'\u00D5',  // 0x27 latin capital letter o with tilde
    u'\u00F5',  // 0x28 latin small letter o with tilde
    u'\u007B',  // 0x29 left curly bracket
    u'\u007D',  // 0x2A right curly bracket
    u'\u005C',  // 0x2B reverse solidus
    u'\u005E',  // 0x2C circumflex accent
    u'\u005F',  // 0x2D low line
    u'\u007C',  // 0x2E vertical line
    u'\u007E',  // 0x2F tilde
    u'\u00C4',  // 0x30 latin capital letter a with diaeresis
    u'\u00E4',  // 0x31 latin small letter a with diaeresis
    u'\u00D6',  // 0x32 latin capital letter o with diaeresis
    u'\u00F6',  // 0x33 latin small letter o with diaeresis
    u'\u00DF',  // 0x34 latin small letter sharp s
    u'\u00A5',  // 0x35 yen sign
    u'\u00A4',  // 0x36 currency sign
    u'\u007C',  // 0x37 vertical line (the broken bar of the standard)
    u'\u00C5',  // 0x38 latin capital letter a with ring above
    u'\u00E5',  // 0x39 latin small letter a with ring above
    u'\u00D8',  // 0x3A latin capital letter o with stroke
    u'\u00F8',  // 0x3B latin small letter o with stroke
    u'\u2308',  // 0x3C left ceiling
    u'\u2309',  // 0x3D right ceiling
    u'\u230A',  // 0x3E left floor
    u'\u230B',  // 0x3F right floor
};

}  // namespace

char16_t Basic608Character(std::uint8_t inByte) {
    for (const BasicException& exception : kBasicExceptions) {
        if (exception.mByte == inByte) {
            return exception.mUnit;
        }
        if (exception.mByte > inByte) {
            break;
        }
    }
    return static_cast<char16_t>(inByte);
}

bool Special608Character(std::uint8_t inSecond, char16_t& outUnit) {
    if (inSecond < 0x30 || inSecond > 0x3F) {
        return false;
    }
    outUnit = kSpecialCharacters[inSecond - 0x30];
    return outUnit != kTransparentSpace;
}

char16_t Extended608Character(bool inSecondSet, std::uint8_t inSecond) {
    if (inSecond < 0x20 || inSecond > 0x3F) {
        return 0;
    }
    return inSecondSet ? kExtendedCharacters13[inSecond - 0x20] : kExtendedCharacters12[inSecond - 0x20];
}

}  // namespace krocaptioning
