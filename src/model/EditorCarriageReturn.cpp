#include <krocaptioning/CaptioningModelEditor>

namespace krocaptioning {

namespace {

enum class ReturnKind {
    kScrollAtLastRow,  // scroll the whole window at the last row, else next row (wrapping)
    kRollUp,           // roll the block of mRollUpRows rows that ends at the pen's row
    kTextMode,         // scroll the whole window at the last row, else next row (not wrapping)
    kNextRow,          // next row, wrapping to the top
};

struct CarriageReturnRow {
    PaintingStyle mStyle;
    ReturnKind mKind;
    std::int32_t mRollUpRows;
};

constexpr CarriageReturnRow kCarriageReturns[] = {
    {kPaintingStyle_Default, ReturnKind::kScrollAtLastRow, 0},
    {kPaintingStyle_RollUp2, ReturnKind::kRollUp, 2},
    {kPaintingStyle_RollUp3, ReturnKind::kRollUp, 3},
    {kPaintingStyle_RollUp4, ReturnKind::kRollUp, 4},
    {kPaintingStyle_Text, ReturnKind::kTextMode, 0},
};

// Paint-on, pop-on and unknown styles.
constexpr CarriageReturnRow kOtherStyles{kPaintingStyle_PopOn, ReturnKind::kNextRow, 0};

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
    const CarriageReturnRow& style = FindCarriageReturn(window->GetPaintingStyle());
    const std::int32_t y = window->GetPenState().GetYPosition();
    const bool atLastRow = y == window->GetRowCount() - 1;
    switch (style.mKind) {
        case ReturnKind::kScrollAtLastRow:
            if (atLastRow) window->RollUpRows(kRowSlots);
            else IncrementPenYLocation(true);
            break;
        case ReturnKind::kRollUp:
            // The caption stays at its base row: the rows above it move up and
            // the pen row is emptied for the next line.
            window->RollUpRows(style.mRollUpRows, y);
            break;
        case ReturnKind::kTextMode:
            if (atLastRow) window->RollUpRows(kRowSlots);
            else IncrementPenYLocation(false);
            break;
        case ReturnKind::kNextRow:
            IncrementPenYLocation(true);
            break;
    }
    ResetPenXLocation();
}

}  // namespace krocaptioning
