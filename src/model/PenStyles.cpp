/*
 * Sets the model's current text attributes from a table of seven predefined pen styles, found by
 * number. Cells take a copy of the attributes when a character is written, so a new style affects
 * only later characters.
 */
#include <krocaptioning/CaptioningModelEditor>

namespace krocaptioning {

namespace {

// The predefined pen styles of CEA-708. Every style first resets size,
// offset, italic, underline and the foreground colour; the text tag is kept.
struct PenStyleRow {
    std::int32_t mStyle;
    TextAttributes::FontStyle mFontStyle;
    TextAttributes::TextEdge mTextEdge;
    CaptionColor mBackgroundColor;
    // When false, mEdgeColor is ignored and the edge colour in force is kept.
    bool mSetsEdgeColor;
    CaptionColor mEdgeColor;
};

constexpr CaptionColor kSolidWhite{0x3F};
constexpr CaptionColor kSolidBlack{0x00};
constexpr CaptionColor kTransparent{0xC0};

// Styles 1 to 5 differ only in font; 6 and 7 repeat the fonts of 4 and 5 with a uniform edge on a
// transparent background.
constexpr PenStyleRow kPenStyles[] = {
    {1, TextAttributes::kFontStyle_Default, TextAttributes::kTextEdge_None, kSolidBlack, false, kSolidBlack},
    {2, TextAttributes::kFontStyle_MonospacedSerif, TextAttributes::kTextEdge_None, kSolidBlack, false, kSolidBlack},
    {3, TextAttributes::kFontStyle_ProportionalSerif, TextAttributes::kTextEdge_None, kSolidBlack, false, kSolidBlack},
    {4, TextAttributes::kFontStyle_MonospacedSansSerif, TextAttributes::kTextEdge_None, kSolidBlack, false, kSolidBlack},
    {5, TextAttributes::kFontStyle_ProportionalSansSerif, TextAttributes::kTextEdge_None, kSolidBlack, false, kSolidBlack},
    {6, TextAttributes::kFontStyle_MonospacedSansSerif, TextAttributes::kTextEdge_Uniform, kTransparent, true, kSolidBlack},
    {7, TextAttributes::kFontStyle_ProportionalSansSerif, TextAttributes::kTextEdge_Uniform, kTransparent, true, kSolidBlack},
};

}  // namespace

// A number not in the table, such as 0 or 8, changes nothing.
void CaptioningModelEditor::SetPenStyle(std::int32_t inStyle) {
    for (const PenStyleRow& row : kPenStyles) {
        if (row.mStyle != inStyle) continue;
        TextAttributes& attributes = mModel->mCurrentTextAttributes;
        attributes.SetTextSize(TextAttributes::kTextSize_Standard);
        attributes.SetTextOffset(TextAttributes::kTextOffset_Normal);
        attributes.SetItalic(false);
        attributes.SetUnderlined(false);
        attributes.SetForegroundColor(kSolidWhite);
        attributes.SetFontStyle(row.mFontStyle);
        attributes.SetTextEdge(row.mTextEdge);
        attributes.SetBackgroundColor(row.mBackgroundColor);
        // Style 1 after style 6 therefore takes the edge type back to none but leaves the edge
        // colour that style 6 set.
        if (row.mSetsEdgeColor) attributes.SetForegroundEdgeColor(row.mEdgeColor);
        return;
    }
}

}  // namespace krocaptioning
