/*
 * Applies a numbered window style by finding its row in a constant table and handing the row's
 * values to the window's setters. A number without a row changes nothing but the border, and the
 * caller is not told.
 */
#include <krocaptioning/CaptioningModel>

namespace krocaptioning {

namespace {

// The predefined window styles of CEA-708 (styles 1 to 7; style 0 keeps the
// layout and only sets the fill). Every style, and every unknown number,
// removes the border.
struct WindowStyleRow {
    std::int32_t mStyle;
    // When false, the three layout values that follow are mere fillers and are not applied, as in
    // row 0.
    bool mSetsLayout;  // justification, print and scroll direction
    WindowJustification mJustification;
    PrintDirection mPrintDirection;
    ScrollDirection mScrollDirection;
    CaptionColor mFillColor;
};

constexpr CaptionColor kSolidBlack{0x00};
constexpr CaptionColor kTransparent{0xC0};

// Rows are found by mStyle, not by position. Rows 4, 5 and 6 repeat the values of 1, 2 and 3.
constexpr WindowStyleRow kWindowStyles[] = {
    {0, false, kWindowJustification_Left, kPrintDirection_LeftToRight, kScrollDirection_BottomToTop, kSolidBlack},
    {1, true, kWindowJustification_Left, kPrintDirection_LeftToRight, kScrollDirection_BottomToTop, kSolidBlack},
    {2, true, kWindowJustification_Left, kPrintDirection_LeftToRight, kScrollDirection_BottomToTop, kTransparent},
    {3, true, kWindowJustification_Center, kPrintDirection_LeftToRight, kScrollDirection_BottomToTop, kSolidBlack},
    {4, true, kWindowJustification_Left, kPrintDirection_LeftToRight, kScrollDirection_BottomToTop, kSolidBlack},
    {5, true, kWindowJustification_Left, kPrintDirection_LeftToRight, kScrollDirection_BottomToTop, kTransparent},
    {6, true, kWindowJustification_Center, kPrintDirection_LeftToRight, kScrollDirection_BottomToTop, kSolidBlack},
    {7, true, kWindowJustification_Left, kPrintDirection_TopToBottom, kScrollDirection_RightToLeft, kSolidBlack},
};

}  // namespace

void CaptioningModelWindow::SetWindowStyle(std::int32_t inStyle) {
    // Stands before the search so that it also happens when no row matches: style 3 goes on to
    // centred text on solid black, style 9 stops here.
    SetBorderType(kBorderType_None);
    for (const WindowStyleRow& row : kWindowStyles) {
        if (row.mStyle != inStyle) continue;
        if (row.mSetsLayout) {
            SetWindowJustification(row.mJustification);
            SetPrintDirection(row.mPrintDirection);
            SetScrollDirection(row.mScrollDirection);
        }
        SetFillColor(row.mFillColor);
        return;
    }
}

}  // namespace krocaptioning
