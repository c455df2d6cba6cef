/*
 * Checks the caption tree from the leaves up: cells in rows of 42 slots, rows in windows of 15
 * slots, windows in a model of 8 slots. Many window tests put short texts into row slots, call an
 * operation and compare the text read back as a map from row slot to string. In that map a missing
 * key means an empty row slot, while an empty string means a row that holds no cells. The last
 * tests set the copy constructors, which share child objects, against Clone, which duplicates them
 * at each level.
 */
#include <krocaptioning/CaptioningModel>

#include "support/ModelDump.h"
#include "support/ModelEdits.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace krocaptioning {
namespace {

using namespace kro_test;
using Rows = std::map<int, std::string>;

// A window that no model holds, for tests that need neither an editor nor a window ID; its ID
// reads -1.
CaptioningModelWindowPtr NewWindow() { return CaptioningModelWindowPtr(new CaptioningModelWindow); }

// A created but unwritten cell holds a space rather than a null character, so it is not the same
// thing as an empty slot, which yields a null handle.
TEST(ModelCellTest, NewCellIsADefaultSpace) {
    const CaptioningModelCell cell;
    EXPECT_EQ(cell.GetCharacter(), u' ');
    EXPECT_EQ(cell.GetTextAttributes(), TextAttributes());
}

TEST(ModelRowTest, SlotsAndOutOfRange) {
    CaptioningModelRow row;
    // The vector starts with three null handles to show that GetCells replaces the old content;
    // appending would give 45 entries instead of 42.
    std::vector<CaptioningModelCellPtr> cells(3);
    row.GetCells(cells);
    ASSERT_EQ(cells.size(), 42u);
    for (const auto& cell : cells) EXPECT_FALSE(cell);

    // 41 is the last valid column, so together with the failing 42 below it pins the upper edge of
    // the range.
    row.CreateCell(41);
    ASSERT_TRUE(row.GetCell(41));
    row.GetCell(41)->SetCharacter(u'Z', TextAttributes());
    // The slot held 'Z' until now. Creating again does not keep the old cell, so the character
    // reads as a space.
    row.CreateCell(41);  // replaces the cell
    EXPECT_EQ(row.GetCell(41)->GetCharacter(), u' ');

    for (int bad : {-1, 42, 1000}) {
        EXPECT_THROW(row.GetCell(bad), std::out_of_range) << bad;
        EXPECT_THROW(row.CreateCell(bad), std::out_of_range) << bad;
        EXPECT_THROW(row.DeleteCell(bad), std::out_of_range) << bad;
    }
    EXPECT_TRUE(row.GetCell(41));  // unchanged by the failed calls
    row.DeleteCell(41);
    EXPECT_FALSE(row.GetCell(41));

    // Deleting all cells empties the slots but does not remove them: the list still has 42
    // entries, each null.
    row.CreateCell(0);
    row.CreateCell(7);
    row.DeleteAllCells();
    row.GetCells(cells);
    ASSERT_EQ(cells.size(), 42u);
    for (const auto& cell : cells) EXPECT_FALSE(cell);
}

// HasCells follows every way a slot fills or empties: replacing a cell,
// deleting an empty slot, deleting all, copies and clones.
TEST(ModelRowTest, HasCellsFollowsEverySlotChange) {
    CaptioningModelRow row;
    EXPECT_FALSE(row.HasCells());
    // A row that kept a tally and lowered it here would stand at -1, and the first real cell would
    // then bring it to 0 and look like none.
    row.DeleteCell(3);  // an empty slot stays empty
    EXPECT_FALSE(row.HasCells());
    row.CreateCell(3);
    // If this replacement were counted as a second cell, a tally would reach 3 with slot 9 and
    // still be 1 after slots 3 and 9 are deleted, so HasCells would stay true on an empty row.
    row.CreateCell(3);  // replaced, still one cell
    row.CreateCell(9);
    row.DeleteCell(3);
    EXPECT_TRUE(row.HasCells());
    // Both are taken while slot 9 is filled. Emptying that slot in the original must not change
    // their answer, since each row has its own set of slots even where a copy shares the cell
    // objects.
    const CaptioningModelRowPtr clone = row.Clone();
    const CaptioningModelRow copy(row);
    row.DeleteCell(9);
    EXPECT_FALSE(row.HasCells());
    EXPECT_TRUE(clone->HasCells());
    EXPECT_TRUE(copy.HasCells());
    clone->DeleteCell(9);
    EXPECT_FALSE(clone->HasCells());
    row.CreateCell(0);
    row.CreateCell(41);
    row.DeleteAllCells();
    EXPECT_FALSE(row.HasCells());
    // Filling a slot after DeleteAllCells shows that the row starts again from empty and not from
    // some leftover state.
    row.CreateCell(5);
    EXPECT_TRUE(row.HasCells());
}

// The peeking accessors see the held objects themselves, take no reference,
// and check the slot as the handle accessors do.
TEST(ModelRowTest, PeekCellAndPeekRowSeeTheHeldObjects) {
    const auto window = NewWindow();
    window->CreateRow(3);
    EXPECT_EQ(window->PeekRow(3), window->GetRow(3).get());
    EXPECT_EQ(window->PeekRow(4), nullptr);
    const CaptioningModelRowPtr row = window->GetRow(3);
    row->CreateCell(5);
    const CaptioningModelCell* const peeked = row->PeekCell(5);
    EXPECT_EQ(peeked, row->GetCell(5).get());
    // The temporary handle from GetCell was released at the end of the statement above, and the
    // raw pointer adds no reference, so the count is 1.
    EXPECT_EQ(peeked->GetReferenceCount(), 1) << "held by the row alone";
    EXPECT_EQ(row->PeekCell(6), nullptr);
    EXPECT_TRUE(row->HasCells());
    // The row held the sole reference, so the cell dies here and the peeked pointer must not be
    // used from this point on.
    row->DeleteCell(5);
    EXPECT_FALSE(row->HasCells());
    for (int bad : {-1, 42}) EXPECT_THROW(row->PeekCell(bad), std::out_of_range) << bad;
    for (int bad : {-1, 15}) EXPECT_THROW(window->PeekRow(bad), std::out_of_range) << bad;
}

TEST(ModelWindowTest, DefaultsAndValidatedSetters) {
    const auto window = NewWindow();
    EXPECT_EQ(window->GetWindowID(), -1);
    EXPECT_EQ(window->GetWindowPriority(), 0);
    EXPECT_EQ(window->GetAnchorID(), CaptioningModelWindow::kAnchorID_UpperLeft);
    // These start at values unlike the expected 50, 50 and true, so an output that
    // GetAnchorPosition failed to write would show.
    std::int32_t horizontal = 0, vertical = 0;
    bool relative = false;
    window->GetAnchorPosition(horizontal, vertical, relative);
    EXPECT_EQ(horizontal, 50);
    EXPECT_EQ(vertical, 50);
    EXPECT_TRUE(relative);
    EXPECT_FALSE(window->GetVisible());
    EXPECT_EQ(window->GetFillColor().GetRawColor(), 0x00);
    EXPECT_EQ(window->GetBorderColor().GetRawColor(), 0xC0);
    EXPECT_EQ(window->GetBorderType(), CaptioningModelWindow::kBorderType_None);
    EXPECT_EQ(window->GetWindowJustification(), kWindowJustification_Left);
    EXPECT_EQ(window->GetPrintDirection(), kPrintDirection_LeftToRight);
    EXPECT_EQ(window->GetScrollDirection(), kScrollDirection_BottomToTop);
    EXPECT_EQ(window->GetPaintingStyle(), kPaintingStyle_Default);
    EXPECT_EQ(window->GetRowCount(), 15);
    EXPECT_EQ(window->GetColumnCount(), 42);

    // 7 is the highest priority accepted. The calls with 8 and -1 neither throw nor clamp; they
    // leave the 7 in place, unlike bad slot numbers, which throw.
    window->SetWindowPriority(7);
    window->SetWindowPriority(8);
    window->SetWindowPriority(-1);
    EXPECT_EQ(window->GetWindowPriority(), 7);
    window->SetAnchorID(CaptioningModelWindow::kAnchorID_LowerRight);
    // A value cast from outside the accepted anchors is ignored in the same way, so the lower
    // right anchor set before it stays.
    window->SetAnchorID(static_cast<CaptioningModelWindow::AnchorID>(9));
    EXPECT_EQ(window->GetAnchorID(), CaptioningModelWindow::kAnchorID_LowerRight);

    // Row and column counts are properties of the window and do not resize its storage. With a row
    // count of 4 there are still 15 slots, and row 14 can still be created.
    window->SetRowCount(4);
    window->SetColumnCount(32);
    EXPECT_EQ(window->GetRowCount(), 4);
    EXPECT_EQ(window->GetColumnCount(), 32);
    std::vector<CaptioningModelRowPtr> rows;
    window->GetRows(rows);
    EXPECT_EQ(rows.size(), 15u);
    EXPECT_NO_THROW(window->CreateRow(14));
    for (int bad : {-1, 15}) {
        EXPECT_THROW(window->GetRow(bad), std::out_of_range);
        EXPECT_THROW(window->CreateRow(bad), std::out_of_range);
    }
}

// One roll and the text expected after it. mBaseRow is the bottom slot of the block that rolls,
// and mCount is the block's height counted upwards from there.
struct RollCase {
    const char* mName;
    int mCount;
    int mBaseRow;
    Rows mExpected;
};

// Rows in the block move up one slot, its top row is dropped, its bottom slot ends empty, and rows
// outside the block are deleted. With count 3 and base row 13 the block is slots 11 to 13: A is
// dropped, B lands in 11, C in 12, and D in slot 14 is deleted for being outside. A base row
// outside 0 to 14 leaves the window as it was.
TEST(ModelWindowTest, RollUpRows) {
    // Rows A, B, C, D stand in slots 11 to 14 before each call.
    const RollCase cases[] = {
        {"4 rows", 4, 14, {{11, "B"}, {12, "C"}, {13, "D"}}},
        {"3 rows", 3, 14, {{12, "C"}, {13, "D"}}},
        {"2 rows", 2, 14, {{13, "D"}}},
        {"whole window scrolls one row", 15, 14, {{10, "A"}, {11, "B"}, {12, "C"}, {13, "D"}}},
        {"0 empties everything", 0, 14, {}},
        {"1 keeps nothing", 1, 14, {}},
        {"above 15 clamps to 15", 99, 14, {{10, "A"}, {11, "B"}, {12, "C"}, {13, "D"}}},
        {"negative clamps to 0", -3, 14, {}},
        {"base row 13", 3, 13, {{11, "B"}, {12, "C"}}},
        {"base row 12", 4, 12, {{10, "A"}, {11, "B"}}},
        {"base row 1 skips slots below 0", 4, 1, {}},
        {"base row outside the grid", 4, 15, {{11, "A"}, {12, "B"}, {13, "C"}, {14, "D"}}},
        {"negative base row", 4, -1, {{11, "A"}, {12, "B"}, {13, "C"}, {14, "D"}}},
    };
    for (const RollCase& c : cases) {
        kro_test::EditedWindow edited;
        const auto& window = edited.mWindow;
        PutText(window, 11, "A");
        PutText(window, 12, "B");
        PutText(window, 13, "C");
        PutText(window, 14, "D");
        // The pen sits on a row that moves or is deleted in many of the cases. It must stay at
        // (20, 14) in all of them, because rolling moves rows and not the pen.
        edited.SetPen(20, 14);
        window->RollUpRows(c.mCount, c.mBaseRow);
        EXPECT_EQ(WindowText(window), c.mExpected) << c.mName;
        EXPECT_EQ(window->GetPenState().GetXPosition(), 20) << c.mName;
        EXPECT_EQ(window->GetPenState().GetYPosition(), 14) << c.mName;
    }
}

// Without a second argument the base row is 14, so these results match the table's cases for that
// base. Each roll works on what the one before left behind.
TEST(ModelWindowTest, RollUpRowsInSequence) {
    const auto window = NewWindow();
    PutText(window, 11, "A");
    PutText(window, 12, "B");
    PutText(window, 13, "C");
    PutText(window, 14, "D");
    window->RollUpRows(4);
    EXPECT_EQ(WindowText(window), (Rows{{11, "B"}, {12, "C"}, {13, "D"}}));
    window->RollUpRows(15);
    EXPECT_EQ(WindowText(window), (Rows{{10, "B"}, {11, "C"}, {12, "D"}}));
    // The block is now slots 13 and 14, which hold nothing. The texts in slots 10 to 12 lie above
    // it and are deleted, so the window ends empty.
    window->RollUpRows(2);
    EXPECT_TRUE(WindowText(window).empty());
}

TEST(ModelWindowTest, RollUpMovesRowObjects) {
    const auto window = NewWindow();
    PutText(window, 0, "top");
    PutText(window, 1, "mid");
    // A row without cells still counts as a row: it moves to slot 1 and appears there as an empty
    // string, where an empty slot would leave no key.
    window->CreateRow(2);
    const auto bottom = window->GetRow(2);
    window->RollUpRows(3, 2);
    EXPECT_EQ(WindowText(window), (Rows{{0, "mid"}, {1, ""}}));
    EXPECT_EQ(window->GetRow(1), bottom);  // the row object moved, not a copy

    window->RollUpRows(3);  // the default block, rows 12 to 14, holds none of them
    EXPECT_TRUE(WindowText(window).empty());
}

// A block of mCount slots starting at mFirst, moved so that its first slot lands on mNewFirst.
// mFirst and mNewFirst may both lie outside the grid.
struct MoveCase {
    const char* mName;
    int mFirst, mCount, mNewFirst;
    Rows mExpected;
};

// Slot i goes to i + mNewFirst - mFirst. Targets are overwritten, even by empty slots; sources
// that nothing lands on become empty, and whatever lands outside the grid is lost. For first -2,
// count 6 and new first 0, slots -2 to 3 go to 0 to 5: A moves from 3 to 5 over C, and B in slot 4
// is wiped by the empty slot 2.
TEST(ModelWindowTest, MoveRows) {
    // Rows A, B, C in slots 3 to 5 and Z in slot 10 before each call.
    const MoveCase cases[] = {
        {"down, overlapping", 3, 3, 4, {{4, "A"}, {5, "B"}, {6, "C"}, {10, "Z"}}},
        {"up, overlapping", 3, 3, 2, {{2, "A"}, {3, "B"}, {4, "C"}, {10, "Z"}}},
        {"onto another row", 3, 3, 8, {{8, "A"}, {9, "B"}, {10, "C"}}},
        {"off the bottom", 3, 3, 13, {{10, "Z"}, {13, "A"}, {14, "B"}}},
        {"off the top", 3, 3, -1, {{0, "B"}, {1, "C"}, {10, "Z"}}},
        {"block partly off the grid", -2, 6, 0, {{5, "A"}, {10, "Z"}}},  // empty slots 0 to 2 land on 2 to 4
        {"empty slots move too", 2, 3, 9, {{5, "C"}, {10, "A"}, {11, "B"}}},
        {"zero rows", 3, 0, 9, {{3, "A"}, {4, "B"}, {5, "C"}, {10, "Z"}}},
        {"same place", 3, 3, 3, {{3, "A"}, {4, "B"}, {5, "C"}, {10, "Z"}}},
    };
    for (const MoveCase& c : cases) {
        const auto window = NewWindow();
        PutText(window, 3, "A");
        PutText(window, 4, "B");
        PutText(window, 5, "C");
        // Z stands apart from the moved block, so it shows whether rows are left alone when no
        // target slot reaches them and replaced when one does.
        PutText(window, 10, "Z");
        window->MoveRows(c.mFirst, c.mCount, c.mNewFirst);
        EXPECT_EQ(WindowText(window), c.mExpected) << c.mName;
    }
}

TEST(ModelWindowTest, ClearTextKeepsRowsAndPen) {
    kro_test::EditedWindow edited;
    const auto& window = edited.mWindow;
    PutText(window, 0, "first");
    PutText(window, 5, "second");
    edited.SetPen(6, 5);
    // Clearing removes the cells but keeps the row objects in their slots, hence the keys 0 and 5
    // with empty texts. Deleting the rows would give an empty map.
    window->ClearText();
    EXPECT_EQ(WindowText(window), (Rows{{0, ""}, {5, ""}}));
    EXPECT_EQ(window->GetPenState().GetXPosition(), 6);
    EXPECT_EQ(window->GetPenState().GetYPosition(), 5);
}

// A style number with the settings expected after it. Border, painting style and visibility have
// no field because their expected values are the same for each style.
struct WindowStyleCase {
    int mStyle;
    WindowJustification mJustification;
    PrintDirection mPrint;
    ScrollDirection mScroll;
    std::uint8_t mFill;
};

// Styles 1 to 7 set justification, both directions and fill. Style 0 changes the fill to 0x00 but
// keeps the other three, while 8 and -1 keep all four. The border type goes to none in each case,
// even for 8 and -1.
TEST(ModelWindowTest, SetWindowStyle) {
    // Before each call the window is set up unlike every style.
    const WindowStyleCase cases[] = {
        {0, kWindowJustification_Full, kPrintDirection_BottomToTop, kScrollDirection_TopToBottom, 0x00},
        {1, kWindowJustification_Left, kPrintDirection_LeftToRight, kScrollDirection_BottomToTop, 0x00},
        {2, kWindowJustification_Left, kPrintDirection_LeftToRight, kScrollDirection_BottomToTop, 0xC0},
        {3, kWindowJustification_Center, kPrintDirection_LeftToRight, kScrollDirection_BottomToTop, 0x00},
        {4, kWindowJustification_Left, kPrintDirection_LeftToRight, kScrollDirection_BottomToTop, 0x00},
        {5, kWindowJustification_Left, kPrintDirection_LeftToRight, kScrollDirection_BottomToTop, 0xC0},
        {6, kWindowJustification_Center, kPrintDirection_LeftToRight, kScrollDirection_BottomToTop, 0x00},
        {7, kWindowJustification_Left, kPrintDirection_TopToBottom, kScrollDirection_RightToLeft, 0x00},
        {8, kWindowJustification_Full, kPrintDirection_BottomToTop, kScrollDirection_TopToBottom, 0x33},
        {-1, kWindowJustification_Full, kPrintDirection_BottomToTop, kScrollDirection_TopToBottom, 0x33},
    };
    for (const WindowStyleCase& c : cases) {
        const auto window = NewWindow();
        window->SetWindowJustification(kWindowJustification_Full);
        window->SetPrintDirection(kPrintDirection_BottomToTop);
        window->SetScrollDirection(kScrollDirection_TopToBottom);
        // No style from 0 to 7 uses 0x33, so finding it afterwards means the fill was not written.
        window->SetFillColor(0x33);
        window->SetBorderColor(0x0C);
        window->SetBorderType(CaptioningModelWindow::kBorderType_Uniform);
        window->SetPaintingStyle(kPaintingStyle_PopOn);
        window->SetVisible(true);
        window->SetWindowStyle(c.mStyle);
        EXPECT_EQ(window->GetWindowJustification(), c.mJustification) << c.mStyle;
        EXPECT_EQ(window->GetPrintDirection(), c.mPrint) << c.mStyle;
        EXPECT_EQ(window->GetScrollDirection(), c.mScroll) << c.mStyle;
        EXPECT_EQ(window->GetFillColor().GetRawColor(), c.mFill) << c.mStyle;
        EXPECT_EQ(window->GetBorderType(), CaptioningModelWindow::kBorderType_None) << c.mStyle;
        // Border colour, painting style and visibility are not part of a style, so the values set
        // above must survive the call.
        EXPECT_EQ(window->GetBorderColor().GetRawColor(), 0x0C) << c.mStyle;
        EXPECT_EQ(window->GetPaintingStyle(), kPaintingStyle_PopOn) << c.mStyle;
        EXPECT_TRUE(window->GetVisible()) << c.mStyle;
    }
}

TEST(ModelTest, NewModelAndWindowSlots) {
    const CaptioningModelPtr model(new CaptioningModel);
    std::vector<CaptioningModelWindowPtr> windows;
    model->GetWindows(windows);
    ASSERT_EQ(windows.size(), 8u);
    for (const auto& window : windows) EXPECT_FALSE(window);
    EXPECT_FALSE(model->GetWideAspectRatio());
    EXPECT_EQ(model->GetTimeOffset(), kromediatypes::kTime_Zero);

    // An empty slot with a valid number gives a null handle without throwing; the exception is
    // kept for numbers outside 0 to 7.
    EXPECT_FALSE(model->GetWindow(5));
    for (int bad : {-1, 8}) {
        EXPECT_THROW(model->GetWindow(bad), std::out_of_range) << bad;
        EXPECT_THROW(model->DefineWindow(bad), std::out_of_range) << bad;
        EXPECT_THROW(model->DeleteWindow(bad), std::out_of_range) << bad;
    }
    // 7 is the last slot. Defining a window gives it the slot number as its ID, in place of the -1
    // of a window made on its own.
    model->DefineWindow(7);
    EXPECT_EQ(model->GetWindow(7)->GetWindowID(), 7);
    model->DeleteWindow(7);
    EXPECT_FALSE(model->GetWindow(7));
}

TEST(ModelTest, DefineWindowReplacesTheSlot) {
    const CaptioningModelPtr model(new CaptioningModel);
    model->DefineWindow(3);
    // This handle keeps the first window alive once the model lets go of it. The visibility and
    // text set through it tell the old window from its replacement.
    const auto old = model->GetWindow(3);
    old->SetVisible(true);
    PutText(old, 2, "old");
    model->DefineWindow(3);
    const auto fresh = model->GetWindow(3);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->GetWindowID(), 3);
    EXPECT_FALSE(fresh->GetVisible());
    EXPECT_TRUE(WindowText(fresh).empty());
    EXPECT_EQ(WindowText(old), (Rows{{2, "old"}}));  // the old handle still works
}

// A model with text in window 2, window 2 current and every other field set.
CaptioningModelPtr MakeFilledModel() {
    // The values differ from the defaults where a test relies on them, so a field that a clone or
    // copy dropped would show.
    CaptioningModelPtr model(new CaptioningModel);
    model->DefineWindow(2);
    model->DefineWindow(6);
    PutText(model->GetWindow(2), 4, "hello");
    PutText(model->GetWindow(6), 0, "six");
    model->GetWindow(2)->SetWindowPriority(3);
    model->SetWideAspectRatio(true);
    model->SetTimeOffset(kromediatypes::TickTime::TicksToTime(1234));
    // The editor ends with this function, but what it sets is kept in the model and its windows.
    // Tests read it back through new editors.
    CaptioningModelEditor editor(model);
    editor.SetCurrentWindow(2);
    // The pen belongs to a window, so the current window is chosen first. Column 5 of row 4 is
    // just behind "hello", which fills columns 0 to 4.
    editor.SetPenXLocation(5);
    editor.SetPenYLocation(4);
    editor.GetTextAttributes().SetItalic(true);
    editor.SetCachedWindowVisible(4, true);
    editor.SetPaintingStyleValid(false);
    editor.SetLast608Pair(0x1420);
    return model;
}

TEST(ModelTest, CloneIsDeepAndCarriesTheEditingState) {
    const CaptioningModelPtr source = MakeFilledModel();
    const CaptioningModelPtr clone = source->Clone();
    CaptioningModelEditor cloneEditor(clone);

    EXPECT_TRUE(clone->GetWideAspectRatio());
    EXPECT_EQ(clone->GetTimeOffset().GetTicks(), 1234);
    EXPECT_TRUE(cloneEditor.GetTextAttributes().IsItalic());
    EXPECT_TRUE(cloneEditor.GetCachedWindowVisible(4));
    EXPECT_FALSE(cloneEditor.GetCachedWindowVisible(3));
    EXPECT_FALSE(cloneEditor.GetPaintingStyleValid());
    EXPECT_EQ(cloneEditor.GetLast608Pair(), 0x1420);
    ASSERT_TRUE(cloneEditor.GetCurrentWindow());
    // The current window must be the clone's own window 2. If it still pointed at the source's
    // window, typing through the clone's editor would change the source.
    EXPECT_EQ(cloneEditor.GetCurrentWindow(), clone->GetWindow(2));
    EXPECT_NE(cloneEditor.GetCurrentWindow(), source->GetWindow(2));
    EXPECT_EQ(cloneEditor.GetPenXLocation(), 5);
    EXPECT_EQ(clone->GetWindow(2)->GetWindowPriority(), 3);
    EXPECT_EQ(WindowText(clone->GetWindow(2)), (Rows{{4, "hello"}}));
    EXPECT_EQ(WindowText(clone->GetWindow(6)), (Rows{{0, "six"}}));
    EXPECT_FALSE(clone->GetWindow(0));

    // Writing through the clone leaves the source alone, at every level.
    cloneEditor.SetPaintingStyleValid(true);
    // The cloned pen stands in column 5, so the character is added behind "hello" and makes
    // "hello!"; the next line turns that into "Jello!".
    cloneEditor.SetCharacter(u'!');
    clone->GetWindow(2)->GetRow(4)->GetCell(0)->SetCharacter(u'J', TextAttributes());
    clone->GetWindow(6)->CreateRow(9);
    clone->DeleteWindow(6);
    cloneEditor.SetLast608Pair(0);
    EXPECT_EQ(WindowText(clone->GetWindow(2)), (Rows{{4, "Jello!"}}));
    EXPECT_EQ(WindowText(source->GetWindow(2)), (Rows{{4, "hello"}}));
    EXPECT_EQ(WindowText(source->GetWindow(6)), (Rows{{0, "six"}}));
    CaptioningModelEditor sourceEditor(source);
    // Typing moved the clone's pen alone, so the source's pen is still in column 5.
    EXPECT_EQ(sourceEditor.GetPenXLocation(), 5);
    EXPECT_EQ(sourceEditor.GetLast608Pair(), 0x1420);
    EXPECT_FALSE(sourceEditor.GetPaintingStyleValid());
}

// Defining a window does not make it current, so neither the model nor its clone has a current
// window here.
TEST(ModelTest, CloneWithoutCurrentWindowHasNone) {
    CaptioningModelPtr model(new CaptioningModel);
    model->DefineWindow(0);
    EXPECT_FALSE(CaptioningModelEditor(model->Clone()).GetCurrentWindow());
}

// A copy constructor gives the new object its own slots filled with the same child handles.
// Writing to a child through the copy is therefore seen in the original, which a clone avoids.
TEST(ModelTest, CopiesShareChildren) {
    const CaptioningModelPtr source = MakeFilledModel();
    const CaptioningModelPtr copy(new CaptioningModel(*source));
    EXPECT_EQ(copy->GetWindow(2), source->GetWindow(2));
    EXPECT_EQ(CaptioningModelEditor(copy).GetCurrentWindow(), source->GetWindow(2));
    EXPECT_EQ(CaptioningModelEditor(copy).GetLast608Pair(), 0x1420);

    const auto window = source->GetWindow(2);
    const CaptioningModelWindowPtr windowCopy(new CaptioningModelWindow(*window));
    EXPECT_EQ(windowCopy->GetRow(4), window->GetRow(4));
    EXPECT_EQ(windowCopy->GetWindowPriority(), 3);

    const CaptioningModelRowPtr rowCopy(new CaptioningModelRow(*window->GetRow(4)));
    // The copied row shares its cells, so this write turns the original "hello" into "yello".
    rowCopy->GetCell(0)->SetCharacter(u'y', TextAttributes());
    EXPECT_EQ(WindowText(window), (Rows{{4, "yello"}}));

    const auto rowClone = window->GetRow(4)->Clone();
    rowClone->GetCell(1)->SetCharacter(u'E', TextAttributes());
    // With the clone's own cells and slots changed, it reads "yE.lo", the dot marking the deleted
    // slot, while the original keeps "yello".
    rowClone->DeleteCell(2);
    EXPECT_EQ(kro_test::SlotText(rowClone), "yE.lo");
    EXPECT_EQ(WindowText(window), (Rows{{4, "yello"}}));

    const auto cellClone = window->GetRow(4)->GetCell(0)->Clone();
    EXPECT_EQ(cellClone->GetCharacter(), u'y');
    EXPECT_NE(cellClone, window->GetRow(4)->GetCell(0));
}

}  // namespace
}  // namespace krocaptioning
