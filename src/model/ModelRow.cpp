/*
 * Keeps one row of 42 cell slots and a count of the filled ones, which creating and deleting cells
 * keep in step. Deleted cells that nothing else holds go to a spare list, and CreateCell takes
 * from it before it allocates. None of these methods tells the window of a change; the caller does
 * that.
 */
#include <krocaptioning/CaptioningModel>

#include "model/ModelSlots.h"

namespace krocaptioning {

namespace {
constexpr const char* kBadColumn = "CaptioningModelRow: column outside 0 to 41";
}

CaptioningModelRow::CaptioningModelRow() = default;
// The copy shares the cells with its source and gets no spares; Clone copies the cells themselves.
CaptioningModelRow::CaptioningModelRow(const CaptioningModelRow& inOther)
    : krocore::RefCountedObject(inOther), mCells(inOther.mCells), mCellCount(inOther.mCellCount) {}
CaptioningModelRow::~CaptioningModelRow() = default;

void CaptioningModelRow::CreateCell(std::int32_t inColumn) {
    CaptioningModelCellPtr& slot = mCells[modelslots::Index(inColumn, kCellSlots, kBadColumn)];
    // Replacing a cell keeps the count; only filling an empty slot raises it.
    if (slot) {
        Release(slot);
    } else {
        ++mCellCount;
    }
    if (mSpareCells.empty()) {
        slot = CaptioningModelCellPtr(new CaptioningModelCell);
        return;
    }
    // A spare cell is held by nothing else: made a default cell again, it is
    // what a new one would be.
    slot = std::move(mSpareCells.back());
    mSpareCells.pop_back();
    slot->SetCharacter(u' ', TextAttributes());
}

void CaptioningModelRow::Release(CaptioningModelCellPtr& ioSlot) {
    // A count of 1 means the slot is the sole holder. A cell held elsewhere is let go instead, so
    // reuse cannot change it under its holder.
    if (ioSlot->GetReferenceCount() == 1) {
        mSpareCells.push_back(std::move(ioSlot));
    } else {
        ioSlot.reset();
    }
}

CaptioningModelCellPtr CaptioningModelRow::GetCell(std::int32_t inColumn) const {
    return mCells[modelslots::Index(inColumn, kCellSlots, kBadColumn)];
}

const CaptioningModelCell* CaptioningModelRow::PeekCell(std::int32_t inColumn) const {
    return mCells[modelslots::Index(inColumn, kCellSlots, kBadColumn)].get();
}

void CaptioningModelRow::DeleteCell(std::int32_t inColumn) {
    CaptioningModelCellPtr& slot = mCells[modelslots::Index(inColumn, kCellSlots, kBadColumn)];
    if (!slot) return;
    --mCellCount;
    Release(slot);
}

void CaptioningModelRow::DeleteAllCells() {
    if (mCellCount == 0) return;
    for (auto& cell : mCells) {
        if (cell) Release(cell);
    }
    mCellCount = 0;
}

void CaptioningModelRow::GetCells(std::vector<CaptioningModelCellPtr>& outCells) const {
    outCells.assign(mCells.begin(), mCells.end());
}

CaptioningModelRowPtr CaptioningModelRow::Clone() const {
    CaptioningModelRowPtr clone(new CaptioningModelRow);
    for (std::size_t i = 0; i < mCells.size(); ++i) {
        if (mCells[i]) clone->mCells[i] = mCells[i]->Clone();
    }
    clone->mCellCount = mCellCount;
    return clone;
}

void CaptioningModelRow::CalculateHash(krocore::MixHashGuid& ioHash) const {
    for (const auto& cell : mCells) {
        if (cell) cell->CalculateHash(ioHash);
    }
}

}  // namespace krocaptioning
