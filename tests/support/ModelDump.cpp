/*
 * Turns a caption model into plain strings by walking its windows, rows and cell slots and
 * treating a null at any of these levels as an empty place. Single-cell lookups go through CellAt,
 * on which the row readers build, and Screen and WindowSummary build on those in turn. VisibleText
 * and VisibleContent instead take whole row and cell lists from the windows that VisibleWindows
 * picks. VisibleContent and DumpModel share DumpAttributes, so a text style reads the same in
 * both. Only VisibleText and VisibleContent accept a null model; the other functions that take a
 * model pointer need a real one.
 */
#include "support/ModelDump.h"

#include <sstream>

namespace kro_test {

using namespace krocaptioning;

CaptioningModelCellPtr CellAt(const CaptioningModel& inModel, std::int32_t inWindow, std::int32_t inRow,
                              std::int32_t inColumn) {
    const CaptioningModelWindowPtr window = inModel.GetWindow(inWindow);
    // Each step down is taken only if the level above exists, so a missing window or row ends as a
    // null cell and callers need just one check.
    const CaptioningModelRowPtr row = window ? window->GetRow(inRow) : nullptr;
    return row ? row->GetCell(inColumn) : nullptr;
}

CaptioningModelCellPtr CellAt(const CaptioningModelPtr& inModel, std::int32_t inWindow, std::int32_t inRow,
                              std::int32_t inColumn) {
    // The pointer is dereferenced unchecked, so inModel must not be null.
    return CellAt(*inModel, inWindow, inRow, inColumn);
}

std::u16string PresentCells(const CaptioningModel& inModel, std::int32_t inWindow, std::int32_t inRow) {
    std::u16string text;
    for (std::int32_t column = 0; column < kCellSlots; ++column) {
        // An absent cell adds nothing, so gaps close up: 'A' in column 0 and 'B' in column 3 give
        // "AB", where RowText gives "A  B".
        if (const CaptioningModelCellPtr cell = CellAt(inModel, inWindow, inRow, column)) text += cell->GetCharacter();
    }
    return text;
}

std::string RowText(const CaptioningModelPtr& inModel, std::int32_t inWindow, std::int32_t inRow) {
    std::u16string text;
    for (std::int32_t column = 0; column < kCellSlots; ++column) {
        const CaptioningModelCellPtr cell = CellAt(inModel, inWindow, inRow, column);
        // A space stands in for each missing cell so that later characters keep their column. A
        // missing window or row yields spaces only, which the trimming below reduces to an empty
        // string.
        text.push_back(cell ? cell->GetCharacter() : u' ');
    }
    while (!text.empty() && text.back() == u' ') text.pop_back();
    return krocore::UTF16to8(text);
}

std::string SlotText(const CaptioningModelRowPtr& inRow) {
    std::string text;
    std::vector<CaptioningModelCellPtr> cells;
    inRow->GetCells(cells);
    for (const auto& cell : cells) text += cell ? static_cast<char>(cell->GetCharacter()) : '.';
    const auto end = text.find_last_not_of('.');
    // The slots A, empty, B, empty, empty build "A.B..", where the last other character is at
    // index 2, so three characters are kept: "A.B". A row of empty slots finds no such index and
    // gives an empty string.
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::map<int, std::string> WindowText(const CaptioningModelWindowPtr& inWindow) {
    std::map<int, std::string> rows;
    for (int row = 0; row < kRowSlots; ++row) {
        // Keys are row slots counted from 0, unlike the row numbers in Screen. A row without cells
        // still gets an entry with empty text, while an absent row gets none, so the two can be
        // told apart.
        if (const auto present = inWindow->GetRow(row)) rows[row] = SlotText(present);
    }
    return rows;
}

std::vector<std::string> Screen(const CaptioningModelPtr& inModel) {
    std::vector<std::string> lines;
    // Windows are taken by rising id, not in render order as VisibleWindows does.
    for (std::int32_t id = 0; id < kWindowSlots; ++id) {
        const CaptioningModelWindowPtr window = inModel->GetWindow(id);
        if (!window || !window->GetVisible()) continue;
        for (std::int32_t row = 0; row < kRowSlots; ++row) {
            const std::string text = RowText(inModel, id, row);
            // Row slot 14 is written as "15:" plus its text. A row holding only spaces is dropped
            // like a missing one, because RowText has trimmed it to nothing.
            if (!text.empty()) lines.push_back(std::to_string(row + 1) + ":" + text);
        }
    }
    return lines;
}

namespace {

// The visible windows in render order.
std::vector<CaptioningModelWindowPtr> VisibleWindows(const CaptioningModelPtr& inModel) {
    std::vector<std::int32_t> order;
    inModel->GetWindowRenderOrder(order);
    std::vector<CaptioningModelWindowPtr> windows;
    for (const std::int32_t id : order) {
        const CaptioningModelWindowPtr window = inModel->GetWindow(id);
        // The render order supplies only ids, so each one is looked up and kept only if its window
        // exists and is visible.
        if (window && window->GetVisible()) windows.push_back(window);
    }
    return windows;
}

}  // namespace

std::string VisibleText(const CaptioningModelPtr& inModel, const std::string& inRowSeparator,
                        const std::string& inWindowSeparator) {
    // A marker of its own keeps a missing model distinct from a model that shows nothing, which
    // gives an empty string.
    if (!inModel) return "<null>";
    std::string text;
    for (const CaptioningModelWindowPtr& window : VisibleWindows(inModel)) {
        std::vector<CaptioningModelRowPtr> rows;
        window->GetRows(rows);
        std::string windowText;
        for (const CaptioningModelRowPtr& row : rows) {
            if (!row) continue;
            std::vector<CaptioningModelCellPtr> cells;
            row->GetCells(cells);
            std::string line;
            for (const CaptioningModelCellPtr& cell : cells) {
                const char16_t character = cell ? cell->GetCharacter() : u' ';
                // The test is made on the 16-bit value before it is narrowed, and each cell yields
                // exactly one character, so U+266A becomes a single '?'.
                line.push_back(character < 0x80 ? static_cast<char>(character) : '?');
            }
            const auto first = line.find_first_not_of(' ');
            // A blank row must leave here: substr would throw if it were given npos as its start.
            if (first == std::string::npos) continue;
            // For "  HI " the first non-blank is at 2 and the last at 3, so 3 - 2 + 1 = 2
            // characters remain.
            line = line.substr(first, line.find_last_not_of(' ') - first + 1);
            // Separators go in only before a further non-empty row, so skipped rows leave no
            // doubled or leading separator. The window separator below works the same way.
            if (!windowText.empty()) windowText += inRowSeparator;
            windowText += line;
        }
        if (windowText.empty()) continue;
        if (!text.empty()) text += inWindowSeparator;
        text += windowText;
    }
    return text;
}

std::string VisibleContent(const CaptioningModelPtr& inModel) {
    if (!inModel) return "<null>";
    std::ostringstream out;
    for (const CaptioningModelWindowPtr& window : VisibleWindows(inModel)) {
        std::int32_t horizontal = 0;
        std::int32_t vertical = 0;
        bool relative = false;
        window->GetAnchorPosition(horizontal, vertical, relative);
        // The letter after the anchor position tells relative ("r") from absolute ("a"). Casting
        // the raw colours to int makes the stream print numbers whatever their integer type.
        out << "window anchor " << window->GetAnchorID() << ' ' << horizontal << ',' << vertical
            << (relative ? "r" : "a") << " fill " << int(window->GetFillColor().GetRawColor()) << " border "
            << window->GetBorderType() << '/' << int(window->GetBorderColor().GetRawColor()) << '\n';
        std::vector<CaptioningModelRowPtr> rows;
        window->GetRows(rows);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Skipped rows and cells still advance the index, so the printed positions are places
            // in the lists, not counts of what is present.
            if (!rows[r]) continue;
            std::vector<CaptioningModelCellPtr> cells;
            rows[r]->GetCells(cells);
            for (std::size_t c = 0; c < cells.size(); ++c) {
                if (!cells[c]) continue;
                // std::hex stays set on a stream until changed, so std::dec has to follow the
                // character or the next indexes would print in hex. 'A' appears as U+41.
                out << "  " << r << ',' << c << " U+" << std::hex << int(cells[c]->GetCharacter()) << std::dec << ' '
                    << DumpAttributes(cells[c]->GetTextAttributes()) << '\n';
            }
        }
    }
    return out.str();
}

std::string WindowSummary(const CaptioningModel& inModel) {
    std::string summary;
    for (std::int32_t id = 0; id < kWindowSlots; ++id) {
        // Every entry adds at least one character, so a non-empty summary means that an earlier
        // slot has been written.
        if (!summary.empty()) summary += ' ';
        const CaptioningModelWindowPtr window = inModel.GetWindow(id);
        if (!window) {
            summary += '-';
            continue;
        }
        summary += window->GetVisible() ? "V:" : "h:";
        summary += krocore::UTF16to8(PresentCells(inModel, id, 0));
    }
    return summary;
}

std::string DumpAttributes(const TextAttributes& inAttributes) {
    // The numeric fields are always written, in a fixed order, while " u" and " i" appear only
    // when set, so equal attributes give equal strings.
    return "fg" + std::to_string(inAttributes.GetForegroundColor().GetRawColor()) + " bg" +
           std::to_string(inAttributes.GetBackgroundColor().GetRawColor()) + " ed" +
           std::to_string(inAttributes.GetForegroundEdgeColor().GetRawColor()) + " sz" +
           std::to_string(inAttributes.GetTextSize()) + " of" + std::to_string(inAttributes.GetTextOffset()) +
           " tg" + std::to_string(inAttributes.GetTextTag()) + " fs" + std::to_string(inAttributes.GetFontStyle()) +
           " eg" + std::to_string(inAttributes.GetTextEdge()) + (inAttributes.IsUnderlined() ? " u" : "") +
           (inAttributes.IsItalic() ? " i" : "");
}

std::string DumpModel(const CaptioningModelPtr& inModel) {
    std::ostringstream out;
    CaptioningModelEditor editor(inModel);
    // May be null when no window is current; the dump then prints -1, which no slot id can be
    // because they start at 0.
    const CaptioningModelWindowPtr current = editor.GetCurrentWindow();
    const Caption608State& state = editor.Get608State();
    out << "attributes " << DumpAttributes(editor.GetTextAttributes()) << "\n"
        << "current " << (current ? current->GetWindowID() : -1) << " valid " << editor.GetPaintingStyleValid()
        << " last " << editor.GetLast608Pair() << " modes " << int(state.mChannelMode[0]) << int(state.mChannelMode[1])
        << " zeros " << state.mZeroPairRun << " off " << state.mDisplayOff << " valid " << state.mValidPairRun
        << " shown " << int(state.mShownWindows) << "\n";
    // Hidden windows are dumped too, unlike in VisibleContent, and each line starts with its id.
    for (std::int32_t id = 0; id < kWindowSlots; ++id) {
        const CaptioningModelWindowPtr window = inModel->GetWindow(id);
        if (!window) continue;
        std::int32_t horizontal = 0;
        std::int32_t vertical = 0;
        bool relative = false;
        window->GetAnchorPosition(horizontal, vertical, relative);
        const CaptionPen& pen = window->GetPenState();
        // The window's own visibility and the one the editor has cached for that id are printed
        // side by side, so a difference in either shows up when dumps are compared.
        out << "window " << id << " vis" << window->GetVisible() << " cached " << editor.GetCachedWindowVisible(id)
            << " pri" << window->GetWindowPriority() << " anchor" << window->GetAnchorID() << "@" << horizontal << ","
            << vertical << (relative ? "r" : "a") << " size" << window->GetColumnCount() << "x"
            << window->GetRowCount() << " style " << window->GetPaintingStyle() << " pen" << pen.GetXPosition()
            << "," << pen.GetYPosition() << " fill" << int(window->GetFillColor().GetRawColor()) << " border"
            << int(window->GetBorderColor().GetRawColor()) << "/" << window->GetBorderType() << " just"
            << window->GetWindowJustification() << " print" << window->GetPrintDirection() << " scroll"
            << window->GetScrollDirection() << "\n";
        for (std::int32_t rowIndex = 0; rowIndex < kRowSlots; ++rowIndex) {
            const CaptioningModelRowPtr row = window->GetRow(rowIndex);
            if (!row) continue;
            for (std::int32_t column = 0; column < kCellSlots; ++column) {
                const CaptioningModelCellPtr cell = row->GetCell(column);
                if (!cell) continue;
                out << "  " << rowIndex << "," << column << " U+" << cell->GetCharacter() << " "
                    << DumpAttributes(cell->GetTextAttributes()) << "\n";
            }
        }
    }
    return out.str();
}

}  // namespace kro_test
