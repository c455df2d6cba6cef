// Get608PairKind: the public kind of a 608 pair, parity bits ignored.
#include <krocaptioning/Caption608>

#include <gtest/gtest.h>

namespace {

using namespace krocaptioning;

struct KindCase {
    std::uint8_t mFirst;
    std::uint8_t mSecond;
    Caption608PairKind mKind;
};

// Pairs as sent (with parity bits where they have them) and their kinds;
// both data channels where the kind has two.
constexpr KindCase kCases[] = {
    {0x80, 0x80, k608PairKind_Padding},
    {0x00, 0x00, k608PairKind_Padding},
    {0xC8, 0x49, k608PairKind_Characters},           // "HI"
    {0x00, 0x41, k608PairKind_Characters},           // a character after a null byte
    {0x91, 0x37, k608PairKind_SpecialCharacter},     // 0x11 0x37, with parity
    {0x19, 0x30, k608PairKind_SpecialCharacter},
    {0x12, 0x20, k608PairKind_ExtendedCharacter},
    {0x1B, 0x3F, k608PairKind_ExtendedCharacter},
    {0x11, 0x2E, k608PairKind_MidRow},
    {0x19, 0x20, k608PairKind_MidRow},
    {0x10, 0x20, k608PairKind_BackgroundAttribute},
    {0x18, 0x2F, k608PairKind_BackgroundAttribute},
    {0x97, 0xA1, k608PairKind_TabOffset},            // 0x17 0x21, with parity
    {0x1F, 0x23, k608PairKind_TabOffset},
    {0x17, 0x2D, k608PairKind_TransparentOrBlack},
    {0x1F, 0x2F, k608PairKind_TransparentOrBlack},
    {0x94, 0x20, k608PairKind_MiscControl},          // resume caption loading
    {0x15, 0x2F, k608PairKind_MiscControl},
    {0x1C, 0x2C, k608PairKind_MiscControl},
    {0x1D, 0x2A, k608PairKind_MiscControl},
    {0x14, 0x70, k608PairKind_PreambleAddress},
    {0x1F, 0x40, k608PairKind_PreambleAddress},
    {0x10, 0x7F, k608PairKind_PreambleAddress},
    {0x01, 0x03, k608PairKind_ExtendedDataService},
    {0x0F, 0x00, k608PairKind_ExtendedDataService},
    {0x17, 0x24, k608PairKind_Other},                // a code without effect
    {0x14, 0x30, k608PairKind_Other},                // no known code
    {0x13, 0x10, k608PairKind_Other},
};

TEST(Get608PairKind, EveryKindAndItsLookAlikes) {
    for (const KindCase& row : kCases) {
        SCOPED_TRACE(::testing::Message() << std::hex << int(row.mFirst) << " " << int(row.mSecond));
        EXPECT_EQ(Get608PairKind(row.mFirst, row.mSecond), row.mKind);
    }
}

TEST(Get608PairKind, ParityBitsChangeNothing) {
    for (int first = 0; first < 0x80; ++first) {
        for (int second = 0; second < 0x80; ++second) {
            const auto b1 = static_cast<std::uint8_t>(first);
            const auto b2 = static_cast<std::uint8_t>(second);
            const Caption608PairKind kind = Get608PairKind(b1, b2);
            ASSERT_EQ(Get608PairKind(static_cast<std::uint8_t>(b1 | 0x80), b2), kind) << first << " " << second;
            ASSERT_EQ(Get608PairKind(b1, static_cast<std::uint8_t>(b2 | 0x80)), kind) << first << " " << second;
        }
    }
}

}  // namespace
