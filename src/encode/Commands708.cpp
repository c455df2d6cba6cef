#include "encode/Commands708.h"

#include "decode708/CodeSpaces.h"
#include "decode708/CharacterSets708.h"
#include "encode/CharacterMap608.h"

#include <initializer_list>

namespace krocaptioning {
namespace {

static_assert(FindBaseCode(0x20).mSpace == CodeSpace::kG0 && FindBaseCode(0x7E).mSpace == CodeSpace::kG0 &&
                  FindBaseCode(0x20).mLast == 0x7F,
              "the printable ASCII codes are G0 codes");

constexpr std::uint8_t kExt1 = 0x10;
constexpr std::uint8_t kG3CaptionIcon = 0xA0;

Code708 MakeCode(std::initializer_list<std::uint8_t> inBytes) {
    Code708 code;
    for (const std::uint8_t byte : inBytes) code.mBytes[code.mSize++] = byte;
    return code;
}

void Append(Codes708& ioCodes, std::initializer_list<std::uint8_t> inBytes) { ioCodes.push_back(MakeCode(inBytes)); }

std::uint8_t Bits(std::int32_t inValue, std::int32_t inMask) { return static_cast<std::uint8_t>(inValue & inMask); }

// The code sets the decoder draws, each read the other way: G0 and G1 hold
// their own code points (G0's 0x7F is the music note), G2 its table, G3 the
// caption icon.
bool FindInCodeSets(char16_t inUnit, Code708& outCode) {
    if (inUnit >= 0x20 && inUnit <= 0x7E) {
        outCode.mBytes[0] = static_cast<std::uint8_t>(inUnit);
        outCode.mSize = 1;
        return true;
    }
    if (inUnit == G0CodeUnit(0x7F)) {
        outCode = MakeCode({0x7F});
        return true;
    }
    if (inUnit >= 0xA0 && inUnit <= 0xFF) {
        outCode = MakeCode({static_cast<std::uint8_t>(inUnit)});
        return G1CodeUnit(outCode.mBytes[0]) == inUnit;
    }
    for (const G2Entry& entry : kG2Map) {
        if (entry.mUnit != inUnit) continue;
        outCode = MakeCode({kExt1, entry.mCode});
        return true;
    }
    if (inUnit == G3CodeUnit(kG3CaptionIcon)) {
        outCode = MakeCode({kExt1, kG3CaptionIcon});
        return true;
    }
    return false;
}

}  // namespace

bool Find708Character(char16_t inUnit, Code708& outCode) { return FindInCodeSets(inUnit, outCode); }

bool Encode708Character(char16_t inUnit, Code708& outCode) {
    if (FindInCodeSets(inUnit, outCode)) return true;
    if (!FindInCodeSets(Get608BasicLookAlike(inUnit), outCode)) outCode = MakeCode({0x20});
    return false;
}

char16_t Get708ShownCharacter(const Code708& inCode) {
    if (inCode.mSize == 2 && inCode.mBytes[0] == kExt1) {
        const std::uint8_t code = inCode.mBytes[1];
        if (FindExtendedCode(code).mSpace == CodeSpace::kG3) return G3CodeUnit(code);
        return LookupG2(code).value_or(u' ');
    }
    const std::uint8_t code = inCode.mBytes[0];
    return FindBaseCode(code).mSpace == CodeSpace::kG0 ? G0CodeUnit(code) : G1CodeUnit(code);
}

void AppendCharacter708(const Code708& inCode, Codes708& ioCodes) { ioCodes.push_back(inCode); }

void AppendDefineWindow(const WindowDefinition708& inDefinition, Codes708& ioCodes) {
    const std::uint8_t rows = Bits(inDefinition.mRows - 1, 0x0F);
    const std::uint8_t columns = Bits(inDefinition.mColumns - 1, 0x3F);
    Append(ioCodes, {
        static_cast<std::uint8_t>(0x98 | Bits(inDefinition.mWindow, 0x07)),  // 1001 1nnn: DFn
        // 00 v r c ppp: visible, row and column lock, priority
        static_cast<std::uint8_t>((inDefinition.mVisible ? 0x20 : 0x00) | 0x18 | Bits(inDefinition.mPriority, 0x07)),
        // r vvv vvvv: relative flag, vertical anchor
        static_cast<std::uint8_t>((inDefinition.mRelative ? 0x80 : 0x00) | Bits(inDefinition.mAnchorVertical, 0x7F)),
        Bits(inDefinition.mAnchorHorizontal, 0xFF),  // hhhh hhhh
        // pppp rrrr: anchor point, row count - 1
        static_cast<std::uint8_t>(Bits(inDefinition.mAnchorPoint, 0x0F) << 4 | rows),
        columns,  // 00cc cccc: column count - 1
        // 00 www ppp: window style, pen style
        static_cast<std::uint8_t>(Bits(inDefinition.mWindowStyle, 0x07) << 3 | Bits(inDefinition.mPenStyle, 0x07)),
    });
}

void AppendSetCurrentWindow(std::int32_t inWindow, Codes708& ioCodes) {
    Append(ioCodes, {static_cast<std::uint8_t>(0x80 | Bits(inWindow, 0x07))});  // 1000 0nnn: CWn
}

void AppendClearWindows(std::uint8_t inWindows, Codes708& ioCodes) { Append(ioCodes, {0x88, inWindows}); }
void AppendDisplayWindows(std::uint8_t inWindows, Codes708& ioCodes) { Append(ioCodes, {0x89, inWindows}); }
void AppendHideWindows(std::uint8_t inWindows, Codes708& ioCodes) { Append(ioCodes, {0x8A, inWindows}); }
void AppendToggleWindows(std::uint8_t inWindows, Codes708& ioCodes) { Append(ioCodes, {0x8B, inWindows}); }
void AppendDeleteWindows(std::uint8_t inWindows, Codes708& ioCodes) { Append(ioCodes, {0x8C, inWindows}); }

void AppendSetWindowFill(const CaptionColor& inFill, Codes708& ioCodes) {
    Append(ioCodes, {
        0x97,                    // SWA
        inFill.GetRawColor(),    // oo rr gg bb: fill
        0x00,                    // tt rr gg bb: border type bits 0, black border
        // T w pp ss jj: border type bit 0, no word wrap, print left to right,
        // scroll bottom to top, justify left
        static_cast<std::uint8_t>(kPrintDirection_LeftToRight << 4 | kScrollDirection_BottomToTop << 2 |
                                  kWindowJustification_Left),
        0x00,  // display effect snap
    });
}

void AppendSetPenAttributes(const TextAttributes& inAttributes, Codes708& ioCodes) {
    Append(ioCodes, {
        0x90,  // SPA
        // tttt oo ss: text tag, offset, size
        static_cast<std::uint8_t>(Bits(inAttributes.GetTextTag(), 0x0F) << 4 |
                                  Bits(inAttributes.GetTextOffset(), 0x03) << 2 |
                                  Bits(inAttributes.GetTextSize(), 0x03)),
        // i u eee fff: italic, underline, edge type, font style
        static_cast<std::uint8_t>((inAttributes.IsItalic() ? 0x80 : 0x00) |
                                  (inAttributes.IsUnderlined() ? 0x40 : 0x00) |
                                  Bits(inAttributes.GetTextEdge(), 0x07) << 3 |
                                  Bits(inAttributes.GetFontStyle(), 0x07)),
    });
}

void AppendSetPenColor(const TextAttributes& inAttributes, Codes708& ioCodes) {
    Append(ioCodes, {
        0x91,                                                // SPC
        inAttributes.GetForegroundColor().GetRawColor(),     // oo rr gg bb
        inAttributes.GetBackgroundColor().GetRawColor(),     // oo rr gg bb
        // 00 rr gg bb; the decoder keeps the whole byte, so the model's
        // opacity bits go as they are.
        inAttributes.GetForegroundEdgeColor().GetRawColor(),
    });
}

void AppendSetPenLocation(std::int32_t inRow, std::int32_t inColumn, Codes708& ioCodes) {
    Append(ioCodes, {0x92, Bits(inRow, 0x0F), Bits(inColumn, 0x3F)});  // SPL: 0000 rrrr, 00cc cccc
}

void AppendCarriageReturn(Codes708& ioCodes) { Append(ioCodes, {0x0D}); }
void AppendBackSpace(Codes708& ioCodes) { Append(ioCodes, {0x08}); }
void AppendHorizontalCarriageReturn(Codes708& ioCodes) { Append(ioCodes, {0x0E}); }

void AppendCodeBytes(const Codes708& inCodes, std::vector<std::uint8_t>& ioBytes) {
    for (const Code708& code : inCodes) ioBytes.insert(ioBytes.end(), code.mBytes, code.mBytes + code.mSize);
}

}  // namespace krocaptioning
