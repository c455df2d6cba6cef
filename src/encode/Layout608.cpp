/*
 * Turns a cue's text into caption rows and works out where they stand on the 15 by 32 grid.
 * WrapCueLines maps each line to styled cells and breaks them into rows, measuring with RowWidth
 * so that columns taken by style codes count too. PlaceRows gives such rows a common top row and a
 * column each, and RollUpBaseRow applies the same vertical rule to a roll-up window. Nothing is
 * kept here between calls; the counts add up in the caller's LayoutCounts.
 */
#include "encode/Layout608.h"

#include "encode/CharacterMap608.h"

#include <algorithm>
#include <cmath>

namespace krocaptioning {
namespace {

bool IsSurrogate(char16_t inUnit) { return inUnit >= 0xD800 && inUnit <= 0xDFFF; }

void CountReplaced(char16_t inUnit, LayoutCounts& ioCounts) {
    ++ioCounts.mReplacedCharacters;
    // The examples stop at 32 different units, while the count above goes on.
    if (ioCounts.mReplacedExamples.find(inUnit) == std::u16string::npos && ioCounts.mReplacedExamples.size() < 32) {
        ioCounts.mReplacedExamples += inUnit;
    }
}

// The line's characters as cells 608 can show.
StyledCells LineCells(const CaptionCueLine& inLine, LayoutCounts& ioCounts) {
    StyledCells cells;
    for (const CaptionCueSpan& span : inLine) {
        Style608 style;
        style.mColor = span.mColor >= kCaptionCueColor_White && span.mColor <= kCaptionCueColor_Black
                           ? span.mColor
                           : kCaptionCueColor_White;
        style.mItalic = span.mItalic;
        style.mUnderline = span.mUnderline;
        const std::u16string& text = span.mText;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char16_t unit = text[i];
            // A high surrogate and the low one after it are consumed together, so the pair makes
            // one cell and counts once; a surrogate on its own is handled the same way.
            if (IsSurrogate(unit)) {
                // A character outside the first plane: one cell, a space.
                if (unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
                CountReplaced(unit, ioCounts);
                unit = u' ';
            } else if (unit == u'\t') {
                unit = u' ';
            } else {
                Code608Character code;
                if (!Find608Character(unit, code)) {
                    CountReplaced(unit, ioCounts);
                    unit = Get608BasicLookAlike(unit);
                }
            }
            cells.push_back(StyledCell{unit, style});
        }
    }
    return cells;
}

std::int32_t Width(const StyledCells& inCells, std::size_t inBegin, std::size_t inEnd) {
    return RowWidth(inCells.data() + inBegin, inCells.data() + inEnd);
}

// The end of the row that starts at inBegin: after the last whole word that
// fits, else (a word longer than a row) the most characters that fit.
std::size_t RowEnd(const StyledCells& inCells, std::size_t inBegin, bool& outCut) {
    outCut = false;
    std::size_t best = inBegin;
    for (std::size_t end = inBegin + 1; end <= inCells.size(); ++end) {
        // A row may end only where a word closes: the next cell is a space or the cells run out,
        // and the cell before is not a space.
        if (end < inCells.size() && inCells[end].mUnit != u' ') continue;
        if (inCells[end - 1].mUnit == u' ') continue;
        // Style codes take columns as well: 30 plain letters with three style changes of one code
        // each inside the word need 33 columns and do not fit.
        if (Width(inCells, inBegin, end) > kColumns608) break;
        best = end;
    }
    if (best > inBegin) return best;
    outCut = true;
    // The first cell is taken without measuring it, so the loop in WrapCueLines moves on every
    // time.
    std::size_t end = inBegin + 1;
    while (end < inCells.size() && Width(inCells, inBegin, end + 1) <= kColumns608) ++end;
    return end;
}

std::int32_t Clamp(std::int32_t inValue, std::int32_t inLow, std::int32_t inHigh) {
    return std::max(inLow, std::min(inHigh, inValue));
}

// The top row of a block of inCount rows.
std::int32_t TopRow(const CaptionCuePlacement& inPlacement, std::int32_t inCount) {
    const std::int32_t highest = kRows608 + 1 - inCount;
    std::int32_t top = highest;
    // The block's top row when its start (top), centre or end (bottom) edge is at inAnchor.
    const std::int32_t edge = Clamp(inPlacement.mLineEdge, 0, 2);
    // For 3 rows anchored at row 8 the top is row 8, 7 or 6 for edge 0, 1 or 2.
    const auto byEdge = [&](std::int32_t inAnchor) { return inAnchor - (inCount - 1) * edge / 2; };
    switch (inPlacement.mVertical) {
        case CaptionCuePlacement::kVertical_Bottom:
            break;
        case CaptionCuePlacement::kVertical_Line:
            // Negative lines count from the bottom and place the block's last row, whatever the
            // edge: -1 with 2 rows gives 15 + 1 - 1 - 2 + 1 = 14, so the block ends on row 15.
            top = inPlacement.mLine >= 0 ? byEdge(1 + inPlacement.mLine) : kRows608 + 1 + inPlacement.mLine - inCount + 1;
            break;
        case CaptionCuePlacement::kVertical_Percent: {
            const double percent = std::max(0.0, std::min(100.0, inPlacement.mLinePercent));
            // 0 percent is row 1, 50 percent row 8 and 100 percent row 15.
            top = byEdge(1 + static_cast<std::int32_t>(std::lround(percent / 100.0 * (kRows608 - 1))));
            break;
        }
    }
    // Keeps the whole block on the grid: 3 rows start at row 13 at the lowest.
    return Clamp(top, 1, highest);
}

}  // namespace

void WrapCueLines(const CaptionCue& inCue, std::vector<StyledCells>& outRows, LayoutCounts& ioCounts) {
    outRows.clear();
    for (const CaptionCueLine& line : inCue.mLines) {
        const StyledCells cells = LineCells(line, ioCounts);
        std::size_t begin = 0;
        bool cutWord = false;
        for (;;) {
            while (begin < cells.size() && cells[begin].mUnit == u' ') ++begin;
            if (begin >= cells.size()) break;
            bool cut = false;
            const std::size_t end = RowEnd(cells, begin, cut);
            // A long word counts once however many rows it fills: 70 plain letters make rows of
            // 32, 32 and 6, and only the first cut finds cutWord false.
            if (cut && !cutWord) ++ioCounts.mCutWords;
            cutWord = cut;
            std::size_t last = end;
            while (last > begin && cells[last - 1].mUnit == u' ') --last;
            outRows.emplace_back(cells.begin() + static_cast<std::ptrdiff_t>(begin),
                                 cells.begin() + static_cast<std::ptrdiff_t>(last));
            begin = end;
        }
    }
}

std::int32_t PlaceColumn(const CaptionCuePlacement& inPlacement, std::int32_t inWidth) {
    constexpr double kAnchors[3] = {0.0, 50.0, 100.0};  // the alignment's own edge of the area
    const int edge = Clamp(inPlacement.mAlign, 0, 2);
    // A negative position stands for none given; the alignment then picks column 0, 16 or 32 as
    // the anchor.
    const double percent = inPlacement.mPositionPercent < 0.0 ? kAnchors[edge]
                                                              : std::min(100.0, inPlacement.mPositionPercent);
    const std::int32_t anchor = static_cast<std::int32_t>(std::lround(percent / 100.0 * kColumns608));
    std::int32_t column = anchor;
    // An odd width leans left: 11 columns around anchor 16 start at 16 - 6 = 10.
    if (edge == CaptionCuePlacement::kEdge_Center) column = anchor - (inWidth + 1) / 2;
    if (edge == CaptionCuePlacement::kEdge_End) column = anchor - inWidth;
    return Clamp(column, 0, std::max(0, kColumns608 - inWidth));
}

void PlaceRows(const CaptionCuePlacement& inPlacement, std::vector<StyledCells> inRows,
               std::vector<LaidRow>& outRows) {
    outRows.clear();
    // Rows past the fifteenth are dropped.
    const std::int32_t count = static_cast<std::int32_t>(std::min<std::size_t>(inRows.size(), kRows608));
    const std::int32_t top = TopRow(inPlacement, count);
    for (std::int32_t i = 0; i < count; ++i) {
        LaidRow row;
        row.mRow = top + i;
        // The width has to be measured before the next line moves the cells out of inRows.
        row.mColumn = PlaceColumn(inPlacement, Width(inRows[static_cast<std::size_t>(i)], 0, inRows[static_cast<std::size_t>(i)].size()));
        row.mCells = std::move(inRows[static_cast<std::size_t>(i)]);
        outRows.push_back(std::move(row));
    }
}

std::int32_t RollUpBaseRow(const CaptionCuePlacement& inPlacement, std::int32_t inDepth) {
    // A window of 2 rows at the bottom has its top at row 14, so its base is row 15.
    return TopRow(inPlacement, inDepth) + inDepth - 1;
}

}  // namespace krocaptioning
