/*
 * Moves and places the pen of the current window. Relative moves go through MovePen, which uses
 * the window's print direction to turn forward, backward, next line and previous line into a
 * column or row step of CaptionPen. Absolute placement skips that mapping and sets the real column
 * or row. Both need a window from GetPaintWindow, and both report an edit only when the position
 * changes.
 */
#include <krocaptioning/CaptioningModelEditor>

#include <iterator>

namespace krocaptioning {

namespace {

// The pen's own moves; a print direction maps each print-relative move onto one.
using PenOp = void (CaptionPen::*)(bool inWrap);
constexpr PenOp kIncrementX = &CaptionPen::IncrementXPosition;
constexpr PenOp kDecrementX = &CaptionPen::DecrementXPosition;
constexpr PenOp kIncrementY = &CaptionPen::IncrementYPosition;
constexpr PenOp kDecrementY = &CaptionPen::DecrementYPosition;

struct PrintDirectionRow {
    PrintDirection mDirection;
    bool mHorizontal;  // printing along rows: needs a vertical scroll direction
    // With wrap, a column step carries into the neighbouring row, while a row step stays in its
    // column. Printing right to left, a forward step from column 0 of row 5 lands in the last
    // column of row 4, which is also where the next line lies.
    PenOp mForward;    // next place along the line
    PenOp mBackward;
    PenOp mNextLine;
    PenOp mPreviousLine;
};

// Right-to-left printing also counts rows upwards.
constexpr PrintDirectionRow kPrintDirections[] = {
    {kPrintDirection_LeftToRight, true, kIncrementX, kDecrementX, kIncrementY, kDecrementY},
    {kPrintDirection_RightToLeft, true, kDecrementX, kIncrementX, kDecrementY, kIncrementY},
    {kPrintDirection_TopToBottom, false, kIncrementY, kDecrementY, kIncrementX, kDecrementX},
    {kPrintDirection_BottomToTop, false, kDecrementY, kIncrementY, kDecrementX, kIncrementX},
};

bool IsVertical(ScrollDirection inDirection) {
    return inDirection == kScrollDirection_TopToBottom || inDirection == kScrollDirection_BottomToTop;
}
bool IsHorizontal(ScrollDirection inDirection) {
    return inDirection == kScrollDirection_LeftToRight || inDirection == kScrollDirection_RightToLeft;
}

// Where the pen stands, to tell whether a move changed it.
struct PenPosition {
    explicit PenPosition(const CaptionPen& inPen) : mX(inPen.GetXPosition()), mY(inPen.GetYPosition()) {}
    bool operator!=(const PenPosition& inOther) const { return mX != inOther.mX || mY != inOther.mY; }
    std::int32_t mX;
    std::int32_t mY;
};

const PrintDirectionRow* FindPrintDirection(PrintDirection inDirection) {
    for (const PrintDirectionRow& row : kPrintDirections) {
        if (row.mDirection == inDirection) return &row;
    }
    // An unknown direction has no mapping, so MovePen leaves the pen where it is.
    return nullptr;
}

}  // namespace

void CaptioningModelEditor::MovePen(PenMove inMove, bool inWrap) {
    CaptioningModelWindow* window = GetPaintWindow();
    if (!window) return;
    const PrintDirectionRow* row = FindPrintDirection(window->GetPrintDirection());
    if (!row) return;
    const ScrollDirection scroll = window->GetScrollDirection();
    // Lines must scroll across the direction of printing; with any other pairing the pen does not
    // move.
    if (row->mHorizontal ? !IsVertical(scroll) : !IsHorizontal(scroll)) return;
    // Indexed by the value of PenMove, so this order must match the enumeration.
    const PenOp ops[] = {row->mForward, row->mBackward, row->mNextLine, row->mPreviousLine};
    const auto index = static_cast<std::size_t>(inMove);
    // A negative value becomes a huge one in the cast and is refused here too.
    if (index >= std::size(ops)) return;
    const PenPosition before(window->GetPenState());
    (window->GetPen().*ops[index])(inWrap);
    // A clamped step at the edge changes nothing and so reports no edit.
    if (before != PenPosition(window->GetPenState())) window->Edited();
}

// X and Y are relative to printing here: with top-to-bottom printing, this call moves the pen down
// a row.
void CaptioningModelEditor::IncrementPenXLocation(bool inWrap) { MovePen(kPenMove_Forward, inWrap); }
void CaptioningModelEditor::DecrementPenXLocation(bool inWrap) { MovePen(kPenMove_Backward, inWrap); }
void CaptioningModelEditor::IncrementPenYLocation(bool inWrap) { MovePen(kPenMove_NextLine, inWrap); }
void CaptioningModelEditor::DecrementPenYLocation(bool inWrap) { MovePen(kPenMove_PreviousLine, inWrap); }

void CaptioningModelEditor::ResetPenXLocation() { SetPenXLocation(0); }

// Unlike SetPenYLocation, this also works in text mode and leaves mStuckPen as it is.
void CaptioningModelEditor::ResetPenYLocation() {
    CaptioningModelWindow* window = GetPaintWindow();
    if (!window || window->GetPenState().GetYPosition() == 0) return;
    window->GetPen().ResetYPosition();
    window->Edited();
}

void CaptioningModelEditor::SetPenXLocation(std::int32_t inX) {
    mModel->mStuckPen[0] = -1;  // placing the pen starts a new run of characters
    CaptioningModelWindow* window = GetPaintWindow();
    if (!window || window->GetPenState().GetXPosition() == inX) return;
    window->GetPen().SetXPosition(inX);
    window->Edited();
}

void CaptioningModelEditor::SetPenYLocation(std::int32_t inY) {
    // Comes before the checks, so the run ends even when text mode keeps the pen in its row.
    mModel->mStuckPen[0] = -1;
    CaptioningModelWindow* window = GetPaintWindow();
    // Text mode keeps its own rows; only carriage returns move between them.
    if (!window || window->GetPaintingStyle() == kPaintingStyle_Text || window->GetPenState().GetYPosition() == inY) {
        return;
    }
    window->GetPen().SetYPosition(inY);
    window->Edited();
}

// Reads the current window directly, so the position is available even while painting is off.
// Without a window the result is 0, the same as for the first column.
std::int32_t CaptioningModelEditor::GetPenXLocation() const {
    const CaptioningModelWindow* window = mModel->mCurrentWindow.get();
    return window ? window->GetPenState().GetXPosition() : 0;
}

std::int32_t CaptioningModelEditor::GetPenYLocation() const {
    const CaptioningModelWindow* window = mModel->mCurrentWindow.get();
    return window ? window->GetPenState().GetYPosition() : 0;
}

}  // namespace krocaptioning
