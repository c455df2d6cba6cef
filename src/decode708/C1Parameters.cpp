#include "decode708/C1Parameters.h"

namespace krocaptioning {

ParameterBytes ReadParameterBytes(ServiceBlockCursor& ioCursor, std::size_t inWanted) {
    ParameterBytes bytes;
    const std::size_t wanted = inWanted < ParameterBytes::kMaximum ? inWanted : ParameterBytes::kMaximum;
    while (bytes.mCount < wanted) {
        const std::optional<std::uint8_t> byte = ioCursor.Next();
        if (!byte) break;
        bytes.mBytes[bytes.mCount++] = *byte;
    }
    return bytes;
}

WindowBitmapParameters ParseWindowBitmap(const ParameterBytes& inBytes) {
    WindowBitmapParameters parameters;
    if (inBytes.Has(0)) parameters.mWindows = inBytes.At(0);
    return parameters;
}

PenAttributesParameters ParsePenAttributes(const ParameterBytes& inBytes) {
    PenAttributesParameters parameters;
    if (inBytes.Has(0)) {
        const std::uint8_t byte = inBytes.At(0);  // tttt oo ss: text tag, offset, size
        parameters.mSize = MapPenSize(byte & 0x03);
        parameters.mOffset = MapPenOffset((byte >> 2) & 0x03);
        parameters.mTag = MapTextTag(byte >> 4);
    }
    if (inBytes.Has(1)) {
        const std::uint8_t byte = inBytes.At(1);  // i u eee fff: italic, underline, edge, font
        parameters.mFontStyle = MapFontStyle(byte & 0x07);
        parameters.mEdge = MapEdgeType((byte >> 3) & 0x07);
        parameters.mUnderlined = (byte & 0x40) != 0;
        parameters.mItalic = (byte & 0x80) != 0;
    }
    return parameters;
}

PenColorParameters ParsePenColor(const ParameterBytes& inBytes) {
    PenColorParameters parameters;
    if (inBytes.Has(0)) parameters.mForeground = CaptionColor(inBytes.At(0));  // oo rr gg bb
    if (inBytes.Has(1)) parameters.mBackground = CaptionColor(inBytes.At(1));  // oo rr gg bb
    if (inBytes.Has(2)) parameters.mEdge = CaptionColor(inBytes.At(2));        // 00 rr gg bb
    return parameters;
}

PenLocationParameters ParsePenLocation(const ParameterBytes& inBytes) {
    PenLocationParameters parameters;
    if (inBytes.Has(0)) parameters.mRow = inBytes.At(0) & 0x0F;     // 0000 rrrr
    if (inBytes.Has(1)) parameters.mColumn = inBytes.At(1) & 0x3F;  // 00cc cccc
    return parameters;
}

WindowAttributesParameters ParseWindowAttributes(const ParameterBytes& inBytes) {
    WindowAttributesParameters parameters;
    if (inBytes.Has(0)) parameters.mFill = CaptionColor(inBytes.At(0));  // oo rr gg bb
    if (inBytes.Has(1)) {
        // tt rr gg bb: low border type bits, border colour (always solid)
        parameters.mBorderColor = CaptionColor(static_cast<std::uint8_t>(inBytes.At(1) & 0x3F));
    }
    if (inBytes.Has(2)) {
        // T w pp ss jj: high border type bit, word wrap (unused), print, scroll, justify
        const std::uint8_t byte = inBytes.At(2);
        parameters.mPrintDirection = MapPrintDirection((byte >> 4) & 0x03);
        parameters.mScrollDirection = MapScrollDirection((byte >> 2) & 0x03);
        parameters.mJustification = MapJustification(byte & 0x03);
        const std::uint8_t type = static_cast<std::uint8_t>(((byte & 0x80) >> 5) | (inBytes.At(1) >> 6));
        parameters.mBorderType = MapBorderType(type);
    }
    // The fourth byte (display effect, direction, speed) is not used.
    return parameters;
}

DefineWindowParameters ParseDefineWindow(std::uint8_t inCommand, const ParameterBytes& inBytes) {
    DefineWindowParameters parameters;
    parameters.mWindow = inCommand & 0x07;  // 1001 1nnn
    if (inBytes.Has(0)) {
        const std::uint8_t byte = inBytes.At(0);  // 00 v r c ppp: visible, row lock, column lock, priority
        parameters.mVisible = (byte & 0x20) != 0;
        parameters.mPriority = byte & 0x07;
    }
    const std::uint8_t vertical = inBytes.At(1);  // r vvv vvvv: relative flag, vertical anchor
    parameters.mAnchorRelative = (vertical & 0x80) != 0;
    parameters.mAnchorVertical = vertical & 0x7F;
    parameters.mAnchorHorizontal = inBytes.At(2);  // hhhh hhhh
    if (inBytes.Has(3)) {
        const std::uint8_t byte = inBytes.At(3);  // pppp rrrr: anchor point, row count - 1
        parameters.mAnchorPoint = MapAnchorPoint(byte >> 4);
        parameters.mRowCount = (byte & 0x0F) + 1;
    }
    if (inBytes.Has(4)) parameters.mColumnCount = (inBytes.At(4) & 0x3F) + 1;  // 00cc cccc: column count - 1
    if (inBytes.Has(5)) {
        const std::uint8_t byte = inBytes.At(5);  // 00 www ppp: window style, pen style
        parameters.mWindowStyle = MapPredefinedStyle((byte >> 3) & 0x07);
        parameters.mPenStyle = MapPredefinedStyle(byte & 0x07);
    }
    return parameters;
}

}  // namespace krocaptioning
