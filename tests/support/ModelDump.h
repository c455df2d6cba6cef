// What a caption model holds, read back as text for comparisons: the text of
// rows and windows, what a viewer sees, and a full dump of everything a later
// decode depends on.
#pragma once

#include <krocaptioning/CaptioningModelEditor>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kro_test {

using krocaptioning::CaptioningModel;
using krocaptioning::CaptioningModelCellPtr;
using krocaptioning::CaptioningModelPtr;
using krocaptioning::CaptioningModelRowPtr;
using krocaptioning::CaptioningModelWindowPtr;
using krocaptioning::TextAttributes;

// The cell at (row, column) of a window, or null.
CaptioningModelCellPtr CellAt(const CaptioningModel& inModel, std::int32_t inWindow, std::int32_t inRow,
                              std::int32_t inColumn);
CaptioningModelCellPtr CellAt(const CaptioningModelPtr& inModel, std::int32_t inWindow, std::int32_t inRow,
                              std::int32_t inColumn);

// The characters of the cells present in a row of a window, in column order;
// empty when the window or the row is missing.
std::u16string PresentCells(const CaptioningModel& inModel, std::int32_t inWindow, std::int32_t inRow);

// Text of one row of a window as UTF-8: every column, empty cells as spaces,
// trailing spaces removed. Empty for a missing window or row.
std::string RowText(const CaptioningModelPtr& inModel, std::int32_t inWindow, std::int32_t inRow);

// The characters of a row, one per slot: '.' for an empty cell slot; trailing
// empty slots are dropped. ASCII only.
std::string SlotText(const CaptioningModelRowPtr& inRow);

// Every present row slot of a window with its SlotText (empty for a row
// without cells).
std::map<int, std::string> WindowText(const CaptioningModelWindowPtr& inWindow);

// Rows shown on screen: for each visible window by id, its non-empty rows as
// "row:text" with rows counted from 1.
std::vector<std::string> Screen(const CaptioningModelPtr& inModel);

// Characters of every visible window in render order, blanks at both ends of
// a row and empty rows left out, rows joined by inRowSeparator, windows by
// inWindowSeparator; characters outside ASCII as '?'. "<null>" for no model.
std::string VisibleText(const CaptioningModelPtr& inModel, const std::string& inRowSeparator = "|",
                        const std::string& inWindowSeparator = "#");

// Everything a viewer sees: every visible window with its place and colours,
// and every cell's character and attributes, in render order. Window ids are
// left out: which of two 608 memories is on screen is not visible.
std::string VisibleContent(const CaptioningModelPtr& inModel);

// One entry per window slot: "-" for an empty slot, else "V" (visible) or "h"
// followed by the cells of row 0, e.g. "V:AB h:CD -".
std::string WindowSummary(const CaptioningModel& inModel);

// Every attribute of a text style.
std::string DumpAttributes(const TextAttributes& inAttributes);

// Everything a viewer or a continuing decode depends on: the editor's state
// (current window and attributes, the 608 state), and for each window its
// settings, pen and every cell.
std::string DumpModel(const CaptioningModelPtr& inModel);

}  // namespace kro_test
