// Text styles of preamble address codes, mid-row codes and attribute codes.
#pragma once

#include <cstdint>

namespace krocaptioning {

namespace color608 {
constexpr std::uint8_t kWhite = 0x3F;    // 00 11 11 11
constexpr std::uint8_t kGreen = 0x0C;    // 00 00 11 00
constexpr std::uint8_t kBlue = 0x03;     // 00 00 00 11
constexpr std::uint8_t kCyan = 0x0F;     // 00 00 11 11
constexpr std::uint8_t kRed = 0x30;      // 00 11 00 00
constexpr std::uint8_t kYellow = 0x3C;   // 00 11 11 00
constexpr std::uint8_t kMagenta = 0x33;  // 00 11 00 11
constexpr std::uint8_t kBlack = 0x00;    // 00 00 00 00
constexpr std::uint8_t kSemiTransparent = 0x80;  // 10 00 00 00: translucent opacity
constexpr std::uint8_t kTransparent = 0xC0;      // 11 00 00 00: transparent opacity
}  // namespace color608

// The rows of preamble address codes by first byte (0x10-0x17).
struct PreambleRow {
    std::uint8_t mFirst;      // channel-1 form; channel 2 adds 0x08
    std::int32_t mRowLow;     // row 1-15 for second bytes 0x40-0x5F
    std::int32_t mRowHigh;    // row for second bytes 0x60-0x7F
};

constexpr PreambleRow kPreambleRows[] = {
    {0x11, 1, 2},
    {0x12, 3, 4},
    {0x15, 5, 6},
    {0x16, 7, 8},
    {0x17, 9, 10},
    {0x10, 11, 11},
    {0x13, 12, 13},
    {0x14, 14, 15},
};

struct StyleRow {
    std::uint8_t mForeground;
    bool mItalic;
    bool mUnderline;
    std::int8_t mIndent;  // column of an indent code, -1 for none
};

// Preamble address codes by second byte 0x40-0x5F (0x60-0x7F folded onto it).
// Mid-row codes 0x20-0x2F use the first sixteen rows, except that their
// italics row leaves the foreground as it is.
constexpr StyleRow kPreambleStyles[32] = {
    {color608::kWhite, false, false, -1},    // 0x40 white
    {color608::kWhite, false, true, -1},     // 0x41 white underline
    {color608::kGreen, false, false, -1},    // 0x42 green
    {color608::kGreen, false, true, -1},     // 0x43 green underline
    {color608::kBlue, false, false, -1},     // 0x44 blue
    {color608::kBlue, false, true, -1},      // 0x45 blue underline
    {color608::kCyan, false, false, -1},     // 0x46 cyan
    {color608::kCyan, false, true, -1},      // 0x47 cyan underline
    {color608::kRed, false, false, -1},      // 0x48 red
    {color608::kRed, false, true, -1},       // 0x49 red underline
    {color608::kYellow, false, false, -1},   // 0x4A yellow
    {color608::kYellow, false, true, -1},    // 0x4B yellow underline
    {color608::kMagenta, false, false, -1},  // 0x4C magenta
    {color608::kMagenta, false, true, -1},   // 0x4D magenta underline
    {color608::kWhite, true, false, -1},     // 0x4E white italics
    {color608::kWhite, true, true, -1},      // 0x4F white italics underline
    {color608::kWhite, false, false, 0},     // 0x50 indent 0
    {color608::kWhite, false, true, 0},      // 0x51 indent 0 underline
    {color608::kWhite, false, false, 4},     // 0x52 indent 4
    {color608::kWhite, false, true, 4},      // 0x53 indent 4 underline
    {color608::kWhite, false, false, 8},     // 0x54 indent 8
    {color608::kWhite, false, true, 8},      // 0x55 indent 8 underline
    {color608::kWhite, false, false, 12},    // 0x56 indent 12
    {color608::kWhite, false, true, 12},     // 0x57 indent 12 underline
    {color608::kWhite, false, false, 16},    // 0x58 indent 16
    {color608::kWhite, false, true, 16},     // 0x59 indent 16 underline
    {color608::kWhite, false, false, 20},    // 0x5A indent 20
    {color608::kWhite, false, true, 20},     // 0x5B indent 20 underline
    {color608::kWhite, false, false, 24},    // 0x5C indent 24
    {color608::kWhite, false, true, 24},     // 0x5D indent 24 underline
    {color608::kWhite, false, false, 28},    // 0x5E indent 28
    {color608::kWhite, false, true, 28},     // 0x5F indent 28 underline
};

enum class AttributeTarget : std::uint8_t { kBackground, kForeground };

struct AttributeRow {
    std::uint8_t mFirst;   // channel-1 form; channel 2 adds 0x08
    std::uint8_t mSecond;
    AttributeTarget mTarget;
    std::uint8_t mColor;
    bool mUnderline;
};

// Background attribute codes (0x10 0x20-0x2F) and the transparent background
// and black foreground codes (0x17 0x2D-0x2F).
constexpr AttributeRow kAttributeRows[] = {
    {0x10, 0x20, AttributeTarget::kBackground, color608::kWhite, false},
    {0x10, 0x21, AttributeTarget::kBackground, color608::kWhite | color608::kSemiTransparent, false},
    {0x10, 0x22, AttributeTarget::kBackground, color608::kGreen, false},
    {0x10, 0x23, AttributeTarget::kBackground, color608::kGreen | color608::kSemiTransparent, false},
    {0x10, 0x24, AttributeTarget::kBackground, color608::kBlue, false},
    {0x10, 0x25, AttributeTarget::kBackground, color608::kBlue | color608::kSemiTransparent, false},
    {0x10, 0x26, AttributeTarget::kBackground, color608::kCyan, false},
    {0x10, 0x27, AttributeTarget::kBackground, color608::kCyan | color608::kSemiTransparent, false},
    {0x10, 0x28, AttributeTarget::kBackground, color608::kRed, false},
    {0x10, 0x29, AttributeTarget::kBackground, color608::kRed | color608::kSemiTransparent, false},
    {0x10, 0x2A, AttributeTarget::kBackground, color608::kYellow, false},
    {0x10, 0x2B, AttributeTarget::kBackground, color608::kYellow | color608::kSemiTransparent, false},
    {0x10, 0x2C, AttributeTarget::kBackground, color608::kMagenta, false},
    {0x10, 0x2D, AttributeTarget::kBackground, color608::kMagenta | color608::kSemiTransparent, false},
    {0x10, 0x2E, AttributeTarget::kBackground, color608::kBlack, false},
    {0x10, 0x2F, AttributeTarget::kBackground, color608::kBlack | color608::kSemiTransparent, false},
    {0x17, 0x2D, AttributeTarget::kBackground, color608::kTransparent, false},
    {0x17, 0x2E, AttributeTarget::kForeground, color608::kBlack, false},
    {0x17, 0x2F, AttributeTarget::kForeground, color608::kBlack, true},
};

}  // namespace krocaptioning
