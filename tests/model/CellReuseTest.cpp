// Cells a row deletes are reused by its next CreateCell: nothing of the old
// cell may show, and a cell some handle still holds is never reused.
#include <krocaptioning/CaptioningModel>

#include <gtest/gtest.h>

#include <stdexcept>

namespace krocaptioning {
namespace {

// Sets several attributes together, so that a reused cell which kept its old look compares unequal
// to a default TextAttributes.
TextAttributes Styled() {
    TextAttributes attributes;
    attributes.SetItalic(true);
    attributes.SetUnderlined(true);
    attributes.SetForegroundColor(CaptionColor(0x0C));
    attributes.SetTextTag(TextAttributes::kTextTag_NotDisplayed);
    return attributes;
}

TEST(CellReuseTest, CellCreatedAfterADeleteIsADefaultCell) {
    // Each way a row loses its cells, then new cells in the same and in other slots.
    struct Case {
        const char* mName;
        void (*mDelete)(CaptioningModelRow&);
    };
    const Case cases[] = {
        {"DeleteAllCells", [](CaptioningModelRow& ioRow) { ioRow.DeleteAllCells(); }},
        {"DeleteCell", [](CaptioningModelRow& ioRow) {
             // Runs over every slot although only 0 to 4 hold cells, so deleting an empty slot has
             // to be harmless as well.
             for (std::int32_t column = 0; column < kCellSlots; ++column) ioRow.DeleteCell(column);
         }},
        {"CreateCell over a cell", [](CaptioningModelRow&) {}},
    };
    for (const Case& c : cases) {
        CaptioningModelRow row;
        for (std::int32_t column = 0; column < 5; ++column) {
            row.CreateCell(column);
            row.GetCell(column)->SetCharacter(u'X', Styled());
        }
        // The last case deletes nothing here: its cells are still in place when CreateCell is
        // called on columns 0, 4 and 2 below.
        c.mDelete(row);
        // Columns 0, 4 and 2 held styled cells and 40 never did. The order differs from the one
        // they were created in, so a reused cell can end up in another slot.
        for (std::int32_t column : {0, 4, 2, 40}) {
            row.CreateCell(column);
            const CaptioningModelCell* const cell = row.PeekCell(column);
            ASSERT_TRUE(cell) << c.mName;
            EXPECT_EQ(cell->GetCharacter(), u' ') << c.mName << " column " << column;
            EXPECT_EQ(cell->GetTextAttributes(), TextAttributes()) << c.mName << " column " << column;
        }
        EXPECT_TRUE(row.HasCells()) << c.mName;
    }
}

TEST(CellReuseTest, HeldCellIsNeverReused) {
    CaptioningModelRow row;
    row.CreateCell(3);
    // This handle keeps the cell alive after the row lets go of it, which is what must bar it from
    // reuse.
    const CaptioningModelCellPtr held = row.GetCell(3);
    held->SetCharacter(u'Q', Styled());
    row.DeleteCell(3);
    EXPECT_FALSE(row.PeekCell(3));
    EXPECT_FALSE(row.HasCells());
    row.CreateCell(3);
    // The second creation tries another slot, since the row could offer a spare cell to any
    // column.
    row.CreateCell(7);
    EXPECT_NE(row.PeekCell(3), held.get());
    EXPECT_NE(row.PeekCell(7), held.get());
    EXPECT_EQ(held->GetCharacter(), u'Q');
    EXPECT_EQ(held->GetTextAttributes(), Styled());
    // A count of 1 shows that the row gave up its own reference and that only held remains.
    EXPECT_EQ(held->GetReferenceCount(), 1);
}

TEST(CellReuseTest, CopiesOfARowDoNotShareItsSpareCells) {
    CaptioningModelRowPtr row(new CaptioningModelRow);
    row->CreateCell(0);
    row->DeleteAllCells();
    // The copy is made while the row has a deleted cell to spare. If both rows kept it, the two
    // CreateCell calls below could return the same cell, and writing to one row would alter the
    // other.
    const CaptioningModelRowPtr copy(new CaptioningModelRow(*row));
    row->CreateCell(1);
    copy->CreateCell(1);
    ASSERT_TRUE(row->PeekCell(1));
    ASSERT_TRUE(copy->PeekCell(1));
    EXPECT_NE(row->PeekCell(1), copy->PeekCell(1));
}

TEST(PeekWindowTest, SeesTheHeldWindowAndThrowsOutsideTheSlots) {
    CaptioningModel model;
    EXPECT_EQ(model.PeekWindow(3), nullptr);
    model.DefineWindow(3);
    EXPECT_EQ(model.PeekWindow(3), model.GetWindow(3).get());
    // The const overload is called through this reference and must find the same window.
    const CaptioningModel& constModel = model;
    EXPECT_EQ(constModel.PeekWindow(3), model.GetWindow(3).get());
    model.DeleteWindow(3);
    EXPECT_EQ(model.PeekWindow(3), nullptr);
    // The slots are 0 to 7, so these are the nearest values outside. An empty slot gives null, but
    // a bad number throws.
    for (std::int32_t bad : {-1, 8}) {
        EXPECT_THROW(model.PeekWindow(bad), std::out_of_range) << bad;
        EXPECT_THROW(constModel.PeekWindow(bad), std::out_of_range) << bad;
    }
}

}  // namespace
}  // namespace krocaptioning
