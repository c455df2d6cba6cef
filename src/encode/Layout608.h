// A cue laid out on the 608 caption grid: its text mapped to characters 608
// can show, wrapped at 32 columns, cut into captions of at most so many rows,
// and each row given its row and column.
#pragma once

#include "encode/RowCodes608.h"

#include <cstdint>
#include <vector>

namespace krocaptioning {

constexpr std::int32_t kColumns608 = 32;
constexpr std::int32_t kRows608 = 15;

struct LaidRow {
    std::int32_t mRow = kRows608;  // 1-15
    std::int32_t mColumn = 0;      // the pen's first column, 0-31
    StyledCells mCells;
};

// What laying out found, added up over the cues.
struct LayoutCounts {
    std::int32_t mReplacedCharacters = 0;
    std::u16string mReplacedExamples;  // each replaced character once
    std::int32_t mCutWords = 0;
};

// The cue's lines as rows of cells: characters 608 cannot show replaced,
// spaces at the ends of lines dropped, lines longer than a row wrapped at
// spaces (a word longer than a row cut), empty lines left out.
void WrapCueLines(const CaptionCue& inCue, std::vector<StyledCells>& outRows, LayoutCounts& ioCounts);

// Rows and columns for a block of rows placed as the cue asks.
void PlaceRows(const CaptionCuePlacement& inPlacement, std::vector<StyledCells> inRows,
               std::vector<LaidRow>& outRows);

// The base row (1-15) of a roll-up window of inDepth rows placed as the cue asks.
std::int32_t RollUpBaseRow(const CaptionCuePlacement& inPlacement, std::int32_t inDepth);

// The column of a row of inWidth columns placed as the cue asks.
std::int32_t PlaceColumn(const CaptionCuePlacement& inPlacement, std::int32_t inWidth);

}  // namespace krocaptioning
