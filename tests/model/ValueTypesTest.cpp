/*
 * Pins the behaviour of three value types, CaptionColor, TextAttributes and CaptionPen, without
 * building a model. The colour tests compare a stored byte with the byte given out for it, first
 * on picked values and then over the 256 possible ones. The pen tests put a pen on a grid, move it
 * one step and compare position and limits, and a full walk there and back ties the steps
 * together. The tests share no state, and the loops put a name, value or index into the failure
 * message because one assertion serves many cases.
 */
#include <krocaptioning/CaptioningModel>

#include <gtest/gtest.h>

namespace krocaptioning {
namespace {

// In both bytes the low six bits are the colour levels; the top two are the opacity in the stored
// byte and the alpha in the expected one.
struct ColorCase {
    std::uint8_t mStored;
    std::uint8_t mExpected;
};

// Opacity 0 (solid) and 1 (flashing) become alpha 3, 2 (translucent) becomes 1 and 3 (transparent)
// becomes 0. So 0xB0, binary 10 110000, comes out as 01 110000, which is 0x70.
TEST(CaptionColorTest, GetColorRewritesOpacityAsAlpha) {
    const ColorCase cases[] = {
        {0x3F, 0xFF},  // solid white: opaque
        {0x00, 0xC0},  // solid black
        {0xC0, 0x00},  // transparent black: invisible
        {0x30, 0xF0},  // solid red
        {0x70, 0xF0},  // flashing red is drawn as solid
        {0xB0, 0x70},  // translucent red: alpha 1
        {0xF0, 0x30},  // transparent red
        {0x8C, 0x4C},  // translucent green
        {0x7F, 0xFF},  // flashing white
        {0xFF, 0x3F},  // transparent white keeps its levels
    };
    for (const ColorCase& c : cases) {
        EXPECT_EQ(CaptionColor(c.mStored).GetColor(), c.mExpected) << "stored 0x" << std::hex << int(c.mStored);
        // The raw byte has to stay readable, since GetColor loses the difference between solid and
        // flashing: 0x30 and 0x70 both give 0xF0.
        EXPECT_EQ(CaptionColor(c.mStored).GetRawColor(), c.mStored);
    }
}

TEST(CaptionColorTest, GetColorKeepsLevelsForEveryByte) {
    // The counter is an int because a std::uint8_t would go from 255 back to 0 and the loop would
    // not end.
    for (int value = 0; value < 256; ++value) {
        const CaptionColor color(static_cast<std::uint8_t>(value));
        EXPECT_EQ(color.GetColor() & 0x3F, value & 0x3F) << value;
        const int alpha = color.GetColor() >> 6;
        const int opacity = value >> 6;
        EXPECT_EQ(alpha, opacity <= 1 ? 3 : (opacity == 2 ? 1 : 0)) << value;
    }
}

TEST(CaptionColorTest, OpacityPredicatesAreExclusive) {
    for (int value = 0; value < 256; ++value) {
        const CaptionColor color(static_cast<std::uint8_t>(value));
        const int count = int(color.IsFlashing()) + int(color.IsTranslucent()) + int(color.IsTransparent());
        // Solid has no predicate in this sum, so bytes below 0x40 count 0 and the rest must count
        // exactly 1.
        EXPECT_EQ(count, (value >> 6) == 0 ? 0 : 1) << value;
    }
    EXPECT_TRUE(CaptionColor(0x40).IsFlashing());
    EXPECT_TRUE(CaptionColor(0x80).IsTranslucent());
    EXPECT_TRUE(CaptionColor(0xC0).IsTransparent());
}

TEST(CaptionColorTest, DefaultAndOrdering) {
    EXPECT_EQ(CaptionColor().GetRawColor(), 0x3F);
    // The opacity bits take part in the order, so 0x3F sorts before 0x40 although its levels are
    // higher.
    EXPECT_TRUE(CaptionColor(0x3F) < CaptionColor(0x40));
    EXPECT_FALSE(CaptionColor(0x40) < CaptionColor(0x3F));
    // Read as signed bytes, 0xC0 would be -64 and sort before 0x7F.
    EXPECT_TRUE(CaptionColor(0x7F) < CaptionColor(0xC0));  // unsigned compare
    CaptionColor color;
    color.SetColor(0xB3);
    EXPECT_EQ(color.GetRawColor(), 0xB3);
}

TEST(TextAttributesTest, DefaultsMatchTheDocumentedTable) {
    const TextAttributes attributes;
    EXPECT_EQ(attributes.GetForegroundColor().GetRawColor(), 0x3F);
    EXPECT_EQ(attributes.GetBackgroundColor().GetRawColor(), 0x00);
    EXPECT_EQ(attributes.GetForegroundEdgeColor().GetRawColor(), 0xC0);
    EXPECT_EQ(attributes.GetTextSize(), TextAttributes::kTextSize_Standard);
    EXPECT_EQ(attributes.GetTextOffset(), TextAttributes::kTextOffset_Normal);
    EXPECT_EQ(attributes.GetTextTag(), TextAttributes::kTextTag_Dialog);
    EXPECT_EQ(attributes.GetFontStyle(), TextAttributes::kFontStyle_Default);
    EXPECT_EQ(attributes.GetTextEdge(), TextAttributes::kTextEdge_None);
    EXPECT_FALSE(attributes.IsUnderlined());
    EXPECT_FALSE(attributes.IsItalic());
}

TEST(TextAttributesTest, EqualitySeesEveryField) {
    using Change = void (*)(TextAttributes&);
    // Each entry must set something other than the default, or the inequality below fails even
    // when the comparison is right; the edge colour can change to 0x00 because it starts at 0xC0.
    // A new attribute needs its own entry, or equality could overlook it unnoticed.
    const Change changes[] = {
        [](TextAttributes& a) { a.SetForegroundColor(0x30); },
        [](TextAttributes& a) { a.SetBackgroundColor(0x01); },
        [](TextAttributes& a) { a.SetForegroundEdgeColor(0x00); },
        [](TextAttributes& a) { a.SetTextSize(TextAttributes::kTextSize_Large); },
        [](TextAttributes& a) { a.SetTextOffset(TextAttributes::kTextOffset_Subscript); },
        [](TextAttributes& a) { a.SetTextTag(TextAttributes::kTextTag_SongLyrics); },
        [](TextAttributes& a) { a.SetFontStyle(TextAttributes::kFontStyle_Cursive); },
        [](TextAttributes& a) { a.SetTextEdge(TextAttributes::kTextEdge_Raised); },
        [](TextAttributes& a) { a.SetUnderlined(true); },
        [](TextAttributes& a) { a.SetItalic(true); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        TextAttributes changed;
        changes[i](changed);
        EXPECT_NE(changed, TextAttributes()) << "field " << i + 1;
        TextAttributes copy;
        // Assigned in a statement of its own so that the assignment operator runs; an initializer
        // would call the copy constructor.
        copy = changed;
        EXPECT_EQ(copy, changed) << "field " << i + 1;
    }
}

// A start position, the grid limits, one move and the position it must lead to. Positions count
// from 0, so the last of 42 columns is 41. mWrap is the argument passed to mMove.
struct PenCase {
    const char* mName;
    int mX, mY, mColumns, mRows;
    void (CaptionPen::*mMove)(bool);
    bool mWrap;
    int mExpectedX, mExpectedY;
};

TEST(CaptionPenTest, MovesWrapAndClamp) {
    // Wrapping in x carries into the row: 41,3 goes to 0,4, and the last cell 41,14 goes to 0,0.
    // Wrapping in y keeps the column: 7,14 goes to 7,0. Without wrap the pen stops at the edge,
    // and one already past it, at column 50 of 42, stays there instead of being pulled back.
    const PenCase cases[] = {
        {"inc x wrap, last cell", 41, 14, 42, 15, &CaptionPen::IncrementXPosition, true, 0, 0},
        {"inc x wrap, end of row", 41, 3, 42, 15, &CaptionPen::IncrementXPosition, true, 0, 4},
        {"inc x wrap, mid row", 5, 3, 42, 15, &CaptionPen::IncrementXPosition, true, 6, 3},
        {"inc x clamp at last column", 41, 3, 42, 15, &CaptionPen::IncrementXPosition, false, 41, 3},
        {"inc x clamp, mid row", 5, 3, 42, 15, &CaptionPen::IncrementXPosition, false, 6, 3},
        {"inc x clamp outside limits", 50, 3, 42, 15, &CaptionPen::IncrementXPosition, false, 50, 3},
        {"inc x wrap outside limits", 50, 3, 42, 15, &CaptionPen::IncrementXPosition, true, 0, 4},
        {"inc x wrap, small window", 31, 2, 32, 3, &CaptionPen::IncrementXPosition, true, 0, 0},
        {"dec x wrap, first cell", 0, 0, 42, 15, &CaptionPen::DecrementXPosition, true, 41, 14},
        {"dec x wrap, start of row", 0, 5, 42, 15, &CaptionPen::DecrementXPosition, true, 41, 4},
        {"dec x clamp at 0", 0, 5, 42, 15, &CaptionPen::DecrementXPosition, false, 0, 5},
        {"dec x clamp", 7, 5, 42, 15, &CaptionPen::DecrementXPosition, false, 6, 5},
        {"inc y wrap at last row", 7, 14, 42, 15, &CaptionPen::IncrementYPosition, true, 7, 0},
        {"inc y clamp at last row", 7, 14, 42, 15, &CaptionPen::IncrementYPosition, false, 7, 14},
        {"inc y clamp", 7, 3, 42, 4, &CaptionPen::IncrementYPosition, false, 7, 3},
        {"inc y wrap small window", 7, 3, 42, 4, &CaptionPen::IncrementYPosition, true, 7, 0},
        {"dec y wrap at row 0", 7, 0, 42, 15, &CaptionPen::DecrementYPosition, true, 7, 14},
        {"dec y clamp at row 0", 7, 0, 42, 15, &CaptionPen::DecrementYPosition, false, 7, 0},
        {"dec y clamp", 7, 9, 42, 15, &CaptionPen::DecrementYPosition, false, 7, 8},
    };
    for (const PenCase& c : cases) {
        CaptionPen pen;
        pen.SetMaxColumns(c.mColumns);
        pen.SetMaxRows(c.mRows);
        pen.SetXPosition(c.mX);
        pen.SetYPosition(c.mY);
        (pen.*c.mMove)(c.mWrap);
        EXPECT_EQ(pen.GetXPosition(), c.mExpectedX) << c.mName;
        EXPECT_EQ(pen.GetYPosition(), c.mExpectedY) << c.mName;
        EXPECT_EQ(pen.GetMaxColumns(), c.mColumns) << c.mName;
        EXPECT_EQ(pen.GetMaxRows(), c.mRows) << c.mName;
    }
}

TEST(CaptionPenTest, DefaultsAndLimitsNeverMoveThePen) {
    CaptionPen pen;
    EXPECT_EQ(pen.GetXPosition(), 0);
    EXPECT_EQ(pen.GetYPosition(), 0);
    EXPECT_EQ(pen.GetMaxColumns(), 42);
    EXPECT_EQ(pen.GetMaxRows(), 15);
    pen.SetXPosition(30);
    pen.SetYPosition(12);
    // The new limits leave the pen at 30,12, outside the 10 by 4 grid, so a move can start from
    // beyond the limits.
    pen.SetMaxColumns(10);
    pen.SetMaxRows(4);
    EXPECT_EQ(pen.GetXPosition(), 30);
    EXPECT_EQ(pen.GetYPosition(), 12);
    pen.ResetXPosition();
    EXPECT_EQ(pen.GetXPosition(), 0);
    EXPECT_EQ(pen.GetYPosition(), 12);
    pen.ResetYPosition();
    EXPECT_EQ(pen.GetYPosition(), 0);
}

TEST(CaptionPenTest, WrappingWalkVisitsEveryPlaceOnce) {
    CaptionPen pen;
    pen.SetMaxColumns(5);
    pen.SetMaxRows(3);
    for (int step = 1; step <= 15; ++step) {
        pen.IncrementXPosition(true);
        // y * 5 + x numbers the 15 places row by row. Step 5 leaves column 4 of row 0 for place 5,
        // and step 15 returns to place 0, where the walk back below has to start.
        EXPECT_EQ(pen.GetYPosition() * 5 + pen.GetXPosition(), step % 15) << step;
    }
    for (int step = 1; step <= 15; ++step) {
        pen.DecrementXPosition(true);
        // The first step back wraps from place 0 to place 14, and the fifteenth ends at 0 again.
        EXPECT_EQ(pen.GetYPosition() * 5 + pen.GetXPosition(), (15 - step) % 15) << step;
    }
}

}  // namespace
}  // namespace krocaptioning
