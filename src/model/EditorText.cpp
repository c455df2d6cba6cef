/*
 * Edits the text of a caption window at its pen: characters are written, deleted one at a time or
 * to the end of the row, or cleared by row or window. Code that changes a cell here calls Edited
 * on the window, and a write or delete that changes nothing skips that call. BackSpace leaves a
 * mark in the model that the next SetCharacter uses up, so that deleting a character and writing
 * the same one back restores the earlier revision. SetCharacter also records where the pen failed
 * to advance, which lets the following call report the character it overwrites.
 */
#include <krocaptioning/CaptioningModelEditor>

#include "model/BackSpaceMark.h"
#include "model/ModelSlots.h"

#include <algorithm>

namespace krocaptioning {

namespace {

constexpr char16_t kSpace = 0x0020;
constexpr CaptionColor kTransparentBlack{0xC0};

TextAttributes TransparentSpaceAttributes() {
    TextAttributes attributes;
    attributes.SetForegroundColor(kTransparentBlack);
    attributes.SetBackgroundColor(kTransparentBlack);
    attributes.SetForegroundEdgeColor(kTransparentBlack);
    return attributes;
}

// Both coordinates must pass before they are cast to unsigned indexes into mRows and mCells; a
// column of -1 would otherwise become a huge index.
bool IsOnGrid(const CaptionPen& inPen) {
    return modelslots::IsInside(inPen.GetXPosition(), kCellSlots) && modelslots::IsInside(inPen.GetYPosition(), kRowSlots);
}

}  // namespace

void CaptioningModelEditor::SetCharacter(const char16_t& inCharacter) {
    SetCharacter(inCharacter, mModel->mCurrentTextAttributes);
}

void CaptioningModelEditor::SetCharacter(const char16_t& inCharacter, const TextAttributes& inAttributes) {
    CaptioningModelWindow* window = GetPaintWindow();
    if (!window) return;
    // The last backspace counts for this character only.
    CaptioningModel::BackSpaceMark* const mark = mModel->mBackSpace.mMark;
    CaptioningModelCellPtr backSpaced;
    // The swap empties the mark, so a second character finds no cell there and cannot restore the
    // revision again.
    if (mark != nullptr) backSpaced.swap(mark->mCell);
    // A non-null backSpaced implies a non-null mark, which is why the later tests may read mark
    // without checking it. The revision must still equal mAfter, so a change of revision since the
    // backspace rules the restore out.
    const bool rightAfterBackSpace = backSpaced && mark->mWindowID == window->GetWindowID() && window->GetVisible() &&
                                     window->mRevision == mark->mAfter;
    const CaptionPen& pen = window->GetPenState();
    // Column and row are copied before the pen advances, because the stuck test at the end
    // compares them with the new position.
    const std::int32_t x = pen.GetXPosition();
    const std::int32_t y = pen.GetYPosition();
    const std::int32_t id = window->GetWindowID();
    // A pen off the slot grid (a 708 window may be 16 x 64) writes nothing but still advances.
    if (IsOnGrid(pen)) {
        // The window holds the row and the row the cell for the whole edit:
        // plain pointers, no reference taken and dropped per character.
        if (!window->mRows[static_cast<std::size_t>(y)]) window->CreateRow(y);
        CaptioningModelRow* const row = window->mRows[static_cast<std::size_t>(y)].get();
        CaptioningModelCell* const cell = row->mCells[static_cast<std::size_t>(x)].get();
        if (!cell) {
            row->CreateCell(x);
            row->mCells[static_cast<std::size_t>(x)]->SetCharacter(inCharacter, inAttributes);
            window->Edited();
        } else {
            // The previous character left the pen on this very cell, so it is about to be lost.
            // The note must be taken before the cell is overwritten.
            if (mModel->mDecodeNotesEnabled && mModel->mStuckPen[0] == id && mModel->mStuckPen[1] == y &&
                mModel->mStuckPen[2] == x) {
                NoteLostCharacter(id, y, x, cell->GetCharacter());
            }
            if (cell->GetCharacter() != inCharacter || cell->GetTextAttributes() != inAttributes) {
                cell->SetCharacter(inCharacter, inAttributes);
                window->Edited();
            }
        }
    }
    IncrementPenXLocation(false);
    // The same character written back where the backspace deleted it, the pen
    // back where it stood: the window shows what it showed before.
    if (rightAfterBackSpace && pen.GetXPosition() == mark->mX && pen.GetYPosition() == mark->mY &&
        backSpaced->GetCharacter() == inCharacter && backSpaced->GetTextAttributes() == inAttributes) {
        // If the revision was 7 before the backspace and 8 after it, writing the same character
        // back returns it to 7. Only mRevision goes back; mLatestRevision, which Retire carries
        // over to the slot, is not touched here.
        window->mRevision = mark->mBefore;
    }
    // The pen could not advance: the next character here writes over this one.
    const CaptionPen& after = window->GetPenState();
    const bool stuck = after.GetXPosition() == x && after.GetYPosition() == y;
    // Window ids run from 0 to 7, so -1 matches no window and the row and column stored beside it
    // are ignored.
    mModel->mStuckPen[0] = stuck ? id : -1;
    mModel->mStuckPen[1] = y;
    mModel->mStuckPen[2] = x;
}

void CaptioningModelEditor::AddDecodeNote(const DecodeNote& inNote) {
    if (!mModel->mDecodeNotesEnabled) return;
    // A full list keeps its oldest notes and only counts the new ones; TakeDecodeNotes returns
    // that count and resets it.
    if (mModel->mDecodeNotes.size() >= CaptioningModel::kMaxDecodeNotes) {
        ++mModel->mDecodeNotesDropped;
        return;
    }
    mModel->mDecodeNotes.push_back(inNote);
}

void CaptioningModelEditor::NoteLostCharacter(std::int32_t inWindowID, std::int32_t inRow, std::int32_t inColumn,
                                              char16_t inCharacter) {
    DecodeNote note;
    note.mKind = DecodeNote::kDecodeNote_CharacterLost;
    note.mWindowID = inWindowID;
    note.mRow = inRow;
    note.mColumn = inColumn;
    note.mCharacter = inCharacter;
    AddDecodeNote(note);
}

void CaptioningModelEditor::SetTransparentSpace() { SetCharacter(kSpace, TransparentSpaceAttributes()); }

void CaptioningModelEditor::BackSpace() {
    CaptioningModelWindow* window = GetPaintWindow();
    if (!window) return;
    // The mark is allocated at the first backspace, reused by later ones and deleted by its
    // holder.
    if (mModel->mBackSpace.mMark == nullptr) mModel->mBackSpace.mMark = new CaptioningModel::BackSpaceMark;
    CaptioningModel::BackSpaceMark& mark = *mModel->mBackSpace.mMark;
    mark.mWindowID = window->GetWindowID();
    mark.mBefore = window->mRevision;
    mark.mX = window->GetPenState().GetXPosition();
    mark.mY = window->GetPenState().GetYPosition();
    // Clearing the old cell first means a backspace that deletes nothing leaves no usable mark.
    mark.mCell.reset();
    DecrementPenXLocation(false);
    const std::int32_t x = window->GetPenState().GetXPosition();
    CaptioningModelRow* row = GetRowAtPen();
    if (row && modelslots::IsInside(x, kCellSlots) && row->PeekCell(x)) {
        // The mark takes its reference before DeleteCell, so the character and attributes can
        // still be compared later.
        mark.mCell = row->mCells[static_cast<std::size_t>(x)];
        row->DeleteCell(x);
        window->Edited();
    }
    mark.mAfter = window->mRevision;
}

void CaptioningModelEditor::DeleteToEndOfRow() {
    CaptioningModelWindow* window = GetPaintWindow();
    if (!window) return;
    CaptioningModelRow* row = GetRowAtPen();
    if (!row) return;
    // Columns left of the grid hold nothing; the rest of the row is cleared.
    for (std::int32_t x = std::max(window->GetPenState().GetXPosition(), 0); x < kCellSlots; ++x) {
        // Empty cells are skipped, so clearing an already empty stretch does not count as an edit.
        if (!row->PeekCell(x)) continue;
        row->DeleteCell(x);
        window->Edited();
    }
}

void CaptioningModelEditor::FormFeed() {
    CaptioningModelWindow* window = GetPaintWindow();
    if (!window) return;
    window->ClearText();
    ResetPenXLocation();
    ResetPenYLocation();
}

void CaptioningModelEditor::HorizontalCarriageReturn() {
    if (!mModel->mCurrentWindow) return;
    ResetPenXLocation();
    // The row is emptied even when painting is shut off.
    CaptioningModelRow* row = GetRowAtPen();
    // A carriage return on a row without cells moves the pen but does not count as an edit.
    if (row && row->HasCells()) {
        row->DeleteAllCells();
        mModel->mCurrentWindow->Edited();
    }
}

}  // namespace krocaptioning
