/*
 * Holds the placement settings of one window and its 15 row slots, and reports through Edited when
 * what it shows may change. The priority and anchor point setters ignore values out of range,
 * while access to a single row throws. Rolling and moving shift row pointers, not cells, and both
 * end in NoteRowsMoved, which compares the slots before and after. A row slot may be empty until
 * CreateRow fills it.
 */
#include <krocaptioning/CaptioningModel>

#include "model/ModelSlots.h"

#include <algorithm>
#include <array>

namespace krocaptioning {

namespace {
constexpr const char* kBadRow = "CaptioningModelWindow: row outside 0 to 14";
constexpr std::int32_t kPriorityCount = 8;  // priorities 0 to 7
constexpr std::int32_t kAnchorCount = 9;    // anchor points 0 to 8
}  // namespace

CaptioningModelWindow::CaptioningModelWindow() = default;
// Copies the row pointers only, so both windows share rows until Clone replaces them.
CaptioningModelWindow::CaptioningModelWindow(const CaptioningModelWindow& inOther) = default;
CaptioningModelWindow::~CaptioningModelWindow() = default;

void CaptioningModelWindow::SetWindowPriority(std::int32_t inPriority) {
    if (modelslots::IsInside(inPriority, kPriorityCount)) Change(mPriority, inPriority);
}

void CaptioningModelWindow::SetAnchorID(AnchorID inAnchorID) {
    if (modelslots::IsInside(inAnchorID, kAnchorCount)) Change(mAnchorID, inAnchorID);
}

void CaptioningModelWindow::SetAnchorPosition(std::int32_t inHorizontal, std::int32_t inVertical, bool inRelative) {
    // The three values are tested together so that one call reports at most one edit.
    if (mAnchorHorizontal == inHorizontal && mAnchorVertical == inVertical && mAnchorRelative == inRelative) return;
    mAnchorHorizontal = inHorizontal;
    mAnchorVertical = inVertical;
    mAnchorRelative = inRelative;
    Edited();
}

void CaptioningModelWindow::GetAnchorPosition(std::int32_t& outHorizontal, std::int32_t& outVertical,
                                              bool& outRelative) const {
    outHorizontal = mAnchorHorizontal;
    outVertical = mAnchorVertical;
    outRelative = mAnchorRelative;
}

void CaptioningModelWindow::CreateRow(std::int32_t inRow) {
    CaptioningModelRowPtr& slot = mRows[modelslots::Index(inRow, kRowSlots, kBadRow)];
    // A fresh row shows nothing: only the cells of a row it replaces change the view.
    if (slot && slot->HasCells()) Edited();
    // Whoever still holds the old row keeps it, but it no longer belongs to this window.
    slot = CaptioningModelRowPtr(new CaptioningModelRow);
}

CaptioningModelRowPtr CaptioningModelWindow::GetRow(std::int32_t inRow) const {
    return mRows[modelslots::Index(inRow, kRowSlots, kBadRow)];
}

const CaptioningModelRow* CaptioningModelWindow::PeekRow(std::int32_t inRow) const {
    return mRows[modelslots::Index(inRow, kRowSlots, kBadRow)].get();
}

void CaptioningModelWindow::GetRows(std::vector<CaptioningModelRowPtr>& outRows) const {
    outRows.assign(mRows.begin(), mRows.end());
}

void CaptioningModelWindow::RollUpRows(std::int32_t inCount, std::int32_t inBaseRow) {
    if (!modelslots::IsInside(inBaseRow, kRowSlots)) return;
    const std::int32_t count = std::clamp<std::int32_t>(inCount, 0, kRowSlots);
    std::array<CaptioningModelRowPtr, kRowSlots> rolled;
    // With count 3 and base row 14, rows 13 and 14 move to 12 and 13, and row 14 is left empty.
    // Rows outside that range are dropped, and a count of 0 drops them all.
    for (std::int32_t row = std::max(0, inBaseRow - count + 1); row < inBaseRow; ++row) {
        rolled[static_cast<std::size_t>(row)] = std::move(mRows[static_cast<std::size_t>(row + 1)]);
    }
    mRows.swap(rolled);
    // After the swap rolled holds the rows left behind, so a dropped row and a moved one both show
    // up as a difference.
    NoteRowsMoved(rolled);
}

void CaptioningModelWindow::MoveRows(std::int32_t inFirstRow, std::int32_t inCount, std::int32_t inNewFirstRow) {
    if (inCount <= 0) return;
    // Only the part of the block that lies on the grid holds rows; 64-bit
    // arithmetic keeps any 32-bit arguments from overflowing.
    const std::int64_t first = std::max<std::int64_t>(inFirstRow, 0);
    const std::int64_t last = std::min<std::int64_t>(static_cast<std::int64_t>(inFirstRow) + inCount - 1, kRowSlots - 1);
    if (first > last) return;
    // Moving 3 rows from 12 to 10 gives a shift of -2: rows 12 to 14 land on 10 to 12, the old
    // rows 10 and 11 are dropped, and 13 and 14 end up empty.
    const std::int64_t shift = static_cast<std::int64_t>(inNewFirstRow) - inFirstRow;
    // Holds references, so replaced rows live until the comparison.
    const std::array<CaptioningModelRowPtr, kRowSlots> before = mRows;
    std::array<CaptioningModelRowPtr, kRowSlots> block;
    // The whole block is lifted out first; moving row by row could overwrite rows of an
    // overlapping block not yet moved.
    for (std::int64_t row = first; row <= last; ++row) {
        block[static_cast<std::size_t>(row - first)] = std::move(mRows[static_cast<std::size_t>(row)]);
    }
    for (std::int64_t row = first; row <= last; ++row) {
        const std::int64_t target = row + shift;
        if (target >= 0 && target < kRowSlots) {
            mRows[static_cast<std::size_t>(target)] = std::move(block[static_cast<std::size_t>(row - first)]);
        }
    }
    NoteRowsMoved(before);
}

void CaptioningModelWindow::NoteRowsMoved(const std::array<CaptioningModelRowPtr, kRowSlots>& inBefore) {
    // Only rows with cells are seen, and where they stand is what a viewer sees.
    const auto shown = [](const CaptioningModelRowPtr& inRow) {
        return inRow && inRow->HasCells() ? inRow.get() : nullptr;
    };
    for (std::size_t slot = 0; slot < mRows.size(); ++slot) {
        const CaptioningModelRow* was = shown(inBefore[slot]);
        const CaptioningModelRow* now = shown(mRows[slot]);
        if (was != now) {
            Edited();
            return;
        }
    }
}

void CaptioningModelWindow::ClearText() {
    bool cleared = false;
    for (auto& row : mRows) {
        if (!row || !row->HasCells()) continue;
        // The row itself stays in its slot; only its cells have to be made again.
        row->DeleteAllCells();
        cleared = true;
    }
    if (cleared) Edited();
}

CaptioningModelWindowPtr CaptioningModelWindow::Clone() const {
    CaptioningModelWindowPtr clone(new CaptioningModelWindow(*this));
    for (auto& row : clone->mRows) {
        if (row) row = row->Clone();
    }
    return clone;
}

}  // namespace krocaptioning
