// Builders and model readers shared by the 708 decoder tests.
#pragma once

#include <krocaptioning/Caption708>
#include <krocaptioning/CaptioningModelEditor>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace krocaptioning::test708 {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Concat(std::initializer_list<Bytes> inParts) {
    Bytes all;
    for (const Bytes& part : inParts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline DataChunkPtr Chunk(const Bytes& inBytes) {
    return DataChunkPtr(new DataChunk(kromediatypes::kTime_Zero, BinaryData(inBytes.begin(), inBytes.end())));
}

// Decodes the bytes as one chunk into ioModel (a new model when null) and
// returns the model the decoder hands back.
inline CaptioningModelPtr Decode(const Bytes& inBytes, CaptioningModelPtr inModel = nullptr) {
    DataChunkList chunks{Chunk(inBytes)};
    Decode708Data(chunks, inModel);
    return inModel;
}

// Define window n, visible, priority 0, anchored at (0, 0) on the grid,
// 15 rows, 42 columns, window style 1, pen style 1.
inline Bytes DefineFullWindow(std::uint8_t inWindow) {
    return {
        static_cast<std::uint8_t>(0x98 + inWindow),  // DFn
        0x20,  // 00 1 0 0 000: visible, priority 0
        0x00,  // 0 000 0000: not relative, vertical anchor 0
        0x00,  // horizontal anchor 0
        0x0E,  // 0000 1110: anchor point 0, 15 rows
        0x29,  // 0010 1001: 42 columns
        0x09,  // 00 001 001: window style 1, pen style 1
    };
}

// The characters of the cells present in row inRow of window inWindow, in
// column order; empty when the window or the row is missing.
inline std::u16string RowText(const CaptioningModel& inModel, std::int32_t inWindow, std::int32_t inRow) {
    std::u16string text;
    const CaptioningModelWindowPtr window = inModel.GetWindow(inWindow);
    if (!window) return text;
    const CaptioningModelRowPtr row = window->GetRow(inRow);
    if (!row) return text;
    for (std::int32_t column = 0; column < kCellSlots; ++column) {
        if (const CaptioningModelCellPtr cell = row->GetCell(column)) text += cell->GetCharacter();
    }
    return text;
}

inline CaptioningModelCellPtr CellAt(const CaptioningModel& inModel, std::int32_t inWindow, std::int32_t inRow,
                                     std::int32_t inColumn) {
    const CaptioningModelWindowPtr window = inModel.GetWindow(inWindow);
    const CaptioningModelRowPtr row = window ? window->GetRow(inRow) : nullptr;
    return row ? row->GetCell(inColumn) : nullptr;
}

// The model's current text attributes (reached through an editor).
inline TextAttributes CurrentAttributes(const CaptioningModelPtr& inModel) {
    CaptioningModelEditor editor(inModel);
    return editor.GetTextAttributes();
}

// One line per window slot: "-" for an empty slot, else "V" (visible) or "h"
// followed by the text of row 0, e.g. "V:AB h:CD -".
inline std::string WindowSummary(const CaptioningModel& inModel) {
    std::string summary;
    for (std::int32_t id = 0; id < kWindowSlots; ++id) {
        if (!summary.empty()) summary += ' ';
        const CaptioningModelWindowPtr window = inModel.GetWindow(id);
        if (!window) {
            summary += '-';
            continue;
        }
        summary += window->GetVisible() ? "V:" : "h:";
        summary += krocore::UTF16to8(RowText(inModel, id, 0));
    }
    return summary;
}

inline std::string DumpAttributes(const TextAttributes& inAttributes) {
    return "fg" + std::to_string(inAttributes.GetForegroundColor().GetRawColor()) + " bg" +
           std::to_string(inAttributes.GetBackgroundColor().GetRawColor()) + " ed" +
           std::to_string(inAttributes.GetForegroundEdgeColor().GetRawColor()) + " sz" +
           std::to_string(inAttributes.GetTextSize()) + " of" + std::to_string(inAttributes.GetTextOffset()) +
           " tg" + std::to_string(inAttributes.GetTextTag()) + " fs" + std::to_string(inAttributes.GetFontStyle()) +
           " eg" + std::to_string(inAttributes.GetTextEdge()) + (inAttributes.IsUnderlined() ? " u" : "") +
           (inAttributes.IsItalic() ? " i" : "");
}

// Everything a viewer or a later decode could see: current attributes, and
// for each window its settings, pen and every cell.
inline std::string DumpModel(const CaptioningModelPtr& inModel) {
    std::string dump = "attributes " + DumpAttributes(CurrentAttributes(inModel)) + "\n";
    CaptioningModelEditor editor(inModel);
    const CaptioningModelWindowPtr current = editor.GetCurrentWindow();
    dump += "current " + std::to_string(current ? current->GetWindowID() : -1) + "\n";
    for (std::int32_t id = 0; id < kWindowSlots; ++id) {
        const CaptioningModelWindowPtr window = inModel->GetWindow(id);
        if (!window) continue;
        std::int32_t horizontal = 0;
        std::int32_t vertical = 0;
        bool relative = false;
        window->GetAnchorPosition(horizontal, vertical, relative);
        const CaptionPen& pen = window->GetPenState();
        dump += "window " + std::to_string(id) + " vis" + std::to_string(window->GetVisible()) + " pri" +
                std::to_string(window->GetWindowPriority()) + " anchor" + std::to_string(window->GetAnchorID()) +
                "@" + std::to_string(horizontal) + "," + std::to_string(vertical) + (relative ? "r" : "a") +
                " size" + std::to_string(window->GetColumnCount()) + "x" + std::to_string(window->GetRowCount()) +
                " pen" + std::to_string(pen.GetXPosition()) + "," + std::to_string(pen.GetYPosition()) + " fill" +
                std::to_string(window->GetFillColor().GetRawColor()) + " border" +
                std::to_string(window->GetBorderColor().GetRawColor()) + "/" +
                std::to_string(window->GetBorderType()) + " just" +
                std::to_string(window->GetWindowJustification()) + " print" +
                std::to_string(window->GetPrintDirection()) + " scroll" +
                std::to_string(window->GetScrollDirection()) + "\n";
        for (std::int32_t rowIndex = 0; rowIndex < kRowSlots; ++rowIndex) {
            const CaptioningModelRowPtr row = window->GetRow(rowIndex);
            if (!row) continue;
            for (std::int32_t column = 0; column < kCellSlots; ++column) {
                const CaptioningModelCellPtr cell = row->GetCell(column);
                if (!cell) continue;
                dump += "  " + std::to_string(rowIndex) + "," + std::to_string(column) + " U+" +
                        std::to_string(cell->GetCharacter()) + " " + DumpAttributes(cell->GetTextAttributes()) + "\n";
            }
        }
    }
    return dump;
}

}  // namespace krocaptioning::test708
