// Models set up by hand for the model tests: text put into a window without
// the editor, and a model with one window defined and current.
#pragma once

#include <krocaptioning/CaptioningModelEditor>

#include <string>

namespace kro_test {

// A row in slot inRow holding inText from column 0.
inline void PutText(const krocaptioning::CaptioningModelWindowPtr& ioWindow, int inRow, const std::string& inText,
                    const krocaptioning::TextAttributes& inAttributes = krocaptioning::TextAttributes()) {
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

    krocaptioning::CaptioningModelPtr mModel{new krocaptioning::CaptioningModel};
    krocaptioning::CaptioningModelEditor mEditor{mModel};
    krocaptioning::CaptioningModelWindowPtr mWindow;
};

}  // namespace kro_test
