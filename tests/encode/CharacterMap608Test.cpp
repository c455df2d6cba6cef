// The inverse character map: every character of the 608 sets finds a code
// that the decoder's sets read back as that character; others find their
// look-alike.
#include "decode608/CharacterSets.h"
#include "encode/CharacterMap608.h"

#include <gtest/gtest.h>

#include <string>

namespace krocaptioning {
namespace {

char16_t DecodedUnit(const Code608Character& inCode) {
    switch (inCode.mKind) {
        case Code608Character::kKind_Basic:
            return Basic608Character(inCode.mFirst);
        case Code608Character::kKind_Special: {
            char16_t unit = 0;
            return Special608Character(inCode.mSecond, unit) ? unit : 0;
        }
        case Code608Character::kKind_Extended:
            return Extended608Character(inCode.mFirst == 0x13, inCode.mSecond);
    }
    return 0;
}

TEST(CharacterMap608Test, EveryCharacterOfTheSetsFindsACodeThatReadsBack) {
    std::u16string units;
    for (int byte = 0x20; byte < 0x80; ++byte) units += Basic608Character(static_cast<std::uint8_t>(byte));
    for (int second = 0x30; second < 0x40; ++second) {
        char16_t unit = 0;
        if (Special608Character(static_cast<std::uint8_t>(second), unit)) units += unit;
    }
    for (int second = 0x20; second < 0x40; ++second) {
        units += Extended608Character(false, static_cast<std::uint8_t>(second));
        units += Extended608Character(true, static_cast<std::uint8_t>(second));
    }
    for (const char16_t unit : units) {
        Code608Character code;
        ASSERT_TRUE(Find608Character(unit, code)) << "U+" << std::hex << static_cast<int>(unit);
        EXPECT_EQ(DecodedUnit(code), unit) << "U+" << std::hex << static_cast<int>(unit);
        if (code.mKind == Code608Character::kKind_Extended) {
            // The fallback sent before it is a basic character.
            EXPECT_GE(code.mFallback, 0x20);
            EXPECT_LT(code.mFallback, 0x80);
        }
    }
}

TEST(CharacterMap608Test, TheBasicSetWinsOverTheOthers) {
    Code608Character code;
    ASSERT_TRUE(Find608Character(u'\'', code));  // also extended 0x12 0x29
    EXPECT_EQ(code.mKind, Code608Character::kKind_Basic);
    EXPECT_EQ(code.mFirst, 0x27);
    ASSERT_TRUE(Find608Character(u'\u00E9', code));  // e with acute: basic 0x5C
    EXPECT_EQ(code.mKind, Code608Character::kKind_Basic);
    EXPECT_EQ(code.mFirst, 0x5C);
}

TEST(CharacterMap608Test, ExtendedCharactersFollowTheirPlainLetter) {
    struct Case {
        char16_t mUnit;
        std::uint8_t mFirst, mSecond;
        char mFallback;
    };
    const Case cases[] = {
        {u'\u00C1', 0x12, 0x20, 'A'},  // A with acute
        {u'\u00FC', 0x12, 0x25, 'u'},  // u with diaeresis
        {u'\u201C', 0x12, 0x2E, '"'},  // left double quotation mark
        {u'\u00DF', 0x13, 0x34, 's'},  // sharp s
        {u'\u007B', 0x13, 0x29, '('},  // left curly bracket
    };
    for (const Case& c : cases) {
        Code608Character code;
        ASSERT_TRUE(Find608Character(c.mUnit, code));
        EXPECT_EQ(code.mKind, Code608Character::kKind_Extended);
        EXPECT_EQ(code.mFirst, c.mFirst);
        EXPECT_EQ(code.mSecond, c.mSecond);
        EXPECT_EQ(code.mFallback, static_cast<std::uint8_t>(c.mFallback));
    }
}

TEST(CharacterMap608Test, OtherCharactersBecomeALookAlikeOrASpace) {
    struct Case {
        char16_t mUnit;
        char mSent;
    };
    const Case cases[] = {
        {u'\u0101', 'a'},  // a with macron
        {u'\u0141', 'L'},  // L with stroke
        {u'\u2013', '-'},  // en dash
        {u'\u2019', '\''}, // right single quotation mark
        {u'\u2026', '.'},  // horizontal ellipsis
        {u'\u4E2D', ' '},  // a CJK ideograph
        {u'\u0009', ' '},  // a tab
    };
    for (const Case& c : cases) {
        Code608Character code;
        EXPECT_FALSE(Find608Character(c.mUnit, code));
        Find608Replacement(c.mUnit, code);
        EXPECT_EQ(code.mKind, Code608Character::kKind_Basic);
        EXPECT_EQ(code.mFirst, static_cast<std::uint8_t>(c.mSent)) << "U+" << std::hex << static_cast<int>(c.mUnit);
    }
}

}  // namespace
}  // namespace krocaptioning
