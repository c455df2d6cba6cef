// Mid-row codes (0x11/0x19 0x20-0x2F) and attribute codes (0x10/0x18
// 0x20-0x2F, 0x17/0x1F 0x2D-0x2F): each occupies one space on the row.
#include "decode608/Caption608Decoder.h"
#include "decode608/StyleTable.h"

namespace krocaptioning {

void Caption608Decoder::HandleMidRow(const Code& inCode) {
    if (!Address(inCode.mChannel)) {
        return;
    }
    TextAttributes& attributes = mEditor.GetTextAttributes();
    attributes.SetItalic(false);
    attributes.SetUnderlined(false);
    const StyleRow& style = kPreambleStyles[inCode.mSecond - 0x20];
    // Flashing ends at every mid-row code; italics keep the colour already in use.
    const std::uint8_t current = attributes.GetForegroundColor().GetRawColor();
    SetForeground(style.mItalic ? current : style.mForeground, false);
    if (style.mItalic) {
        attributes.SetItalic(true);
    }
    if (style.mUnderline) {
        attributes.SetUnderlined(true);
    }
    mEditor.SetCharacter(u' ');
}

void Caption608Decoder::HandleAttribute(const Code& inCode) {
    if (!Address(inCode.mChannel)) {
        return;
    }
    for (const AttributeRow& row : kAttributeRows) {
        if (row.mFirst != inCode.mFirst || row.mSecond != inCode.mSecond) {
            continue;
        }
        // The attribute takes the place of the space sent before it for
        // receivers that do not know it.
        mEditor.BackSpace();
        TextAttributes& attributes = mEditor.GetTextAttributes();
        if (row.mTarget == AttributeTarget::kBackground) {
            attributes.SetBackgroundColor(CaptionColor(row.mColor));
        } else {
            // Black text keeps flashing: only preamble address and mid-row codes end it.
            SetForeground(row.mColor, attributes.GetForegroundColor().IsFlashing());
        }
        if (row.mUnderline) {
            attributes.SetUnderlined(true);
        }
        mEditor.SetCharacter(u' ');
        return;
    }
}

}  // namespace krocaptioning
