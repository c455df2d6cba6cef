/*
 * Gives callers access to the state of one caption model: its windows, text attributes,
 * painting-style flag, cached visibility and 608 data. The values live in the model, so a change
 * made through one editor shows in others that share it. Painting code asks for the current window
 * through GetPaintWindow, which the flag can close; the other window getters ignore the flag.
 */
#include <krocaptioning/CaptioningModelEditor>

#include "model/ModelSlots.h"

namespace krocaptioning {

// inModel must not be null: the methods use it without a check.
CaptioningModelEditor::CaptioningModelEditor(CaptioningModelPtr inModel) : mModel(std::move(inModel)) {}
// The copy edits the same model; no window or attribute is duplicated.
CaptioningModelEditor::CaptioningModelEditor(const CaptioningModelEditor& inOther)
    : krocore::RefCountedObject(inOther), mModel(inOther.mModel) {}
CaptioningModelEditor::~CaptioningModelEditor() = default;

CaptioningModelWindow* CaptioningModelEditor::GetPaintWindow() const {
    // While the flag is off, MovePen and CarriageReturn get null here and do nothing, even if a
    // current window exists.
    if (!mModel->mPaintingStyleValid) return nullptr;
    return mModel->mCurrentWindow.get();
}

CaptioningModelRow* CaptioningModelEditor::GetRowAtPen() const {
    CaptioningModelWindow* window = mModel->mCurrentWindow.get();
    if (!window) return nullptr;
    const std::int32_t y = window->GetPen().GetYPosition();
    // The pen can stand outside the row slots, so its row is checked before it serves as an index.
    if (!modelslots::IsInside(y, kRowSlots)) return nullptr;
    return window->mRows[static_cast<std::size_t>(y)].get();
}

CaptioningModelWindowPtr CaptioningModelEditor::GetCurrentWindow() const { return mModel->mCurrentWindow; }

CaptioningModelWindow* CaptioningModelEditor::PeekCurrentWindow() const { return mModel->mCurrentWindow.get(); }

TextAttributes& CaptioningModelEditor::GetTextAttributes() { return mModel->mCurrentTextAttributes; }

void CaptioningModelEditor::SetForegroundColor(const CaptionColor& inColor) {
    mModel->mCurrentTextAttributes.SetForegroundColor(inColor);
}

void CaptioningModelEditor::SetBackgroundColor(const CaptionColor& inColor) {
    mModel->mCurrentTextAttributes.SetBackgroundColor(inColor);
}

void CaptioningModelEditor::SetForegroundEdgeColor(const CaptionColor& inColor) {
    mModel->mCurrentTextAttributes.SetForegroundEdgeColor(inColor);
}

void CaptioningModelEditor::SetPaintingStyleValid(bool inValid) { mModel->mPaintingStyleValid = inValid; }

bool CaptioningModelEditor::GetPaintingStyleValid() const { return mModel->mPaintingStyleValid; }

bool CaptioningModelEditor::GetCachedWindowVisible(std::int32_t inID) const {
    // An ID without a slot reads as visible, and the setter ignores it.
    if (!modelslots::IsInside(inID, kWindowSlots)) return true;
    return mModel->mCachedWindowVisible[inID];
}

void CaptioningModelEditor::SetCachedWindowVisible(std::int32_t inID, bool inVisible) {
    if (modelslots::IsInside(inID, kWindowSlots)) mModel->mCachedWindowVisible[inID] = inVisible;
}

std::uint16_t CaptioningModelEditor::GetLast608Pair() const { return mModel->mLast608Pair; }

void CaptioningModelEditor::SetLast608Pair(std::uint16_t inPair) { mModel->mLast608Pair = inPair; }

Caption608State& CaptioningModelEditor::Get608State() { return mModel->m608State; }

}  // namespace krocaptioning
