// Preamble address codes, mid-row codes, attribute codes and tab offsets.
#include "support/Decoding.h"
#include "support/ModelDump.h"

#include <gtest/gtest.h>

namespace krocaptioning {
namespace {

using namespace kro_test;

// Short code sequences are decoded on a fresh model, then the row text and the attributes of
// single cells are read back. The sequences open with kRDC, whose text lands directly in the
// window that is read, so no kEOC is needed before looking. Look bundles the four attributes under
// test; LookOf fills one from a cell and ExpectLook compares it with the expected one. Pac counts
// rows from 1, while RowText and CellAt count from 0.
struct Look {
    // Colours are raw bytes with two bits each for red, green and blue from 0x30 down to 0x03, and
    // opacity in the top two bits. 0x3C is red plus green, which is yellow.
    std::uint8_t mForeground;
    std::uint8_t mBackground;
    bool mItalic;
    bool mUnderline;
};

// The cell is dereferenced unchecked, so callers must rule out null first, as ExpectLook does. The
// braces fill Look in member order, foreground before background.
Look LookOf(const CaptioningModelCellPtr& inCell) {
    const TextAttributes attributes = inCell->GetTextAttributes();
    return {attributes.GetForegroundColor().GetRawColor(), attributes.GetBackgroundColor().GetRawColor(),
            attributes.IsItalic(), attributes.IsUnderlined()};
}

void ExpectLook(const CaptioningModelCellPtr& inCell, const Look& inLook, const std::string& inWhat) {
    // A missing cell ends only this helper, not the calling test, so the remaining cases still
    // run. ASSERT_TRUE needs a function that returns void, which is why the result is not handed
    // back.
    ASSERT_TRUE(inCell) << inWhat;
    const Look look = LookOf(inCell);
    // The casts make a failure print plain numbers, since std::uint8_t is a character type.
    EXPECT_EQ(int(look.mForeground), int(inLook.mForeground)) << inWhat;
    EXPECT_EQ(int(look.mBackground), int(inLook.mBackground)) << inWhat;
    EXPECT_EQ(look.mItalic, inLook.mItalic) << inWhat;
    EXPECT_EQ(look.mUnderline, inLook.mUnderline) << inWhat;
}

// The first byte picks a pair of rows and bit 0x20 of the second picks the row within it: 0x15
// 0x40 is row 5 and 0x15 0x60 is row 6. 0x10 stands for row 11 alone, so both halves give the same
// row.
TEST(PreambleAddress, RowsOfEveryFirstByteAndBothHalves) {
    struct Case {
        std::uint8_t mFirst;
        int mRowLow;
        int mRowHigh;
    };
    const Case cases[] = {{0x11, 1, 2},  {0x12, 3, 4},   {0x15, 5, 6},   {0x16, 7, 8},
                          {0x17, 9, 10}, {0x10, 11, 11}, {0x13, 12, 13}, {0x14, 14, 15}};
    for (const Case& c : cases) {
        for (int channel : {1, 2}) {
            // Bit 0x08 of the first byte selects channel 2, so 0x11 becomes 0x19 for the same
            // rows.
            const std::uint8_t first = c.mFirst | (channel == 2 ? 0x08 : 0);
            const auto stream = channel == 2 ? DecodeStream::kDecode608Stream_CC2 : DecodeStream::kDecode608Stream_CC1;
            const std::int32_t window = channel == 2 ? 2 : 0;
            for (std::uint8_t second : {std::uint8_t(0x40), std::uint8_t(0x60)}) {
                const int row = second == 0x40 ? c.mRowLow : c.mRowHigh;
                const CaptioningModelPtr model = Decode(Pairs().Code(Misc(kRDC, channel)).Code(first, second).Text("x"), stream);
                EXPECT_EQ(RowText(model, window, row - 1), "x") << std::hex << int(first) << " " << int(second);
            }
        }
    }
}

TEST(PreambleAddress, ColoursItalicsUnderlineAndIndents) {
    struct Case {
        // Bit 0 is underline. From 0x50 to 0x5F, and again from 0x70, the code is an indent of
        // four columns per step: 0x54 gives (0x54 & 0x0E) * 2 = 8, and 0x5E gives 28. Indents also
        // set the colour back to white.
        std::uint8_t mSecond;
        int mColumn;
        Look mLook;
    };
    const Case cases[] = {
        {0x40, 0, {0x3F, 0x00, false, false}}, {0x41, 0, {0x3F, 0x00, false, true}},
        {0x42, 0, {0x0C, 0x00, false, false}}, {0x45, 0, {0x03, 0x00, false, true}},
        {0x46, 0, {0x0F, 0x00, false, false}}, {0x48, 0, {0x30, 0x00, false, false}},
        {0x4B, 0, {0x3C, 0x00, false, true}},  {0x4C, 0, {0x33, 0x00, false, false}},
        {0x4E, 0, {0x3F, 0x00, true, false}},  {0x4F, 0, {0x3F, 0x00, true, true}},
        {0x6E, 0, {0x3F, 0x00, true, false}},  // upper half folded onto 0x4E
        {0x54, 8, {0x3F, 0x00, false, false}}, {0x55, 8, {0x3F, 0x00, false, true}},
        {0x5E, 28, {0x3F, 0x00, false, false}}, {0x7F, 28, {0x3F, 0x00, false, true}},
    };
    for (const Case& c : cases) {
        // Start from red italics so that every PAC visibly resets what it must.
        const Pairs pairs = Pairs().Code(Misc(kRDC)).Code(Pac(1, 0x08)).Code(0x11, 0x2E).Code(0x11, c.mSecond).Text("x");
        const CaptioningModelPtr model = Decode(pairs);
        // With first byte 0x11 the upper half means row 2, which is index 1; this applies to 0x6E
        // and 0x7F. The mid-row code before the PAC left a space in column 0 of row 1, so an "x"
        // expected at column 0 there also shows the pen returning.
        const int row = c.mSecond >= 0x60 ? 1 : 0;
        ExpectLook(CellAt(model, 0, row, c.mColumn), c.mLook, "PAC " + std::to_string(c.mSecond));
    }
}

// A mid-row code takes up one cell, and its style covers that cell as well as the text that
// follows, so columns 1 and 2 are both checked.
TEST(MidRow, StylesAndOneSpace) {
    struct Case {
        std::uint8_t mSecond;
        Look mLook;
    };
    // After a red PAC: colour codes change the colour, italics keep it.
    const Case cases[] = {
        {0x20, {0x3F, 0x00, false, false}}, {0x23, {0x0C, 0x00, false, true}}, {0x24, {0x03, 0x00, false, false}},
        {0x27, {0x0F, 0x00, false, true}},  {0x28, {0x30, 0x00, false, false}}, {0x2A, {0x3C, 0x00, false, false}},
        {0x2D, {0x33, 0x00, false, true}},  {0x2E, {0x30, 0x00, true, false}},  {0x2F, {0x30, 0x00, true, true}},
    };
    for (const Case& c : cases) {
        // 0x09 is red with underline. The 0x2E row expects red without underline, so italics keep
        // the colour while underline comes from the mid-row code's own low bit.
        const Pairs pairs = Pairs().Code(Misc(kRDC)).Code(Pac(1, 0x09)).Text("a").Code(0x11, c.mSecond).Text("b");
        const CaptioningModelPtr model = Decode(pairs);
        EXPECT_EQ(RowText(model, 0, 0), "a b");
        ExpectLook(CellAt(model, 0, 0, 1), c.mLook, "space of mid-row " + std::to_string(c.mSecond));
        ExpectLook(CellAt(model, 0, 0, 2), c.mLook, "text after mid-row " + std::to_string(c.mSecond));
    }
    // A channel-2 mid-row code is not ours, and the text after it is channel 2's.
    EXPECT_EQ(RowText(Decode(Pairs().Code(Misc(kRDC)).Code(Pac(1)).Text("a").Code(0x19, 0x20).Text("b")), 0, 0), "a");
}

// For first byte 0x10 an odd second byte adds 0x80 to the background: 0x24 would be the opaque
// form of 0x25, whose 0x83 is blue, 0x03, with that bit set. The 0x17 codes cover a transparent
// background, 0xC0, and black foreground without and with underline.
TEST(Attributes, ReplaceThePrecedingSpace) {
    struct Case {
        Pair mCode;
        Look mLook;
    };
    const Case cases[] = {
        {{0x10, 0x20}, {0x3F, 0x3F, false, false}}, {{0x10, 0x21}, {0x3F, 0xBF, false, false}},
        {{0x10, 0x22}, {0x3F, 0x0C, false, false}}, {{0x10, 0x25}, {0x3F, 0x83, false, false}},
        {{0x10, 0x26}, {0x3F, 0x0F, false, false}}, {{0x10, 0x29}, {0x3F, 0xB0, false, false}},
        {{0x10, 0x2A}, {0x3F, 0x3C, false, false}}, {{0x10, 0x2D}, {0x3F, 0xB3, false, false}},
        {{0x10, 0x2E}, {0x3F, 0x00, false, false}}, {{0x10, 0x2F}, {0x3F, 0x80, false, false}},
        {{0x17, 0x2D}, {0x3F, 0xC0, false, false}}, {{0x17, 0x2E}, {0x00, 0x00, false, false}},
        {{0x17, 0x2F}, {0x00, 0x00, false, true}},
    };
    for (const Case& c : cases) {
        // The code backs over the space after "a" and writes its own space in the new style.
        // Without that step the row would read "a", two spaces, "b".
        const Pairs pairs = Pairs().Code(Misc(kRDC)).Code(Pac(1)).Text("a ").Code(c.mCode).Text("b");
        const CaptioningModelPtr model = Decode(pairs);
        EXPECT_EQ(RowText(model, 0, 0), "a b") << std::hex << int(c.mCode.mSecond);
        ExpectLook(CellAt(model, 0, 0, 1), c.mLook, "attribute space");
        ExpectLook(CellAt(model, 0, 0, 2), c.mLook, "text after");
        // Channel 2's form does nothing on channel 1 (no backspace over the
        // space), and the text after it is channel 2's.
        const Pair other{static_cast<std::uint8_t>(c.mCode.mFirst | 0x08), c.mCode.mSecond};
        const CaptioningModelPtr otherModel =
            Decode(Pairs().Code(Misc(kRDC)).Code(Pac(1)).Text("a ").Code(other).Text("b"));
        // RowText leaves off the trailing space, so the text alone cannot show that column 1
        // survived; the cell is checked directly below.
        EXPECT_EQ(RowText(otherModel, 0, 0), "a");
        ASSERT_TRUE(CellAt(otherModel, 0, 0, 1));
        ExpectLook(CellAt(otherModel, 0, 0, 1), {0x3F, 0x00, false, false}, "space before channel 2's code");
        EXPECT_FALSE(CellAt(otherModel, 0, 0, 2));
    }
    // A PAC changes no background.
    const CaptioningModelPtr model = Decode(Pairs().Code(Misc(kRDC)).Code(Pac(1)).Text(" ").Code(0x10, 0x22).Code(Pac(2, 0x0A)).Text("c"));
    // Yellow comes from the PAC's 0x0A, while the green background, 0x0C, carries over from the
    // attribute code on the row above.
    ExpectLook(CellAt(model, 0, 1, 0), {0x3C, 0x0C, false, false}, "after PAC");
}

TEST(TabOffset, MovesOneToThreeColumns) {
    for (std::uint8_t second : {std::uint8_t(0x21), std::uint8_t(0x22), std::uint8_t(0x23), std::uint8_t(0x24)}) {
        const CaptioningModelPtr model = Decode(Pairs().Code(Misc(kRDC)).Code(Pac(1)).Text("a").Code(0x17, second).Text("b"));
        // The skipped columns read as spaces: 0x23 moves three, giving "a", three spaces, "b".
        // 0x24 is the first value past the range and must leave "ab".
        const int gap = second == 0x24 ? 0 : second - 0x20;  // 0x17 0x24 is consumed without effect
        EXPECT_EQ(RowText(model, 0, 0), "a" + std::string(gap, ' ') + "b") << std::hex << int(second);
    }
    // The channel-2 tab offset is not ours, and the text after it is channel 2's.
    EXPECT_EQ(RowText(Decode(Pairs().Code(Misc(kRDC)).Code(Pac(1)).Text("a").Code(0x1F, 0x23).Text("b")), 0, 0), "a");
}

}  // namespace
}  // namespace krocaptioning
