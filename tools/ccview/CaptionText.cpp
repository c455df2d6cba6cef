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
void Tagged(const TextCell* inCells, std::size_t inBegin, std::size_t inEnd, bool inEscape, std::u16string& outText) {
    std::u16string& text = outText;
    text.clear();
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
        if (pendingSpaces > 0) {
            text.append(pendingSpaces, u' ');
            pendingSpaces = 0;
        }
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
    if (pendingSpaces > 0) text.append(pendingSpaces, u' ');
}

// One text row as last converted: the UTF-16 forms and their UTF-8, so that
// a row that reads as before is not converted again. Kept per thread and per
// row position of the text; the buffers keep their capacity.
struct ConvertedRow {
    std::u16string mPlain16;
    std::u16string mTagged16;
    std::string mPlain;
    std::string mTagged;
};

struct TextScratch {
    std::vector<ConvertedRow> mRows;
    std::u16string mPlain16;
    std::u16string mTagged16;
};

// Puts inText at inIndex of ioRows, into the string already there if any.
void PutRow(const std::string& inText, std::size_t inIndex, std::vector<std::string>& ioRows) {
    if (inIndex < ioRows.size()) {
        ioRows[inIndex] = inText;
    } else {
        ioRows.push_back(inText);
    }
}

void AddRow(const CaptioningModelRow& inRow, bool inEscape, TextScratch& ioScratch, std::size_t& ioCount,
            CaptionText& ioText) {
    TextCell cells[kCellSlots];
    std::int32_t first = -1;
    std::int32_t last = -1;
    for (std::int32_t column = 0; column < kCellSlots; ++column) {
        const CaptioningModelCell* const cell = inRow.PeekCell(column);
        if (!cell) continue;
        const TextAttributes attributes = cell->GetTextAttributes();
        TextCell& out = cells[column];
        out.mCharacter = attributes.GetTextTag() == TextAttributes::kTextTag_NotDisplayed ? u' ' : cell->GetCharacter();
        out.mItalic = attributes.IsItalic();
        out.mUnderline = attributes.IsUnderlined();
        if (!IsBlank(out.mCharacter)) {
            if (first < 0) first = column;
            last = column;
        }
    }
    if (first < 0) return;
    // Most rows are plain text: no style, no no-break space, nothing to
    // escape. Their tagged form is the plain one.
    std::u16string& plain = ioScratch.mPlain16;
    plain.resize(static_cast<std::size_t>(last - first + 1));
    bool plainOnly = true;
    // "&", "<" and ">" as bits of the characters below 64, tested without a branch.
    constexpr std::uint64_t kMarkup = (1ull << u'&') | (1ull << u'<') | (1ull << u'>');
    std::uint64_t markup = 0;
    for (std::int32_t column = first; column <= last; ++column) {
        const TextCell& cell = cells[column];
        const char16_t character = cell.mCharacter;
        plainOnly = plainOnly && !cell.mItalic && !cell.mUnderline && character != u'\u00A0';
        markup |= static_cast<std::uint64_t>(character < 64) & (kMarkup >> (character & 63));
        plain[static_cast<std::size_t>(column - first)] = character == u'\u00A0' ? u' ' : character;
    }
    // Markup characters to escape make the tagged form differ too.
    if (inEscape && (markup & 1) != 0) plainOnly = false;
    const std::size_t index = ioCount++;
    if (index >= ioScratch.mRows.size()) ioScratch.mRows.resize(index + 1);
    ConvertedRow& row = ioScratch.mRows[index];
    if (row.mPlain16 != plain) {
        row.mPlain16 = plain;
        row.mPlain = ToUTF8(plain);
    }
    if (plainOnly) {
        if (row.mTagged16 != plain) {
            row.mTagged16 = plain;
            row.mTagged = row.mPlain;
        }
    } else {
        Tagged(cells, static_cast<std::size_t>(first), static_cast<std::size_t>(last) + 1, inEscape,
               ioScratch.mTagged16);
        if (row.mTagged16 != ioScratch.mTagged16) {
            row.mTagged16 = ioScratch.mTagged16;
            row.mTagged = ToUTF8(ioScratch.mTagged16);
        }
    }
    PutRow(row.mPlain, index, ioText.mPlain);
    PutRow(row.mTagged, index, ioText.mTagged);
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
    thread_local TextScratch scratch;
    thread_local std::vector<std::int32_t> order;
    std::size_t count = 0;
    inModel.GetWindowRenderOrder(order);
    for (const std::int32_t id : order) {
        const CaptioningModelWindow* const window = inModel.PeekWindow(id);
        if (!window || !window->GetVisible() || !WindowBelongsToStream(inStream, id)) continue;
        for (std::int32_t row = 0; row < kRowSlots; ++row) {
            const CaptioningModelRow* const rowPtr = window->PeekRow(row);
            // Rows stay in place when a caption is erased: most hold no cell.
            if (rowPtr && rowPtr->HasCells()) AddRow(*rowPtr, inEscapeMarkup, scratch, count, outText);
        }
    }
    outText.mPlain.resize(count);
    outText.mTagged.resize(count);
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
