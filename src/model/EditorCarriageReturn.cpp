// What a carriage return does in each painting style: a roll-up style rolls
// its block of rows up over the pen's row, the others move the pen to the
// next row or scroll the whole window. The pen then goes back to column 0.
#include <krocaptioning/CaptioningModelEditor>

namespace krocaptioning {

namespace {

struct CarriageReturnRow;
using ReturnHandler = void (*)(CaptioningModelEditor& ioEditor, CaptioningModelWindow& ioWindow,
                               const CarriageReturnRow& inRow);

struct CarriageReturnRow {
    PaintingStyle mStyle;
    ReturnHandler mReturn;
    std::int32_t mRollUpRows;  // RollUp: the rows of the block
    bool mWrap;                // ScrollAtLastRow: the pen goes on from the last row to the top
};

bool AtLastRow(const CaptioningModelWindow& inWindow) {
    return inWindow.GetPenState().GetYPosition() == inWindow.GetRowCount() - 1;
}

// The whole window scrolls at the last row; elsewhere the pen goes to the next row.
void ScrollAtLastRow(CaptioningModelEditor& ioEditor, CaptioningModelWindow& ioWindow,
                     const CarriageReturnRow& inRow) {
    if (AtLastRow(ioWindow)) ioWindow.RollUpRows(kRowSlots);
    else ioEditor.IncrementPenYLocation(inRow.mWrap);
}

// The caption stays at its base row: the rows above it move up and the pen
// row is emptied for the next line.
void RollUp(CaptioningModelEditor&, CaptioningModelWindow& ioWindow, const CarriageReturnRow& inRow) {
    ioWindow.RollUpRows(inRow.mRollUpRows, ioWindow.GetPenState().GetYPosition());
}

// The next row, wrapping to the top.
void NextRow(CaptioningModelEditor& ioEditor, CaptioningModelWindow&, const CarriageReturnRow&) {
    ioEditor.IncrementPenYLocation(true);
}

constexpr CarriageReturnRow kCarriageReturns[] = {
    {kPaintingStyle_Default, ScrollAtLastRow, 0, true},
    {kPaintingStyle_RollUp2, RollUp, 2, false},
    {kPaintingStyle_RollUp3, RollUp, 3, false},
    {kPaintingStyle_RollUp4, RollUp, 4, false},
    {kPaintingStyle_Text, ScrollAtLastRow, 0, false},
};

// Paint-on, pop-on and unknown styles.
constexpr CarriageReturnRow kOtherStyles{kPaintingStyle_PopOn, NextRow, 0, true};

const CarriageReturnRow& FindCarriageReturn(PaintingStyle inStyle) {
    for (const CarriageReturnRow& row : kCarriageReturns) {
        if (row.mStyle == inStyle) return row;
    }
    return kOtherStyles;
}

}  // namespace

void CaptioningModelEditor::CarriageReturn() {
    CaptioningModelWindow* window = GetPaintWindow();
    if (!window) return;
    const CarriageReturnRow& row = FindCarriageReturn(window->GetPaintingStyle());
    row.mReturn(*this, *window, row);
    ResetPenXLocation();
}

}  // namespace krocaptioning
