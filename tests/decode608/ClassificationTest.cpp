// The pair classification against the class list written out independently.
#include "decode608/PairClassification.h"

#include <gtest/gtest.h>

namespace krocaptioning {
namespace {

bool In(int inValue, int inLow, int inHigh) { return inValue >= inLow && inValue <= inHigh; }

// The rows in the order the decoder must try them, as conditions.
PairClass ExpectedClass(int b1, int b2) {
    const int folded = (b1 >= 0x10 && b1 <= 0x1F) ? (b1 & 0x17) : b1;  // channel bit 0x08 cleared
    if (folded == 0x11 && In(b2, 0x20, 0x2F)) return PairClass::kMidRow;
    if ((folded == 0x14 || folded == 0x15) && In(b2, 0x20, 0x2F)) return PairClass::kMiscControl;
    if (folded == 0x17 && In(b2, 0x21, 0x23)) return PairClass::kTabOffset;
    if (folded == 0x11 && In(b2, 0x30, 0x3F)) return PairClass::kSpecialCharacter;
    if (folded == 0x10 && In(b2, 0x20, 0x2F)) return PairClass::kBackgroundAttribute;
    if (folded == 0x17 && In(b2, 0x2D, 0x2F)) return PairClass::kTransparentOrBlack;
    if (folded == 0x17 && In(b2, 0x24, 0x2A)) return PairClass::kIgnoredCode;
    if ((folded == 0x12 || folded == 0x13) && In(b2, 0x20, 0x3F)) return PairClass::kExtendedCharacter;
    if (In(b1, 0x01, 0x0F)) return PairClass::kExtendedDataService;
    if (b1 == 0x00 || In(b1, 0x20, 0x7F)) return PairClass::kCharacterPair;
    if (In(b1, 0x10, 0x1F) && In(b2, 0x40, 0x7F)) return PairClass::kPreambleAddress;
    return PairClass::kNone;
}

TEST(PairClassification, EveryParityStrippedPairLandsInItsClass) {
    int counts[static_cast<int>(PairClass::kCount)] = {};
    for (int b1 = 0; b1 < 0x80; ++b1) {
        for (int b2 = 0; b2 < 0x80; ++b2) {
            const PairClass got = Classify608Pair(static_cast<std::uint8_t>(b1), static_cast<std::uint8_t>(b2));
            ASSERT_EQ(static_cast<int>(got), static_cast<int>(ExpectedClass(b1, b2)))
                << std::hex << "pair " << b1 << " " << b2;
            ASSERT_EQ(static_cast<int>(k608PairClasses.Get(static_cast<std::uint8_t>(b1 | 0x80), static_cast<std::uint8_t>(b2))),
                      static_cast<int>(got)) << "lookup table";
            ++counts[static_cast<int>(got)];
        }
    }
    for (int c = 0; c < static_cast<int>(PairClass::kCount); ++c) {
        EXPECT_GT(counts[c], 0) << "class " << c << " is never reached";
    }
}

TEST(PairClassification, CasesThatLookAlike) {
    struct Case {
        std::uint8_t mFirst, mSecond;
        PairClass mClass;
    };
    const Case cases[] = {
        {0x20, 0x21, PairClass::kCharacterPair},         // space and "!", not a tab offset
        {0x18, 0x21, PairClass::kBackgroundAttribute},   // channel 2 background, not a tab offset
        {0x18, 0x40, PairClass::kPreambleAddress},       // channel 2, row 11
        {0x17, 0x24, PairClass::kIgnoredCode},
        {0x10, 0x30, PairClass::kNone},                  // no such code
        {0x05, 0x03, PairClass::kExtendedDataService},
        {0x00, 0x41, PairClass::kCharacterPair},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(Classify608Pair(c.mFirst, c.mSecond)), static_cast<int>(c.mClass))
            << std::hex << int(c.mFirst) << " " << int(c.mSecond);
    }
}

}  // namespace
}  // namespace krocaptioning
