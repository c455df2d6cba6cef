// One caption row as 608 codes: the preamble address code and tab offset that
// put the pen at its column, the mid-row and attribute codes between styles
// (each shown as a space, standing in for a space of the text where there is
// one), and the characters, two to a pair.
#pragma once

#include "encode/Codes608.h"

#include <cstdint>
#include <vector>

namespace krocaptioning {

// A character the row shows (one 608 can show) in its style.
struct StyledCell {
    char16_t mUnit = u' ';
    Style608 mStyle;
};

using StyledCells = std::vector<StyledCell>;

// The columns a row of these cells takes, style codes included, when it
// starts after an indent preamble address code; one more when it ends in an
// extended character.
std::int32_t RowWidth(const StyledCell* inBegin, const StyledCell* inEnd);

// Appends the codes of a row (row 1-15) whose first column is inColumn
// (0-31); characters of the cells are sent by their 608 codes (extended ones
// after their fallback).
void AppendRowUnits(std::int32_t inRow, std::int32_t inColumn, const StyledCells& inCells,
                    const Channel608& inChannel, Units608& ioUnits);

}  // namespace krocaptioning
