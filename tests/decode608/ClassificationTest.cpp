// The pair classification against the classes written out independently, as
// boxes of pairs.
#include "decode608/PairClassification.h"

#include <gtest/gtest.h>

namespace krocaptioning {
namespace {

// The classes as disjoint boxes of parity-stripped pairs, written out from
// what each code is, both data channels spelled out (channel 2 sets 0x08 in
// the first byte). A pair in no box is no code.
struct ClassBox {
    PairClass mClass;
    int mFirstLow, mFirstHigh;
    int mSecondLow, mSecondHigh;
};

constexpr ClassBox kClassBoxes[] = {
    {PairClass::kBackgroundAttribute, 0x10, 0x10, 0x20, 0x2F},
    {PairClass::kBackgroundAttribute, 0x18, 0x18, 0x20, 0x2F},
    {PairClass::kMidRow, 0x11, 0x11, 0x20, 0x2F},
    {PairClass::kMidRow, 0x19, 0x19, 0x20, 0x2F},
    {PairClass::kSpecialCharacter, 0x11, 0x11, 0x30, 0x3F},
    {PairClass::kSpecialCharacter, 0x19, 0x19, 0x30, 0x3F},
    {PairClass::kExtendedCharacter, 0x12, 0x13, 0x20, 0x3F},
    {PairClass::kExtendedCharacter, 0x1A, 0x1B, 0x20, 0x3F},
    {PairClass::kMiscControl, 0x14, 0x15, 0x20, 0x2F},  // field 1 and field 2
    {PairClass::kMiscControl, 0x1C, 0x1D, 0x20, 0x2F},
    {PairClass::kTabOffset, 0x17, 0x17, 0x21, 0x23},
    {PairClass::kTabOffset, 0x1F, 0x1F, 0x21, 0x23},
    {PairClass::kIgnoredCode, 0x17, 0x17, 0x24, 0x2A},
    {PairClass::kIgnoredCode, 0x1F, 0x1F, 0x24, 0x2A},
    {PairClass::kTransparentOrBlack, 0x17, 0x17, 0x2D, 0x2F},
    {PairClass::kTransparentOrBlack, 0x1F, 0x1F, 0x2D, 0x2F},
    {PairClass::kPreambleAddress, 0x10, 0x1F, 0x40, 0x7F},
    {PairClass::kExtendedDataService, 0x01, 0x0F, 0x00, 0x7F},
    {PairClass::kCharacterPair, 0x00, 0x00, 0x00, 0x7F},  // a null, then a character
    {PairClass::kCharacterPair, 0x20, 0x7F, 0x00, 0x7F},
};

// The class of the one box holding the pair; fails when boxes overlap.
PairClass ExpectedClass(int b1, int b2) {
    PairClass expected = PairClass::kNone;
    int boxes = 0;
    for (const ClassBox& box : kClassBoxes) {
        if (b1 >= box.mFirstLow && b1 <= box.mFirstHigh && b2 >= box.mSecondLow && b2 <= box.mSecondHigh) {
            expected = box.mClass;
            ++boxes;
        }
    }
    EXPECT_LE(boxes, 1) << std::hex << "pair " << b1 << " " << b2 << " in more than one box";
    return expected;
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
