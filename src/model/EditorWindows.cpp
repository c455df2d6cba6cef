#include <krocaptioning/CaptioningModelEditor>

namespace krocaptioning {

namespace {
constexpr std::int32_t kCurrentWindowID = -2;  // ClearWindow: the current window
}

void CaptioningModelEditor::SetCurrentWindow(std::int32_t inID) { mModel->mCurrentWindow = mModel->GetWindow(inID); }

void CaptioningModelEditor::DeleteWindow(std::int32_t inID) {
    mModel->DeleteWindow(inID);
    if (mModel->mCurrentWindow && mModel->mCurrentWindow->GetWindowID() == inID) mModel->mCurrentWindow.reset();
}

void CaptioningModelEditor::ClearWindow(std::int32_t inID) {
    const CaptioningModelWindowPtr window = inID == kCurrentWindowID ? mModel->mCurrentWindow : mModel->GetWindow(inID);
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
void CaptioningModelEditor::SetPrintDirection(PrintDirection inDirection) {
    CaptioningModelWindow* window = mModel->mCurrentWindow.get();
    if (!window || window->GetPrintDirection() == inDirection) return;
    window->ClearText();
    ResetPenXLocation();
    ResetPenYLocation();
    window->SetPrintDirection(inDirection);
    if (inDirection == kPrintDirection_LeftToRight || inDirection == kPrintDirection_RightToLeft) {
        window->SetScrollDirection(kScrollDirection_BottomToTop);
    } else if (inDirection == kPrintDirection_TopToBottom || inDirection == kPrintDirection_BottomToTop) {
        window->SetScrollDirection(kScrollDirection_LeftToRight);
    }
}

void CaptioningModelEditor::SetScrollDirection(ScrollDirection inDirection) {
    CaptioningModelWindow* window = mModel->mCurrentWindow.get();
    if (!window || window->GetScrollDirection() == inDirection) return;
    window->ClearText();
    ResetPenXLocation();
    ResetPenYLocation();
    window->SetScrollDirection(inDirection);
    if (inDirection == kScrollDirection_LeftToRight || inDirection == kScrollDirection_RightToLeft) {
        window->SetPrintDirection(kPrintDirection_TopToBottom);
    } else if (inDirection == kScrollDirection_TopToBottom || inDirection == kScrollDirection_BottomToTop) {
        window->SetPrintDirection(kPrintDirection_LeftToRight);
    }
}

}  // namespace krocaptioning
