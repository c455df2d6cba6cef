// Classification of a parity-stripped 608 byte pair: an ordered table of rows
// {first bytes, second-byte range, class}; the first row that matches decides.
#pragma once

#include <krocaptioning/Caption608>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace krocaptioning {

enum class PairClass : std::uint8_t {
    kNone,                    // matches no row: ignored
    kMidRow,                  // 0x11/0x19, 0x20-0x2F
    kMiscControl,             // 0x14/0x1C/0x15/0x1D, 0x20-0x2F
    kTabOffset,               // 0x17/0x1F, 0x21-0x23
    kSpecialCharacter,        // 0x11/0x19, 0x30-0x3F
    kBackgroundAttribute,     // 0x10/0x18, 0x20-0x2F
    kTransparentOrBlack,      // 0x17/0x1F, 0x2D-0x2F
    kIgnoredCode,             // 0x17/0x1F, 0x24-0x2A: consumed without effect
    kExtendedCharacter,       // 0x12/0x1A/0x13/0x1B, 0x20-0x3F
    kExtendedDataService,     // 0x01-0x0F, any: XDS packet start, continue or end
    kCharacterPair,           // 0x00 or 0x20-0x7F, any
    kPreambleAddress,         // 0x10-0x1F, 0x40-0x7F
    kCount
};

// A set of 7-bit byte values, as two 64-bit masks.
struct ByteSet {
    std::uint64_t mLow = 0;   // values 0x00-0x3F
    std::uint64_t mHigh = 0;  // values 0x40-0x7F

    constexpr bool Contains(std::uint8_t inByte) const {
        return inByte < 0x40 ? ((mLow >> inByte) & 1U) != 0 : inByte < 0x80 && ((mHigh >> (inByte - 0x40)) & 1U) != 0;
    }
    constexpr ByteSet& Add(std::uint8_t inByte) {
        if (inByte < 0x40) {
            mLow |= std::uint64_t{1} << inByte;
        } else if (inByte < 0x80) {
            mHigh |= std::uint64_t{1} << (inByte - 0x40);
        }
        return *this;
    }
};

constexpr ByteSet BytesOf(std::initializer_list<std::uint8_t> inBytes) {
    ByteSet set;
    for (std::uint8_t byte : inBytes) {
        set.Add(byte);
    }
    return set;
}

constexpr ByteSet BytesFromTo(std::uint8_t inFirst, std::uint8_t inLast, ByteSet inSet = {}) {
    for (int byte = inFirst; byte <= inLast; ++byte) {
        inSet.Add(static_cast<std::uint8_t>(byte));
    }
    return inSet;
}

struct PairClassRow {
    ByteSet mFirstBytes;
    std::uint8_t mSecondMin;
    std::uint8_t mSecondMax;
    PairClass mClass;
};

// Tried in order. The XDS row comes before the character row, which would
// otherwise take first bytes 0x01-0x0F as characters.
constexpr PairClassRow k608PairClassRows[] = {
    {BytesOf({0x11, 0x19}), 0x20, 0x2F, PairClass::kMidRow},
    {BytesOf({0x14, 0x1C, 0x15, 0x1D}), 0x20, 0x2F, PairClass::kMiscControl},
    {BytesOf({0x17, 0x1F}), 0x21, 0x23, PairClass::kTabOffset},
    {BytesOf({0x11, 0x19}), 0x30, 0x3F, PairClass::kSpecialCharacter},
    {BytesOf({0x10, 0x18}), 0x20, 0x2F, PairClass::kBackgroundAttribute},
    {BytesOf({0x17, 0x1F}), 0x2D, 0x2F, PairClass::kTransparentOrBlack},
    {BytesOf({0x17, 0x1F}), 0x24, 0x2A, PairClass::kIgnoredCode},
    {BytesOf({0x12, 0x1A, 0x13, 0x1B}), 0x20, 0x3F, PairClass::kExtendedCharacter},
    {BytesFromTo(0x01, 0x0F), 0x00, 0x7F, PairClass::kExtendedDataService},
    {BytesFromTo(0x20, 0x7F, BytesOf({0x00})), 0x00, 0x7F, PairClass::kCharacterPair},
    {BytesFromTo(0x10, 0x1F), 0x40, 0x7F, PairClass::kPreambleAddress},
};

// The class of the parity-stripped pair (b1, b2); kNone when no row matches.
constexpr PairClass Classify608Pair(std::uint8_t inFirst, std::uint8_t inSecond) {
    for (const PairClassRow& row : k608PairClassRows) {
        if (row.mFirstBytes.Contains(inFirst) && inSecond >= row.mSecondMin && inSecond <= row.mSecondMax) {
            return row.mClass;
        }
    }
    return PairClass::kNone;
}

// Classify608Pair for every pair, indexed by (b1 << 7) | b2, so that the pair
// loop looks a class up instead of walking the rows.
struct PairClassTable {
    PairClass mClasses[128 * 128] = {};
    constexpr PairClass Get(std::uint8_t inFirst, std::uint8_t inSecond) const {
        return mClasses[((inFirst & 0x7F) << 7) | (inSecond & 0x7F)];
    }
};

constexpr PairClassTable Build608PairClassTable() {
    PairClassTable table;
    for (int first = 0; first < 128; ++first) {
        for (int second = 0; second < 128; ++second) {
            table.mClasses[(first << 7) | second] =
                Classify608Pair(static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second));
        }
    }
    return table;
}

inline constexpr PairClassTable k608PairClasses = Build608PairClassTable();

// What holds for every pair of a class, one row per class in PairClass order.
struct PairClassFacts {
    PairClass mClass;
    Caption608PairKind mKind;  // its public name (Get608PairKind)
    // A control code that broadcast sends twice in consecutive frames of
    // field 1, in both data channels (and, for the miscellaneous codes, both
    // fields): the track store blanks the second copy, and the SCC writer
    // writes it twice again.
    bool mDoubled;
    // Acted on once when a copy follows back to back: the doubled control
    // codes, and the special and extended characters, which line 21 doubles
    // as well.
    bool mRepeated;
};

constexpr PairClassFacts k608PairClassFacts[] = {
    {PairClass::kNone, k608PairKind_Other, false, false},
    {PairClass::kMidRow, k608PairKind_MidRow, true, true},
    {PairClass::kMiscControl, k608PairKind_MiscControl, true, true},
    {PairClass::kTabOffset, k608PairKind_TabOffset, true, true},
    {PairClass::kSpecialCharacter, k608PairKind_SpecialCharacter, false, true},
    {PairClass::kBackgroundAttribute, k608PairKind_BackgroundAttribute, true, true},
    {PairClass::kTransparentOrBlack, k608PairKind_TransparentOrBlack, true, true},
    {PairClass::kIgnoredCode, k608PairKind_Other, false, false},
    {PairClass::kExtendedCharacter, k608PairKind_ExtendedCharacter, false, true},
    {PairClass::kExtendedDataService, k608PairKind_ExtendedDataService, false, false},
    {PairClass::kCharacterPair, k608PairKind_Characters, false, false},
    {PairClass::kPreambleAddress, k608PairKind_PreambleAddress, true, true},
};

constexpr bool PairClassFactsInOrder() {
    std::size_t index = 0;
    for (const PairClassFacts& row : k608PairClassFacts) {
        if (static_cast<std::size_t>(row.mClass) != index++) return false;
    }
    return index == static_cast<std::size_t>(PairClass::kCount);
}
static_assert(PairClassFactsInOrder(), "one row per pair class, in PairClass order");

constexpr const PairClassFacts& FactsOf(PairClass inClass) {
    return k608PairClassFacts[static_cast<std::size_t>(inClass)];
}

constexpr bool IsDoubledControlClass(PairClass inClass) { return FactsOf(inClass).mDoubled; }

// IsDoubledControlClass of a pair as sent (parity bits ignored).
constexpr bool IsDoubled608ControlCode(std::uint8_t inByte0, std::uint8_t inByte1) {
    return IsDoubledControlClass(k608PairClasses.Get(inByte0, inByte1));
}

constexpr bool IsRepeatedControlClass(PairClass inClass) { return FactsOf(inClass).mRepeated; }

// The field a miscellaneous control code (first byte 0001 C10F) names: F = 0
// field 1, F = 1 field 2.
constexpr std::int32_t MiscControlField(std::uint8_t inFirst) { return (inFirst & 0x01) != 0 ? 2 : 1; }

}  // namespace krocaptioning
