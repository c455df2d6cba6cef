/*
 * Builds the two-byte 608 control codes, parity not set, for rows, indents, styles and
 * miscellaneous commands. A style request goes through StyleIndex, whose result is both a position
 * in the decoder's kPreambleStyles and an offset added to the second byte. Preamble or Control
 * then adds the channel bit and marks the unit as doubled. Nothing is kept between calls, so the
 * order of sending is up to the caller.
 */
#include "encode/Codes608.h"

#include "decode608/StyleTable.h"

namespace krocaptioning {
namespace {

// The 608 foreground of each cue colour, in the order of CaptionCueColor.
constexpr std::uint8_t kForegrounds[8] = {
    color608::kWhite, color608::kGreen,  color608::kBlue,    color608::kCyan,
    color608::kRed,   color608::kYellow, color608::kMagenta, color608::kBlack,
};

// 0000 C000: data channel 2 sets bit 3 of the first byte.
std::uint8_t ChannelBit(const Channel608& inChannel) { return inChannel.mChannel == 2 ? 0x08 : 0x00; }

// The index (0-15) of the style row of kPreambleStyles with this foreground,
// italics and underline, among the colour rows; -1 when there is none.
int StyleIndex(std::uint8_t inForeground, bool inItalic, bool inUnderline) {
    for (int i = 0; i < 16; ++i) {
        const StyleRow& row = kPreambleStyles[i];
        // In italics the foreground is not compared, so the first italic row with the right
        // underline matches whatever the colour.
        if (row.mIndent < 0 && row.mItalic == inItalic && row.mUnderline == inUnderline &&
            (inItalic || row.mForeground == inForeground)) {
            return i;
        }
    }
    return -1;
}

bool PreambleRowBytes(std::int32_t inRow, std::uint8_t& outFirst, bool& outHigh) {
    for (const PreambleRow& row : kPreambleRows) {
        if (row.mRowLow == inRow || row.mRowHigh == inRow) {
            outFirst = row.mFirst;
            // An entry with the same number in both fields counts as low, so its second byte
            // starts from 0x40.
            outHigh = row.mRowHigh == inRow && row.mRowLow != inRow;
            return true;
        }
    }
    return false;
}

Unit608 Preamble(std::int32_t inRow, int inStyleIndex, const Channel608& inChannel) {
    // PreambleRowBytes writes its outputs only on a match, so a row the table lacks keeps these
    // values.
    std::uint8_t first = 0x14;
    bool high = true;
    PreambleRowBytes(inRow, first, high);
    Unit608 unit;
    unit.mFirst = static_cast<std::uint8_t>(first | ChannelBit(inChannel));
    unit.mSecond = static_cast<std::uint8_t>((high ? 0x60 : 0x40) + inStyleIndex);
    unit.mDoubled = true;
    return unit;
}

Unit608 Control(std::uint8_t inFirst, std::uint8_t inSecond, const Channel608& inChannel) {
    Unit608 unit;
    unit.mFirst = static_cast<std::uint8_t>(inFirst | ChannelBit(inChannel));
    unit.mSecond = inSecond;
    unit.mDoubled = true;
    return unit;
}

}  // namespace

// Field and channel set separate bits: 0x14 for field 1 and 0x15 for field 2 become 0x1C and 0x1D
// on channel 2.
Unit608 MiscUnit(MiscCode608 inCode, const Channel608& inChannel) {
    // 0001 C10F 0010 xxxx
    return Control(inChannel.mField == 2 ? 0x15 : 0x14, inCode, inChannel);
}

bool StylePreambleUnit(std::int32_t inRow, const Style608& inStyle, const Channel608& inChannel, Unit608& outUnit) {
    // This must come before StyleIndex, which would accept a coloured italic style and lose its
    // colour.
    if (inStyle.mColor == kCaptionCueColor_Black || (inStyle.mItalic && inStyle.mColor != kCaptionCueColor_White)) {
        return false;
    }
    const int index = StyleIndex(kForegrounds[inStyle.mColor], inStyle.mItalic, inStyle.mUnderline);
    if (index < 0) return false;
    outUnit = Preamble(inRow, index, inChannel);
    return true;
}

// The division drops columns past a multiple of 4. Column 12 underlined gives 0x10 + 6 + 1 = 0x17,
// so the second byte is 0x57 or, for a high row, 0x77.
Unit608 IndentPreambleUnit(std::int32_t inRow, std::int32_t inColumn, bool inUnderline, const Channel608& inChannel) {
    // Style rows 0x10-0x1F: indent 0, 4, ... 28, each plain and underlined.
    return Preamble(inRow, 0x10 + (inColumn / 4) * 2 + (inUnderline ? 1 : 0), inChannel);
}

Unit608 TabOffsetUnit(std::int32_t inColumns, const Channel608& inChannel) {
    // 0001 C111 0010 00nn: tab offset of nn columns
    return Control(0x17, static_cast<std::uint8_t>(0x20 + inColumns), inChannel);
}

bool MidRowUnit(CaptionCueColor inColor, bool inItalic, bool inUnderline, const Channel608& inChannel,
                Unit608& outUnit) {
    // Black with italics passes, because the lookup ignores the colour there.
    if (!inItalic && inColor == kCaptionCueColor_Black) return false;
    const int index = StyleIndex(kForegrounds[inColor], inItalic, inUnderline);
    if (index < 0) return false;
    // 0001 C001 0010 xxxx: the mid-row codes follow the first sixteen style rows.
    outUnit = Control(0x11, static_cast<std::uint8_t>(0x20 + index), inChannel);
    return true;
}

Unit608 BlackForegroundUnit(bool inUnderline, const Channel608& inChannel) {
    for (const AttributeRow& row : kAttributeRows) {
        if (row.mTarget == AttributeTarget::kForeground && row.mColor == color608::kBlack &&
            row.mUnderline == inUnderline) {
            return Control(row.mFirst, row.mSecond, inChannel);
        }
    }
    return Control(0x17, 0x2E, inChannel);
}

}  // namespace krocaptioning
