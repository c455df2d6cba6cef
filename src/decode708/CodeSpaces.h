// The CEA-708 code spaces of service block bytes and how many parameter bytes
// each code takes. One table for the bytes of the base code set and one for
// the byte that follows EXT1; the byte walk, the skip path and the tests all
// read these tables, so the lengths live in one place.
#pragma once

#include "decode708/ServiceBlockCursor.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace krocaptioning {

enum class CodeSpace : std::uint8_t {
    kC0,    // miscellaneous control codes
    kExt1,  // C0 code 0x10: the next byte is read from the extended code set
    kG0,    // ASCII printable characters
    kC1,    // caption window and pen commands
    kG1,    // ISO 8859-1 Latin-1 characters
    kC2,    // extended control codes (none defined)
    kG2,    // extended miscellaneous characters
    kC3,    // extended control codes (none defined)
    kG3,    // future characters and icons
};

// One row: codes mFirst..mLast take mParameterBytes further bytes. With
// mLengthByte the last of those is a length byte whose low five bits
// (xxxL LLLL) say how many bytes follow it.
struct CodeRange {
    std::uint8_t mFirst;
    std::uint8_t mLast;
    CodeSpace mSpace;
    std::uint8_t mParameterBytes;
    bool mLengthByte;
};

// Codes of the base set, in byte order, covering 0x00-0xFF once each.
constexpr CodeRange kBaseCodeRanges[] = {
    {0x00, 0x0F, CodeSpace::kC0, 0, false},
    {0x10, 0x10, CodeSpace::kExt1, 0, false},
    {0x11, 0x17, CodeSpace::kC0, 1, false},
    {0x18, 0x1F, CodeSpace::kC0, 2, false},  // 0x18: a 16-bit character code, not drawn
    {0x20, 0x7F, CodeSpace::kG0, 0, false},
    {0x80, 0x87, CodeSpace::kC1, 0, false},  // CW0-CW7
    {0x88, 0x8D, CodeSpace::kC1, 1, false},  // CLW DSW HDW TGW DLW DLY
    {0x8E, 0x8F, CodeSpace::kC1, 0, false},  // DLC RST
    {0x90, 0x90, CodeSpace::kC1, 2, false},  // SPA
    {0x91, 0x91, CodeSpace::kC1, 3, false},  // SPC
    {0x92, 0x92, CodeSpace::kC1, 2, false},  // SPL
    {0x93, 0x96, CodeSpace::kC1, 0, false},  // reserved
    {0x97, 0x97, CodeSpace::kC1, 4, false},  // SWA
    {0x98, 0x9F, CodeSpace::kC1, 6, false},  // DF0-DF7
    {0xA0, 0xFF, CodeSpace::kG1, 0, false},
};

// Codes that follow EXT1, in byte order, covering 0x00-0xFF once each.
constexpr CodeRange kExtendedCodeRanges[] = {
    {0x00, 0x07, CodeSpace::kC2, 0, false},
    {0x08, 0x0F, CodeSpace::kC2, 1, false},
    {0x10, 0x17, CodeSpace::kC2, 2, false},
    {0x18, 0x1F, CodeSpace::kC2, 3, false},
    {0x20, 0x7F, CodeSpace::kG2, 0, false},
    {0x80, 0x87, CodeSpace::kC3, 4, false},
    {0x88, 0x8F, CodeSpace::kC3, 5, false},
    {0x90, 0x9F, CodeSpace::kC3, 1, true},  // variable length: length byte, then its low five bits of bytes
    {0xA0, 0xFF, CodeSpace::kG3, 0, false},
};

// The first row of the table that holds inCode. Both tables cover every byte,
// so the fallback row is never reached with them.
template <std::size_t N>
constexpr const CodeRange& FindCodeRange(const CodeRange (&inTable)[N], std::uint8_t inCode) {
    for (const CodeRange& row : inTable) {
        if (inCode >= row.mFirst && inCode <= row.mLast) return row;
    }
    return inTable[0];
}

constexpr const CodeRange& FindBaseCode(std::uint8_t inCode) { return FindCodeRange(kBaseCodeRanges, inCode); }
constexpr const CodeRange& FindExtendedCode(std::uint8_t inCode) {
    return FindCodeRange(kExtendedCodeRanges, inCode);
}

// The number of bytes that a variable-length code takes after its length byte.
constexpr std::size_t VariableLengthFollowing(std::uint8_t inLengthByte) {
    return inLengthByte & 0x1F;  // xxxL LLLL
}

// Moves the cursor past the parameter bytes of a code of inRange, the
// variable-length rule included. True when they were all there; otherwise
// the cursor stops at the end of the block.
inline bool SkipParameters(const CodeRange& inRange, ServiceBlockCursor& ioCursor) {
    if (!inRange.mLengthByte) return ioCursor.Skip(inRange.mParameterBytes);
    if (!ioCursor.Skip(inRange.mParameterBytes - 1u)) return false;
    const std::optional<std::uint8_t> length = ioCursor.Next();
    return length && ioCursor.Skip(VariableLengthFollowing(*length));
}

}  // namespace krocaptioning
