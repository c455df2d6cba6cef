// Preamble address codes (0x10-0x1F, 0x40-0x7F): row, colour, italics,
// underline and indent of the text that follows.
#include "decode608/Caption608Decoder.h"
#include "decode608/StyleTable.h"

namespace krocaptioning {
namespace {

std::int32_t PreambleRowNumber(std::uint8_t inFirst, std::uint8_t inSecond) {
    for (const PreambleRow& row : kPreambleRows) {
        if (row.mFirst == inFirst) {
            return inSecond >= 0x60 ? row.mRowHigh : row.mRowLow;
        }
    }
    return 1;
}

}  // namespace

void Caption608Decoder::HandlePreambleAddress(const Code& inCode) {
    if (!Address(inCode.mChannel)) {
        return;
    }
    const std::int32_t penRow = PreambleRowNumber(inCode.mFirst, inCode.mSecond) - 1;
    const std::int32_t depth = CurrentRollUpDepth(inCode.mChannel);
    if (depth > 0) {
        // The lines already shown move with the roll-up window to its new base row.
        MoveRollUpBlock(depth, penRow);
    } else {
        mEditor.SetPenYLocation(penRow);
    }
    TextAttributes& attributes = mEditor.GetTextAttributes();
    attributes.SetItalic(false);
    attributes.SetUnderlined(false);
    mEditor.ResetPenXLocation();

    // 01x1 xxxx: both halves of the second-byte range read alike.
    const std::uint8_t second = inCode.mSecond >= 0x60 ? inCode.mSecond - 0x20 : inCode.mSecond;
    const StyleRow& style = kPreambleStyles[second - 0x40];
    SetForeground(style.mForeground, false);  // and flashing ends
    if (style.mItalic) {
        attributes.SetItalic(true);
    }
    if (style.mUnderline) {
        attributes.SetUnderlined(true);
    }
    if (style.mIndent >= 0) {
        mEditor.SetPenXLocation(style.mIndent);
    }
}

}  // namespace krocaptioning
