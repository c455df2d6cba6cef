// The 608 codes the encoder sends, as data: the miscellaneous control codes
// by name, and the codes that carry a style (preamble address codes, mid-row
// codes, the black foreground attribute), looked up in the decoder's own
// style tables.
#pragma once

#include <krocaptioning/CaptionEncode>

#include <cstdint>
#include <vector>

namespace krocaptioning {

// One pair to send, parity not yet set, and whether it is a control code sent
// twice in consecutive frames.
struct Unit608 {
    std::uint8_t mFirst = 0;
    std::uint8_t mSecond = 0;
    bool mDoubled = false;
};

using Units608 = std::vector<Unit608>;

// Where a code goes: data channel 1 or 2 of field 1 or 2.
struct Channel608 {
    std::int32_t mField = 1;
    std::int32_t mChannel = 1;
};

// Miscellaneous control codes by second byte (first byte 0001 C10F: channel
// in C, field in F).
enum MiscCode608 : std::uint8_t {
    kMisc608_RCL = 0x20,  // resume caption loading
    kMisc608_RU2 = 0x25,  // roll-up, 2 rows
    kMisc608_RU3 = 0x26,  // roll-up, 3 rows
    kMisc608_RU4 = 0x27,  // roll-up, 4 rows
    kMisc608_RDC = 0x29,  // resume direct captioning
    kMisc608_EDM = 0x2C,  // erase displayed memory
    kMisc608_CR = 0x2D,   // carriage return
    kMisc608_ENM = 0x2E,  // erase non-displayed memory
    kMisc608_EOC = 0x2F,  // end of caption
};

// A style of text as 608 shows it.
struct Style608 {
    CaptionCueColor mColor = kCaptionCueColor_White;
    bool mItalic = false;
    bool mUnderline = false;

    bool operator==(const Style608& inOther) const {
        return mColor == inOther.mColor && mItalic == inOther.mItalic && mUnderline == inOther.mUnderline;
    }
    bool operator!=(const Style608& inOther) const { return !(*this == inOther); }
};

Unit608 MiscUnit(MiscCode608 inCode, const Channel608& inChannel);
// A preamble address code for row 1-15 at column 0 with a style; false when
// no preamble address code carries the style (black, or a colour in italics).
bool StylePreambleUnit(std::int32_t inRow, const Style608& inStyle, const Channel608& inChannel, Unit608& outUnit);
// A preamble address code for row 1-15 with the indent inColumn (a multiple
// of 4, 0-28), white, underlined or not.
Unit608 IndentPreambleUnit(std::int32_t inRow, std::int32_t inColumn, bool inUnderline, const Channel608& inChannel);
// Tab offset 1-3 columns.
Unit608 TabOffsetUnit(std::int32_t inColumns, const Channel608& inChannel);
// A mid-row code for a colour other than black with underline, or for italics
// (which keep the colour in use); false for black.
bool MidRowUnit(CaptionCueColor inColor, bool inItalic, bool inUnderline, const Channel608& inChannel,
                Unit608& outUnit);
// The black foreground attribute code, underlined or not; it takes the place
// of the space sent before it.
Unit608 BlackForegroundUnit(bool inUnderline, const Channel608& inChannel);

}  // namespace krocaptioning
