// The parameters of the CEA-708 C1 window and pen commands: the bytes as read
// from the service block, the mapping of each enumerated field onto the
// model's enumerations, and one named struct per command. A parse function
// turns the bytes that are present into the struct; a field whose byte is
// missing (the block ended inside the command) stays empty.
#pragma once

#include "decode708/ServiceBlockCursor.h"

#include <krocaptioning/CaptioningModel>

#include <cstdint>
#include <optional>

namespace krocaptioning {

// Up to six parameter bytes of one command, as many as the block held.
struct ParameterBytes {
    static constexpr std::size_t kMaximum = 6;

    std::uint8_t mBytes[kMaximum] = {0, 0, 0, 0, 0, 0};
    std::size_t mCount = 0;

    bool Has(std::size_t inIndex) const { return inIndex < mCount; }
    // The byte at inIndex, or 0 when it is missing.
    std::uint8_t At(std::size_t inIndex) const { return Has(inIndex) ? mBytes[inIndex] : 0; }
};

// Reads up to inWanted (at most six) bytes from the cursor.
ParameterBytes ReadParameterBytes(ServiceBlockCursor& ioCursor, std::size_t inWanted);

// ---- enumerated fields: codes outside the enumeration's range are mapped ----

// 0 small, 1 standard, 2 large; 3 becomes standard.
constexpr TextAttributes::TextSize MapPenSize(std::uint8_t inCode) {
    return inCode <= 2 ? static_cast<TextAttributes::TextSize>(inCode) : TextAttributes::kTextSize_Standard;
}
// 0 subscript, 1 normal, 2 superscript; 3 becomes normal.
constexpr TextAttributes::TextOffset MapPenOffset(std::uint8_t inCode) {
    return inCode <= 2 ? static_cast<TextAttributes::TextOffset>(inCode) : TextAttributes::kTextOffset_Normal;
}
// All sixteen codes are tags.
constexpr TextAttributes::TextTag MapTextTag(std::uint8_t inCode) {
    return static_cast<TextAttributes::TextTag>(inCode & 0x0F);
}
// All eight codes are font styles.
constexpr TextAttributes::FontStyle MapFontStyle(std::uint8_t inCode) {
    return static_cast<TextAttributes::FontStyle>(inCode & 0x07);
}
// 0-5 edge types; 6 and 7 become none.
constexpr TextAttributes::TextEdge MapEdgeType(std::uint8_t inCode) {
    return inCode <= 5 ? static_cast<TextAttributes::TextEdge>(inCode) : TextAttributes::kTextEdge_None;
}
// 0-8 anchor points; 9-15 become upper left.
constexpr CaptioningModelWindow::AnchorID MapAnchorPoint(std::uint8_t inCode) {
    return inCode <= 8 ? static_cast<CaptioningModelWindow::AnchorID>(inCode) : CaptioningModelWindow::kAnchorID_UpperLeft;
}
// 0-5 border types; 6 and 7 become none.
constexpr CaptioningModelWindow::BorderType MapBorderType(std::uint8_t inCode) {
    return inCode <= 5 ? static_cast<CaptioningModelWindow::BorderType>(inCode) : CaptioningModelWindow::kBorderType_None;
}
constexpr PrintDirection MapPrintDirection(std::uint8_t inCode) { return static_cast<PrintDirection>(inCode & 0x03); }
constexpr ScrollDirection MapScrollDirection(std::uint8_t inCode) {
    return static_cast<ScrollDirection>(inCode & 0x03);
}
constexpr WindowJustification MapJustification(std::uint8_t inCode) {
    return static_cast<WindowJustification>(inCode & 0x03);
}
// Predefined window and pen styles 1-7; 0 becomes 1.
constexpr std::int32_t MapPredefinedStyle(std::uint8_t inCode) { return inCode == 0 ? 1 : inCode; }

// ---- one struct per command ----

// CLW DSW HDW TGW DLW: bit n stands for window n.
struct WindowBitmapParameters {
    std::optional<std::uint8_t> mWindows;
};

// SPA.
struct PenAttributesParameters {
    std::optional<TextAttributes::TextSize> mSize;
    std::optional<TextAttributes::TextOffset> mOffset;
    std::optional<TextAttributes::TextTag> mTag;
    std::optional<TextAttributes::FontStyle> mFontStyle;
    std::optional<TextAttributes::TextEdge> mEdge;
    std::optional<bool> mUnderlined;
    std::optional<bool> mItalic;
};

// SPC: the bytes are CaptionColor values as they are.
struct PenColorParameters {
    std::optional<CaptionColor> mForeground;
    std::optional<CaptionColor> mBackground;
    std::optional<CaptionColor> mEdge;
};

// SPL.
struct PenLocationParameters {
    std::optional<std::int32_t> mRow;
    std::optional<std::int32_t> mColumn;
};

// SWA. The border type is present only with the third byte; its low two bits
// come from the second byte (0 when that was missing).
struct WindowAttributesParameters {
    std::optional<CaptionColor> mFill;
    std::optional<CaptionColor> mBorderColor;
    std::optional<PrintDirection> mPrintDirection;
    std::optional<ScrollDirection> mScrollDirection;
    std::optional<WindowJustification> mJustification;
    std::optional<CaptioningModelWindow::BorderType> mBorderType;
};

// DF0-DF7. The anchor position is always set, missing bytes read as 0.
struct DefineWindowParameters {
    std::int32_t mWindow = 0;
    std::optional<bool> mVisible;
    std::optional<std::int32_t> mPriority;
    std::int32_t mAnchorHorizontal = 0;
    std::int32_t mAnchorVertical = 0;
    bool mAnchorRelative = false;
    std::optional<CaptioningModelWindow::AnchorID> mAnchorPoint;
    std::optional<std::int32_t> mRowCount;
    std::optional<std::int32_t> mColumnCount;
    std::optional<std::int32_t> mWindowStyle;
    std::optional<std::int32_t> mPenStyle;
};

WindowBitmapParameters ParseWindowBitmap(const ParameterBytes& inBytes);
PenAttributesParameters ParsePenAttributes(const ParameterBytes& inBytes);
PenColorParameters ParsePenColor(const ParameterBytes& inBytes);
PenLocationParameters ParsePenLocation(const ParameterBytes& inBytes);
WindowAttributesParameters ParseWindowAttributes(const ParameterBytes& inBytes);
// inCommand is the DFn byte, 0x98-0x9F.
DefineWindowParameters ParseDefineWindow(std::uint8_t inCommand, const ParameterBytes& inBytes);

}  // namespace krocaptioning
