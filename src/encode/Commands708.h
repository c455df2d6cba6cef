// CEA-708 service block codes written from values: characters through the
// decoder's own code sets read the other way, and the C1 window and pen
// commands with their parameter bytes laid out bit by bit. Each function
// appends one whole code to a list of codes, so that whatever carries them
// never cuts a code across service blocks.
#pragma once

#include <krocaptioning/CaptioningModel>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace krocaptioning {

// One code with its parameter bytes: at most 7 bytes (DFn and its six).
struct Code708 {
    std::uint8_t mBytes[7] = {};
    std::uint8_t mSize = 0;
};
using Codes708 = std::vector<Code708>;

// How a character is sent: one byte of G0 or G1, or EXT1 and a byte of G2
// or G3. False when no code set holds inUnit.
bool Find708Character(char16_t inUnit, Code708& outCode);

// The code of inUnit, or of its look-alike when no code set holds it (a
// space when there is none either). True when inUnit itself was encoded.
bool Encode708Character(char16_t inUnit, Code708& outCode);

// What a DFn command sets.
struct WindowDefinition708 {
    std::int32_t mWindow = 0;        // 0-7
    bool mVisible = false;
    std::int32_t mPriority = 0;      // 0-7
    bool mRelative = true;           // anchor in percent of the screen (0-99)
    std::int32_t mAnchorVertical = 0;
    std::int32_t mAnchorHorizontal = 0;
    CaptioningModelWindow::AnchorID mAnchorPoint = CaptioningModelWindow::kAnchorID_UpperLeft;
    std::int32_t mRows = 1;          // 1-15
    std::int32_t mColumns = 32;      // 1-42
    std::int32_t mWindowStyle = 1;   // 1-7
    std::int32_t mPenStyle = 1;      // 1-7
};

void AppendCharacter708(const Code708& inCode, Codes708& ioCodes);
void AppendDefineWindow(const WindowDefinition708& inDefinition, Codes708& ioCodes);
void AppendSetCurrentWindow(std::int32_t inWindow, Codes708& ioCodes);
// CLW DSW HDW TGW DLW: bit n of inWindows stands for window n.
void AppendClearWindows(std::uint8_t inWindows, Codes708& ioCodes);
void AppendDisplayWindows(std::uint8_t inWindows, Codes708& ioCodes);
void AppendHideWindows(std::uint8_t inWindows, Codes708& ioCodes);
void AppendToggleWindows(std::uint8_t inWindows, Codes708& ioCodes);
void AppendDeleteWindows(std::uint8_t inWindows, Codes708& ioCodes);
// SWA with a fill colour, no border, left-to-right printing, bottom-to-top
// scrolling and left justification.
void AppendSetWindowFill(const CaptionColor& inFill, Codes708& ioCodes);
// SPA and SPC: every attribute of inAttributes that 708 pens carry.
void AppendSetPenAttributes(const TextAttributes& inAttributes, Codes708& ioCodes);
void AppendSetPenColor(const TextAttributes& inAttributes, Codes708& ioCodes);
void AppendSetPenLocation(std::int32_t inRow, std::int32_t inColumn, Codes708& ioCodes);
void AppendCarriageReturn(Codes708& ioCodes);
void AppendBackSpace(Codes708& ioCodes);
void AppendHorizontalCarriageReturn(Codes708& ioCodes);

// The character a decoder shows for a character code.
char16_t Get708ShownCharacter(const Code708& inCode);

// The bytes of every code, in order.
void AppendCodeBytes(const Codes708& inCodes, std::vector<std::uint8_t>& ioBytes);

}  // namespace krocaptioning
