#include <krocaptioning/CaptioningModel>

#include "model/ModelSlots.h"

namespace krocaptioning {

namespace {
constexpr const char* kBadColumn = "CaptioningModelRow: column outside 0 to 41";
}

CaptioningModelRow::CaptioningModelRow() : mCells(kCellSlots) {}
CaptioningModelRow::CaptioningModelRow(const CaptioningModelRow& inOther) = default;
CaptioningModelRow::~CaptioningModelRow() = default;

void CaptioningModelRow::CreateCell(std::int32_t inColumn) {
    mCells[modelslots::Index(inColumn, kCellSlots, kBadColumn)] = CaptioningModelCellPtr(new CaptioningModelCell);
}

CaptioningModelCellPtr CaptioningModelRow::GetCell(std::int32_t inColumn) const {
    return mCells[modelslots::Index(inColumn, kCellSlots, kBadColumn)];
}

const CaptioningModelCell* CaptioningModelRow::PeekCell(std::int32_t inColumn) const {
    return mCells[modelslots::Index(inColumn, kCellSlots, kBadColumn)].get();
}

void CaptioningModelRow::DeleteCell(std::int32_t inColumn) {
    mCells[modelslots::Index(inColumn, kCellSlots, kBadColumn)].reset();
}

void CaptioningModelRow::DeleteAllCells() {
    for (auto& cell : mCells) cell.reset();
}

bool CaptioningModelRow::HasCells() const {
    for (const auto& cell : mCells) {
        if (cell) return true;
    }
    return false;
}

void CaptioningModelRow::GetCells(std::vector<CaptioningModelCellPtr>& outCells) const { outCells = mCells; }

CaptioningModelRowPtr CaptioningModelRow::Clone() const {
    CaptioningModelRowPtr clone(new CaptioningModelRow);
    clone->mCells.resize(mCells.size());
    for (std::size_t i = 0; i < mCells.size(); ++i) {
        if (mCells[i]) clone->mCells[i] = mCells[i]->Clone();
    }
    return clone;
}

void CaptioningModelRow::CalculateHash(krocore::MixHashGuid& ioHash) const {
    for (const auto& cell : mCells) {
        if (cell) cell->CalculateHash(ioHash);
    }
}

}  // namespace krocaptioning
