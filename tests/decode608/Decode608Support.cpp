/*
 * Turns a decoded captioning model into text so that tests can compare it as strings. Screen takes
 * its rows from RowText, which takes its characters from CellAt, where a missing window, row or
 * cell comes back as null. Dump walks the windows, rows and cells itself and adds the decoding
 * state that the editor reports. The loops run over fixed slot counts, so absent slots have to be
 * handled at each level.
 */
#include "decode608/Decode608Support.h"

#include <sstream>

namespace krocaptioning {
namespace test608 {

CaptioningModelCellPtr CellAt(const CaptioningModelPtr& inModel, std::int32_t inWindow, std::int32_t inRow,
                              std::int32_t inColumn) {
    const CaptioningModelWindowPtr window = inModel->GetWindow(inWindow);
    if (!window) return nullptr;
    const CaptioningModelRowPtr row = window->GetRow(inRow);
    return row ? row->GetCell(inColumn) : nullptr;
}

std::string RowText(const CaptioningModelPtr& inModel, std::int32_t inWindow, std::int32_t inRow) {
    std::u16string text;
    for (std::int32_t column = 0; column < kCellSlots; ++column) {
        const CaptioningModelCellPtr cell = CellAt(inModel, inWindow, inRow, column);
        // The space keeps later characters in their columns, so cells in columns 0 and 2 alone
        // read as "A B". Written spaces look the same here, and a row of nothing else ends up
        // empty.
        text.push_back(cell ? cell->GetCharacter() : u' ');
    }
    while (!text.empty() && text.back() == u' ') text.pop_back();
    return krocore::UTF16to8(text);
}

std::vector<std::string> Screen(const CaptioningModelPtr& inModel) {
    std::vector<std::string> lines;
    for (std::int32_t id = 0; id < kWindowSlots; ++id) {
        const CaptioningModelWindowPtr window = inModel->GetWindow(id);
        if (!window || !window->GetVisible()) continue;
        for (std::int32_t row = 0; row < kRowSlots; ++row) {
            const std::string text = RowText(inModel, id, row);
            // Row index 13 is caption row 14, giving "14:ONE". Rows holding only spaces are left
            // out.
            if (!text.empty()) lines.push_back(std::to_string(row + 1) + ":" + text);
        }
    }
    return lines;
}

namespace {

// The int casts print raw colours as numbers, since a stream writes 8-bit values as characters.
void DumpAttributes(std::ostringstream& ioOut, const TextAttributes& inAttributes) {
    ioOut << " fg" << int(inAttributes.GetForegroundColor().GetRawColor()) << " bg"
          << int(inAttributes.GetBackgroundColor().GetRawColor()) << " ed"
          << int(inAttributes.GetForegroundEdgeColor().GetRawColor()) << (inAttributes.IsItalic() ? " i" : "")
          << (inAttributes.IsUnderlined() ? " u" : "");
}

}  // namespace

std::string Dump(const CaptioningModelPtr& inModel) {
    std::ostringstream out;
    CaptioningModelEditor editor(inModel);
    const CaptioningModelWindowPtr current = editor.GetCurrentWindow();
    out << "current " << (current ? current->GetWindowID() : -1) << " valid " << editor.GetPaintingStyleValid()
        << " last " << editor.GetLast608Pair();
    const Caption608State& state = editor.Get608State();
    // The two channel modes are printed with no separator, so modes 1 and 2 read as "12".
    out << " modes " << int(state.mChannelMode[0]) << int(state.mChannelMode[1]) << " zeros " << state.mZeroPairRun;
    DumpAttributes(out, editor.GetTextAttributes());
    out << "\n";
    for (std::int32_t id = 0; id < kWindowSlots; ++id) {
        const CaptioningModelWindowPtr window = inModel->GetWindow(id);
        if (!window) continue;
        out << "window " << id << " visible " << window->GetVisible() << " cached "
            << editor.GetCachedWindowVisible(id) << " style " << window->GetPaintingStyle() << " pen "
            << window->GetPenState().GetXPosition() << "," << window->GetPenState().GetYPosition() << "\n";
        for (std::int32_t row = 0; row < kRowSlots; ++row) {
            const CaptioningModelRowPtr rowPtr = window->GetRow(row);
            // A missing row prints nothing while an existing empty one still prints its label, a
            // difference RowText can't show.
            if (!rowPtr) continue;
            out << " row " << row << ":";
            for (std::int32_t column = 0; column < kCellSlots; ++column) {
                const CaptioningModelCellPtr cell = rowPtr->GetCell(column);
                if (!cell) continue;
                // The numeric code makes a written space visible as 32, while an absent cell is
                // skipped.
                out << " [" << column << " " << int(cell->GetCharacter());
                DumpAttributes(out, cell->GetTextAttributes());
                out << "]";
            }
            out << "\n";
        }
    }
    return out.str();
}

}  // namespace test608
}  // namespace krocaptioning
