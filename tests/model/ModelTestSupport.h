// Helpers for the model tests: read a window's text back as strings and put
// text in without the editor.
#pragma once

#include <krocaptioning/CaptioningModelEditor>

#include <map>
#include <string>

namespace krocaptioning {
namespace testing_support {

// The characters of a row, one per slot: '.' for an empty cell slot; trailing
// empty slots are dropped. ASCII only, which is all the tests write.
inline std::string RowText(const CaptioningModelRowPtr& inRow) {
    std::string text;
    std::vector<CaptioningModelCellPtr> cells;
    inRow->GetCells(cells);
    for (const auto& cell : cells) text += cell ? static_cast<char>(cell->GetCharacter()) : '.';
    const auto end = text.find_last_not_of('.');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Every present row slot with its text (an empty text for a row without cells).
inline std::map<int, std::string> WindowText(const CaptioningModelWindowPtr& inWindow) {
    std::map<int, std::string> rows;
    for (int row = 0; row < kRowSlots; ++row) {
        if (const auto present = inWindow->GetRow(row)) rows[row] = RowText(present);
    }
    return rows;
}

// A row in slot inRow holding inText from column 0.
inline void PutText(const CaptioningModelWindowPtr& ioWindow, int inRow, const std::string& inText,
                    const TextAttributes& inAttributes = TextAttributes()) {
    ioWindow->CreateRow(inRow);
    const auto row = ioWindow->GetRow(inRow);
    for (int column = 0; column < static_cast<int>(inText.size()); ++column) {
        row->CreateCell(column);
        row->GetCell(column)->SetCharacter(static_cast<char16_t>(inText[column]), inAttributes);
    }
}

// A model with window inID defined and current, and an editor on it.
struct EditedWindow {
    explicit EditedWindow(int inID = 0) {
        mModel->DefineWindow(inID);
        mEditor.SetCurrentWindow(inID);
        mWindow = mModel->GetWindow(inID);
    }
    void SetPen(int inX, int inY) {
        mEditor.SetPenXLocation(inX);
        mEditor.SetPenYLocation(inY);
    }

    CaptioningModelPtr mModel{new CaptioningModel};
    CaptioningModelEditor mEditor{mModel};
    CaptioningModelWindowPtr mWindow;
};

}  // namespace testing_support
}  // namespace krocaptioning
