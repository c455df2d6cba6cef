#include <krocaptioning/CaptioningModelEditor>

#include <cstddef>
#include <iterator>

namespace krocaptioning {

namespace {
constexpr std::int32_t kCurrentWindowID = -2;  // ClearWindow: the current window
}

void CaptioningModelEditor::SetCurrentWindow(std::int32_t inID) {
    CaptioningModelWindow* const window = mModel->PeekWindow(inID);
    if (mModel->mCurrentWindow.get() != window) mModel->mCurrentWindow = window;
}

void CaptioningModelEditor::DeleteWindow(std::int32_t inID) {
    mModel->DeleteWindow(inID);
    if (mModel->mCurrentWindow && mModel->mCurrentWindow->GetWindowID() == inID) mModel->mCurrentWindow.reset();
}

void CaptioningModelEditor::ClearWindow(std::int32_t inID) {
    CaptioningModelWindow* const window =
        inID == kCurrentWindowID ? mModel->mCurrentWindow.get() : mModel->PeekWindow(inID);
    if (window) window->ClearText();
}

void CaptioningModelEditor::SetWindowJustification(WindowJustification inJustification) {
    if (CaptioningModelWindow* window = mModel->mCurrentWindow.get()) window->SetWindowJustification(inJustification);
}

void CaptioningModelEditor::SetWindowFillColor(const CaptionColor& inColor) {
    if (CaptioningModelWindow* window = mModel->mCurrentWindow.get()) window->SetFillColor(inColor);
}

void CaptioningModelEditor::SetWindowBorderColor(const CaptionColor& inColor) {
    if (CaptioningModelWindow* window = mModel->mCurrentWindow.get()) window->SetBorderColor(inColor);
}

void CaptioningModelEditor::SetWindowBorderType(CaptioningModelWindow::BorderType inType) {
    if (CaptioningModelWindow* window = mModel->mCurrentWindow.get()) window->SetBorderType(inType);
}

// A new print or scroll direction starts the window afresh, and sets its partner
// to the usual one: horizontal printing scrolls bottom-to-top, vertical
// printing scrolls left-to-right, and the other way round.
namespace {

// One of the two directions of a window: its members and the partner each
// value brings, indexed by the value (left-to-right, right-to-left,
// top-to-bottom, bottom-to-top); a value outside leaves the partner as it is.
template <class Direction, class Partner>
struct DirectionRule {
    Direction (CaptioningModelWindow::*mGet)() const;
    void (CaptioningModelWindow::*mSet)(Direction);
    void (CaptioningModelWindow::*mSetPartner)(Partner);
    Partner mPartners[4];
};

constexpr DirectionRule<PrintDirection, ScrollDirection> kPrintRule = {
    &CaptioningModelWindow::GetPrintDirection,
    &CaptioningModelWindow::SetPrintDirection,
    &CaptioningModelWindow::SetScrollDirection,
    {kScrollDirection_BottomToTop, kScrollDirection_BottomToTop, kScrollDirection_LeftToRight,
     kScrollDirection_LeftToRight}};

constexpr DirectionRule<ScrollDirection, PrintDirection> kScrollRule = {
    &CaptioningModelWindow::GetScrollDirection,
    &CaptioningModelWindow::SetScrollDirection,
    &CaptioningModelWindow::SetPrintDirection,
    {kPrintDirection_TopToBottom, kPrintDirection_TopToBottom, kPrintDirection_LeftToRight,
     kPrintDirection_LeftToRight}};

template <class Direction, class Partner>
void SetDirection(CaptioningModelEditor& ioEditor, CaptioningModelWindow* ioWindow,
                  const DirectionRule<Direction, Partner>& inRule, Direction inDirection) {
    if (!ioWindow || (ioWindow->*inRule.mGet)() == inDirection) return;
    ioWindow->ClearText();
    ioEditor.ResetPenXLocation();
    ioEditor.ResetPenYLocation();
    (ioWindow->*inRule.mSet)(inDirection);
    const auto index = static_cast<std::size_t>(inDirection);
    if (index < std::size(inRule.mPartners)) (ioWindow->*inRule.mSetPartner)(inRule.mPartners[index]);
}

}  // namespace

void CaptioningModelEditor::SetPrintDirection(PrintDirection inDirection) {
    SetDirection(*this, mModel->mCurrentWindow.get(), kPrintRule, inDirection);
}

void CaptioningModelEditor::SetScrollDirection(ScrollDirection inDirection) {
    SetDirection(*this, mModel->mCurrentWindow.get(), kScrollRule, inDirection);
}

}  // namespace krocaptioning
