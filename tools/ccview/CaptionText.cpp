// The text a viewer reads in a model: the stream's visible windows in render
// order, row by row, plain and with italic and underline tags.
#include "Ccview.h"

namespace ccview {

using namespace krocaptioning;

namespace {

struct TextCell {
    char16_t mCharacter = u' ';
    bool mItalic = false;
    bool mUnderline = false;
};

bool IsBlank(char16_t inCharacter) {
    return inCharacter == u' ' || inCharacter == u'\u00A0';
}

void AppendEscaped(std::u16string& ioText, char16_t inCharacter, bool inEscape) {
    if (inEscape && inCharacter == u'&') {
        ioText += u"&amp;";
    } else if (inEscape && inCharacter == u'<') {
        ioText += u"&lt;";
    } else if (inEscape && inCharacter == u'>') {
        ioText += u"&gt;";
    } else {
        ioText += inCharacter;
    }
}

// Writes the cells with <i> and <u> around the runs that have them; <u> is
// always the inner tag. Spaces between runs stay outside the tags (a mid-row
// code is a styled space), so tags hug the words they style.
std::u16string Tagged(const std::vector<TextCell>& inCells, std::size_t inBegin, std::size_t inEnd, bool inEscape) {
    std::u16string text;
    std::size_t pendingSpaces = 0;
    bool italic = false;
    bool underline = false;
    for (std::size_t i = inBegin; i < inEnd; ++i) {
        const TextCell& cell = inCells[i];
        if (cell.mCharacter == u' ') {
            ++pendingSpaces;
            continue;
        }
        if (cell.mItalic != italic) {
            if (underline) text += u"</u>";
            if (italic) text += u"</i>";
            underline = false;
        } else if (cell.mUnderline != underline && underline) {
            text += u"</u>";
            underline = false;
        }
        text.append(pendingSpaces, u' ');
        pendingSpaces = 0;
        if (cell.mItalic != italic) {
            if (cell.mItalic) text += u"<i>";
            italic = cell.mItalic;
        }
        if (cell.mUnderline != underline) {
            text += u"<u>";
            underline = true;
        }
        AppendEscaped(text, cell.mCharacter, inEscape);
    }
    if (underline) text += u"</u>";
    if (italic) text += u"</i>";
    text.append(pendingSpaces, u' ');
    return text;
}

void AddRow(const CaptioningModelRow& inRow, bool inEscape, CaptionText& ioText) {
    thread_local std::vector<TextCell> cells;
    cells.assign(kCellSlots, TextCell());
    std::int32_t first = -1;
    std::int32_t last = -1;
    for (std::int32_t column = 0; column < kCellSlots; ++column) {
        const CaptioningModelCell* const cell = inRow.PeekCell(column);
        if (!cell) continue;
        const TextAttributes attributes = cell->GetTextAttributes();
        TextCell& out = cells[static_cast<std::size_t>(column)];
        out.mCharacter = attributes.GetTextTag() == TextAttributes::kTextTag_NotDisplayed ? u' ' : cell->GetCharacter();
        out.mItalic = attributes.IsItalic();
        out.mUnderline = attributes.IsUnderlined();
        if (!IsBlank(out.mCharacter)) {
            if (first < 0) first = column;
            last = column;
        }
    }
    if (first < 0) return;
    std::u16string plain;
    for (std::int32_t column = first; column <= last; ++column) {
        const char16_t character = cells[static_cast<std::size_t>(column)].mCharacter;
        plain += character == u'\u00A0' ? u' ' : character;
    }
    ioText.mPlain.push_back(ToUTF8(plain));
    ioText.mTagged.push_back(
        ToUTF8(Tagged(cells, static_cast<std::size_t>(first), static_cast<std::size_t>(last) + 1, inEscape)));
}

}  // namespace

std::string CaptionText::Joined() const {
    std::string text;
    for (std::size_t i = 0; i < mPlain.size(); ++i) {
        if (i > 0) text += '\n';
        text += mPlain[i];
    }
    return text;
}

void VisibleText(const CaptioningModel& inModel, const Stream& inStream, bool inEscapeMarkup, CaptionText& outText) {
    outText.mPlain.clear();
    outText.mTagged.clear();
    thread_local std::vector<std::int32_t> order;
    inModel.GetWindowRenderOrder(order);
    for (const std::int32_t id : order) {
        const CaptioningModelWindowPtr window = inModel.GetWindow(id);
        if (!window || !window->GetVisible() || !WindowBelongsToStream(inStream, id)) continue;
        for (std::int32_t row = 0; row < kRowSlots; ++row) {
            const CaptioningModelRow* const rowPtr = window->PeekRow(row);
            // Rows stay in place when a caption is erased: most hold no cell.
            if (rowPtr && rowPtr->HasCells()) AddRow(*rowPtr, inEscapeMarkup, outText);
        }
    }
}

krocore::Guid VisibleHash(const CaptioningModel& inModel, const Stream& inStream) {
    krocore::MixHashGuid hash("ccview visible windows");
    thread_local std::vector<std::int32_t> order;
    inModel.GetWindowRenderOrder(order);
    for (const std::int32_t id : order) {
        const CaptioningModelWindowPtr window = inModel.GetWindow(id);
        if (!window || !window->GetVisible() || !WindowBelongsToStream(inStream, id)) continue;
        window->CalculateHash(hash);
    }
    return hash.Finish();
}

}  // namespace ccview
