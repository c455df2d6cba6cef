// Placement of the roll-up window: the depth's rows ending at the base row
// (the pen's row), moved as a block when a preamble address code or a deeper
// roll-up code needs another base row.
#include "decode608/Caption608Decoder.h"

#include <algorithm>

namespace krocaptioning {

std::int32_t Caption608Decoder::CurrentRollUpDepth(std::int32_t inChannel) const {
    const CaptioningModelWindow* window = mEditor.PeekCurrentWindow();
    if (!window) {
        return 0;
    }
    const std::int32_t id = window->GetWindowID();
    if (id != MemoryAWindow(inChannel) && id != MemoryBWindow(inChannel)) {
        return 0;
    }
    return RollUpDepth(window->GetPaintingStyle());
}

bool Caption608Decoder::DisplayedMemoryIsEmpty(std::int32_t inChannel) const {
    for (std::int32_t id : {MemoryAWindow(inChannel), MemoryBWindow(inChannel)}) {
        const CaptioningModelWindow* window = Window(id);
        if (!window || !mEditor.GetCachedWindowVisible(id)) {
            continue;
        }
        for (std::int32_t row = 0; row < kRowSlots; ++row) {
            const CaptioningModelRow* const rowPtr = window->PeekRow(row);
            if (rowPtr && rowPtr->HasCells()) {
                return false;
            }
        }
    }
    return true;
}

void Caption608Decoder::MoveRollUpBlock(std::int32_t inDepth, std::int32_t inNewBaseRow) {
    if (!PaintConditionHolds()) {
        return;
    }
    // The window always fits: a base row nearer the top than the depth allows
    // is moved down to the depth's row.
    const std::int32_t newBase = std::min(std::max(inNewBaseRow, inDepth - 1), kRowSlots - 1);
    const std::int32_t base = mEditor.GetPenYLocation();
    if (base != newBase && base >= 0 && base < kRowSlots) {
        const std::int32_t first = std::max(0, base - inDepth + 1);
        const std::int32_t count = base - first + 1;
        mEditor.PeekCurrentWindow()->MoveRows(first, count, newBase - count + 1);
    }
    mEditor.SetPenYLocation(newBase);
}

}  // namespace krocaptioning
