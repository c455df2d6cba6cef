/*
 * Checks how CaptioningModelEditor turns characters and control calls into cells of the current
 * window and movements of the pen. Tests place the pen, call the editor and compare the window's
 * text and the pen with expected values. WindowText gives one string per existing row: a dot
 * stands for an empty slot before a later cell, an emptied row gives an empty string, and a row
 * that was never created is absent. The pen, the window's limits and the fixed slots are separate
 * things, so a pen position the window allows can still lie where no cell can be stored.
 */
#include <krocaptioning/CaptioningModelEditor>

#include "support/ModelDump.h"
#include "support/ModelEdits.h"

#include <gtest/gtest.h>

#include <string>

namespace krocaptioning {
namespace {

using namespace kro_test;
using Rows = std::map<int, std::string>;

void Write(CaptioningModelEditor& ioEditor, const std::string& inText) {
    for (char c : inText) ioEditor.SetCharacter(static_cast<char16_t>(c));
}

TEST(EditorTextTest, SetCharacterUsesCurrentAttributesAndReusesCells) {
    EditedWindow edited;
    edited.SetPen(3, 7);
    edited.mEditor.GetTextAttributes().SetUnderlined(true);
    edited.mEditor.SetForegroundColor(0x0C);
    edited.mEditor.SetCharacter(u'A');
    const auto cell = edited.mWindow->GetRow(7)->GetCell(3);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->GetCharacter(), u'A');
    EXPECT_TRUE(cell->GetTextAttributes().IsUnderlined());
    EXPECT_EQ(cell->GetTextAttributes().GetForegroundColor().GetRawColor(), 0x0C);
    EXPECT_EQ(edited.mEditor.GetPenXLocation(), 4);

    // The attributes were copied, not referenced.
    edited.mEditor.GetTextAttributes().SetUnderlined(false);
    EXPECT_TRUE(cell->GetTextAttributes().IsUnderlined());

    // Back on the same place, the second character must go into the cell object that is already
    // there; the handle taken earlier has to see the new character and attributes.
    edited.SetPen(3, 7);
    edited.mEditor.SetCharacter(u'B');
    EXPECT_EQ(edited.mWindow->GetRow(7)->GetCell(3), cell);
    EXPECT_EQ(cell->GetCharacter(), u'B');
    EXPECT_FALSE(cell->GetTextAttributes().IsUnderlined());
}

TEST(EditorTextTest, ThirtyTwoColumnWindowOverwritesItsLastColumn) {
    EditedWindow edited;
    edited.mWindow->SetColumnCount(32);
    std::string text;
    // Indices 0 to 30 fill columns 0 to 30. Indices 31 to 39 all land in column 31, where the last
    // one stays: 39 % 26 is 13, an N.
    for (int i = 0; i < 40; ++i) text += static_cast<char>('A' + i % 26);
    Write(edited.mEditor, text);
    EXPECT_EQ(WindowText(edited.mWindow), (Rows{{0, text.substr(0, 31) + text[39]}}));
    EXPECT_EQ(edited.mEditor.GetPenXLocation(), 31);
    EXPECT_EQ(edited.mEditor.GetPenYLocation(), 0);
}

TEST(EditorTextTest, RightToLeftWritesBackwards) {
    EditedWindow edited;
    // Set on the window itself, because the editor's own SetPrintDirection would clear the text
    // and send the pen home.
    edited.mWindow->SetPrintDirection(kPrintDirection_RightToLeft);
    edited.SetPen(5, 1);
    Write(edited.mEditor, "abc");
    // The a goes to column 5, b to 4 and c to 3, which leaves the pen on 2.
    EXPECT_EQ(WindowText(edited.mWindow), (Rows{{1, "...cba"}}));
    EXPECT_EQ(edited.mEditor.GetPenXLocation(), 2);
}

TEST(EditorTextTest, UnfittingScrollDirectionWritesWithoutMoving) {
    EditedWindow edited;
    // Printing is still left to right, and scrolling along the same axis does not fit it. The pen
    // then stays put, so y overwrites x.
    edited.mWindow->SetScrollDirection(kScrollDirection_LeftToRight);
    Write(edited.mEditor, "xy");
    EXPECT_EQ(WindowText(edited.mWindow), (Rows{{0, "y"}}));
    EXPECT_EQ(edited.mEditor.GetPenXLocation(), 0);
}

TEST(EditorTextTest, TransparentSpaceIgnoresCurrentAttributes) {
    EditedWindow edited;
    edited.mEditor.GetTextAttributes().SetItalic(true);
    edited.mEditor.GetTextAttributes().SetTextSize(TextAttributes::kTextSize_Large);
    edited.mEditor.SetTransparentSpace();
    const auto cell = edited.mWindow->GetRow(0)->GetCell(0);
    ASSERT_TRUE(cell);
    // Built from defaults with only the three colours set, so the italic and the large size chosen
    // above must not reach the cell. The pen still advances as for any character.
    TextAttributes expected;
    expected.SetForegroundColor(0xC0);
    expected.SetBackgroundColor(0xC0);
    expected.SetForegroundEdgeColor(0xC0);
    EXPECT_EQ(cell->GetCharacter(), u' ');
    EXPECT_EQ(cell->GetTextAttributes(), expected);
    EXPECT_EQ(edited.mEditor.GetPenXLocation(), 1);
}

TEST(EditorTextTest, BackSpaceAndDeleteToEndOfRow) {
    EditedWindow edited;
    PutText(edited.mWindow, 0, "abcdef");
    edited.SetPen(3, 0);
    // The pen first steps back from 3 to 2, then the cell there is deleted, so c goes and d stays.
    edited.mEditor.BackSpace();
    EXPECT_EQ(WindowText(edited.mWindow), (Rows{{0, "ab.def"}}));
    EXPECT_EQ(edited.mEditor.GetPenXLocation(), 2);

    edited.SetPen(0, 0);
    edited.mEditor.BackSpace();  // at column 0: deletes that cell, pen stays
    EXPECT_EQ(WindowText(edited.mWindow), (Rows{{0, ".b.def"}}));
    EXPECT_EQ(edited.mEditor.GetPenXLocation(), 0);

    edited.mEditor.BackSpace();  // on a row slot without a row nothing is created
    edited.SetPen(4, 9);
    // Row 9 does not exist. Had BackSpace created it, it would appear in the map as an empty
    // string.
    edited.mEditor.BackSpace();
    EXPECT_EQ(WindowText(edited.mWindow), (Rows{{0, ".b.def"}}));

    // Deletes up to the last cell slot, past a 32-column window's limit.
    edited.mWindow->SetColumnCount(32);
    // PutText fills slots 0 to 41 without regard to the 32 columns, so the deletion from column 4
    // has to reach cells that the pen could not get to by writing.
    PutText(edited.mWindow, 1, std::string(42, 'x'));
    edited.SetPen(4, 1);
    edited.mEditor.DeleteToEndOfRow();
    EXPECT_EQ(WindowText(edited.mWindow), (Rows{{0, ".b.def"}, {1, "xxxx"}}));
    EXPECT_EQ(edited.mEditor.GetPenXLocation(), 4);

    edited.SetPen(-3, 0);  // left of the grid: the whole row goes
    edited.mEditor.DeleteToEndOfRow();
    EXPECT_EQ(WindowText(edited.mWindow), (Rows{{0, ""}, {1, "xxxx"}}));
}

TEST(EditorTextTest, FormFeedAndHorizontalCarriageReturn) {
    EditedWindow edited;
    PutText(edited.mWindow, 1, "one");
    PutText(edited.mWindow, 2, "two");
    edited.SetPen(3, 2);
    // Only the pen's own row loses its cells, and the pen returns to column 0 without changing
    // rows. FormFeed below empties every row and homes the pen in both directions.
    edited.mEditor.HorizontalCarriageReturn();
    EXPECT_EQ(WindowText(edited.mWindow), (Rows{{1, "one"}, {2, ""}}));
    EXPECT_EQ(edited.mEditor.GetPenXLocation(), 0);
    EXPECT_EQ(edited.mEditor.GetPenYLocation(), 2);

    edited.SetPen(3, 2);
    edited.mEditor.FormFeed();
    EXPECT_EQ(WindowText(edited.mWindow), (Rows{{1, ""}, {2, ""}}));
    EXPECT_EQ(edited.mEditor.GetPenXLocation(), 0);
    EXPECT_EQ(edited.mEditor.GetPenYLocation(), 0);
}

// One carriage return: the style, the row count and the pen before it, then the rows and the pen
// expected after it.
struct CarriageReturnCase {
    const char* mName;
    PaintingStyle mStyle;
    int mRowCount;
    int mX, mY;
    Rows mExpected;  // text rows "A" to "D" stand in slots 11 to 14 before
    int mExpectedX, mExpectedY;
};

TEST(EditorCarriageReturnTest, EveryPaintingStyle) {
    const Rows untouched{{11, "A"}, {12, "B"}, {13, "C"}, {14, "D"}};
    const CarriageReturnCase cases[] = {
        {"default, last row scrolls", kPaintingStyle_Default, 15, 20, 14, {{10, "A"}, {11, "B"}, {12, "C"}, {13, "D"}}, 0, 14},
        {"default, short window's last row scrolls", kPaintingStyle_Default, 3, 5, 2,
         {{10, "A"}, {11, "B"}, {12, "C"}, {13, "D"}}, 0, 2},
        {"default, next row", kPaintingStyle_Default, 3, 5, 1, untouched, 0, 2},
        {"roll-up 2 at row 14", kPaintingStyle_RollUp2, 15, 20, 14, {{13, "D"}}, 0, 14},
        {"roll-up 3 at row 14", kPaintingStyle_RollUp3, 15, 20, 14, {{12, "C"}, {13, "D"}}, 0, 14},
        {"roll-up 4 at row 14", kPaintingStyle_RollUp4, 15, 20, 14, {{11, "B"}, {12, "C"}, {13, "D"}}, 0, 14},
        {"roll-up 3 at row 13", kPaintingStyle_RollUp3, 15, 20, 13, {{11, "B"}, {12, "C"}}, 0, 13},
        {"roll-up with the pen below the grid", kPaintingStyle_RollUp3, 16, 20, 15, untouched, 0, 15},
        {"text, next row", kPaintingStyle_Text, 15, 9, 3, untouched, 0, 4},
        {"text, last row scrolls", kPaintingStyle_Text, 15, 9, 14, {{10, "A"}, {11, "B"}, {12, "C"}, {13, "D"}}, 0, 14},
        {"paint-on, next row", kPaintingStyle_PaintOn, 15, 9, 3, untouched, 0, 4},
        {"pop-on, last row wraps to the top", kPaintingStyle_PopOn, 15, 9, 14, untouched, 0, 0},
        {"unknown style acts like pop-on", static_cast<PaintingStyle>(9), 15, 9, 14, untouched, 0, 0},
    };
    // Roll-up 3 at row 14 keeps a block of rows 12 to 14: C and D move up one, B leaves the block,
    // and A above it is cleared. At row 13 the block is 11 to 13, so A scrolls out and D, below
    // the base row, is cleared too.
    for (const CarriageReturnCase& c : cases) {
        EditedWindow edited;
        // The text goes to slots 11 to 14 in every case, even where the window is then cut to 3
        // rows. The default style's scroll has to move these rows as well, not just those inside
        // the window.
        for (int i = 0; i < 4; ++i) PutText(edited.mWindow, 11 + i, std::string(1, static_cast<char>('A' + i)));
        edited.mWindow->SetRowCount(c.mRowCount);
        edited.SetPen(c.mX, c.mY);
        edited.mWindow->SetPaintingStyle(c.mStyle);
        edited.mEditor.CarriageReturn();
        EXPECT_EQ(WindowText(edited.mWindow), c.mExpected) << c.mName;
        EXPECT_EQ(edited.mEditor.GetPenXLocation(), c.mExpectedX) << c.mName;
        EXPECT_EQ(edited.mEditor.GetPenYLocation(), c.mExpectedY) << c.mName;
    }
}

TEST(EditorCarriageReturnTest, TextModeKeepsTheLastFifteenLines) {
    EditedWindow edited;
    edited.mWindow->SetPaintingStyle(kPaintingStyle_Text);
    for (int line = 1; line <= 16; ++line) {
        Write(edited.mEditor, "line" + std::to_string(line));
        edited.mEditor.CarriageReturn();
    }
    Rows expected;
    for (int row = 0; row < 14; ++row) expected[row] = "line" + std::to_string(row + 3);
    // After the sixteenth line's return the window scrolled again: lines 3 to
    // 16 on rows 0 to 13, the pen on an empty last row.
    EXPECT_EQ(WindowText(edited.mWindow), expected);
    EXPECT_EQ(edited.mEditor.GetPenXLocation(), 0);
    EXPECT_EQ(edited.mEditor.GetPenYLocation(), 14);

    // Without the final return: lines 2 to 16, one per row.
    EditedWindow second;
    second.mWindow->SetPaintingStyle(kPaintingStyle_Text);
    for (int line = 1; line <= 16; ++line) {
        if (line > 1) second.mEditor.CarriageReturn();
        Write(second.mEditor, "line" + std::to_string(line));
    }
    expected.clear();
    for (int row = 0; row < 15; ++row) expected[row] = "line" + std::to_string(row + 2);
    EXPECT_EQ(WindowText(second.mWindow), expected);
}

TEST(EditorCarriageReturnTest, RollUpAtAHighBaseRowKeepsItsBlock) {
    EditedWindow edited;
    edited.mWindow->SetPaintingStyle(kPaintingStyle_RollUp3);
    // With three rows ending at row 4, the block is rows 2 to 4. Only the first line starts at
    // column 10, since each return puts the pen back to column 0.
    edited.SetPen(10, 4);  // a caption placed on row 4, indented
    for (int line = 1; line <= 12; ++line) {
        Write(edited.mEditor, "L" + std::to_string(line));
        edited.mEditor.CarriageReturn();
        EXPECT_EQ(edited.mEditor.GetPenXLocation(), 0) << line;
        EXPECT_EQ(edited.mEditor.GetPenYLocation(), 4) << line;
        if (line == 2) {
            EXPECT_EQ(WindowText(edited.mWindow), (Rows{{2, "..........L1"}, {3, "L2"}}));
        }
    }
    Write(edited.mEditor, "last");
    // Twelve returns have scrolled the block, and just the two newest lines remain above the one
    // being written.
    EXPECT_EQ(WindowText(edited.mWindow), (Rows{{2, "L11"}, {3, "L12"}, {4, "last"}}));
}

// Window limits of 64 columns and 16 rows let the pen go past the stored grid, which has cell
// slots 0 to 41 and row slots 0 to 14. Editor calls there must neither throw nor create anything.
TEST(EditorMendTest, PenOutsideTheSlotsWritesNothingAndRaisesNothing) {
    EditedWindow edited;
    edited.mWindow->SetColumnCount(64);
    edited.mWindow->SetRowCount(16);
    PutText(edited.mWindow, 14, "keep");
    edited.SetPen(63, 15);
    // Taken with the pen on (63, 15). The pen is put back there before the second hash, so its
    // position cannot be the cause of a difference.
    const auto hashBefore = edited.mModel->CalculateHash({}, {});
    EXPECT_NO_THROW(edited.mEditor.SetCharacter(u'Q'));
    EXPECT_NO_THROW(edited.mEditor.SetTransparentSpace());
    EXPECT_NO_THROW(edited.mEditor.DeleteToEndOfRow());
    EXPECT_NO_THROW(edited.mEditor.HorizontalCarriageReturn());
    EXPECT_EQ(WindowText(edited.mWindow), (Rows{{14, "keep"}}));
    EXPECT_EQ(edited.mEditor.GetPenXLocation(), 0);  // only the return moved it
    EXPECT_EQ(edited.mEditor.GetPenYLocation(), 15);

    edited.SetPen(63, 15);
    edited.mEditor.SetCharacter(u'Q');  // clamped at the last column
    EXPECT_EQ(edited.mModel->CalculateHash({}, {}), hashBefore);

    // Advancing from column 41 onto 42 writes the first and skips the second.
    edited.SetPen(41, 14);
    // The x fills slot 41; y and z fall on 42 and 43 and are dropped, but the pen counts all three
    // and ends on 44. In the expected text, "keep" and 37 dots cover slots 0 to 40.
    Write(edited.mEditor, "xyz");
    EXPECT_EQ(edited.mEditor.GetPenXLocation(), 44);
    EXPECT_EQ(kro_test::SlotText(edited.mWindow->GetRow(14)), "keep" + std::string(37, '.') + "x");

    // BackSpace from beyond the slots steps back without touching a cell.
    edited.SetPen(50, 14);
    EXPECT_NO_THROW(edited.mEditor.BackSpace());
    EXPECT_EQ(edited.mEditor.GetPenXLocation(), 49);
    edited.SetPen(42, 14);
    edited.mEditor.BackSpace();  // lands on column 41 and deletes it
    EXPECT_EQ(WindowText(edited.mWindow), (Rows{{14, "keep"}}));

    // A row below the grid is never created, a negative column never written.
    edited.SetPen(-1, 3);
    // Nothing is stored at column -1, and the row must not be created on the way. The pen advances
    // all the same, from -1 to 0.
    EXPECT_NO_THROW(edited.mEditor.SetCharacter(u'N'));
    EXPECT_FALSE(edited.mWindow->GetRow(3));
    EXPECT_EQ(edited.mEditor.GetPenXLocation(), 0);
}

}  // namespace
}  // namespace krocaptioning
