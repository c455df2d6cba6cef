// The caption grid that 708 windows made here stand on: the 15 rows and 32
// columns of a 608 screen. A window's upper-left corner is anchored in
// percent of the screen (relative anchors), rounded down; the grid place is
// the first whose percentage reaches the anchor again, so each of the 15
// rows and 32 columns has an anchor of its own and comes back from it.
#pragma once

#include <cstdint>

namespace krocaptioning {

constexpr std::int32_t kGridRows = 15;
constexpr std::int32_t kGridColumns = 32;

constexpr std::int32_t GridRowToAnchor(std::int32_t inRow) { return inRow * 100 / kGridRows; }
constexpr std::int32_t GridColumnToAnchor(std::int32_t inColumn) { return inColumn * 100 / kGridColumns; }
constexpr std::int32_t AnchorToGridRow(std::int32_t inPercent) { return (inPercent * kGridRows + 99) / 100; }
constexpr std::int32_t AnchorToGridColumn(std::int32_t inPercent) { return (inPercent * kGridColumns + 99) / 100; }

}  // namespace krocaptioning
