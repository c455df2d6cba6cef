#include "encode/CharacterMap608.h"

#include "decode608/CharacterSets.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace krocaptioning {
namespace {

struct InverseRow {
    char16_t mUnit;
    Code608Character mCode;
};

// Every code of the basic (0x20-0x7F), special (0x11 0x30-0x3F) and extended
// (0x12/0x13 0x20-0x3F) sets: 96 + 15 + 64 rows at most.
constexpr std::size_t kInverseCapacity = 96 + 16 + 64;

struct InverseTable {
    std::array<InverseRow, kInverseCapacity> mRows{};
    std::size_t mCount = 0;
};

// Letters of U+00C0-U+00FF and U+0100-U+017F without their marks ('x' for
// the multiplication sign, '/' for the division sign).
constexpr char kLatin1Letters[] = "AAAAAAACEEEEIIII" "DNOOOOOxOUUUUYPs" "aaaaaaaceeeeiiii" "dnooooo/ouuuuypy";
constexpr char kLatinExtendedLetters[] =
    "AaAaAaCcCcCcCcDd" "DdEeEeEeEeEeGgGg" "GgGgHhHhIiIiIiIi" "IiJjJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOo" "OoOoRrRrRrSsSsSs" "SsTtTtTtUuUuUuUu" "UuUuWwYyYZzZzZzs";
static_assert(sizeof(kLatin1Letters) == 64 + 1, "one letter per code point of U+00C0-U+00FF");
static_assert(sizeof(kLatinExtendedLetters) == 128 + 1, "one letter per code point of U+0100-U+017F");

struct LookAlike {
    char16_t mUnit;
    char mBasic;
};

// Signs and punctuation outside the letters above, sorted by code point.
constexpr LookAlike kLookAlikes[] = {
    {u'\u002A', '+'},   // asterisk (0x2A of the basic set is a with acute)
    {u'\u005C', '/'},   // reverse solidus
    {u'\u005E', '\''},  // circumflex accent
    {u'\u005F', '-'},   // low line
    {u'\u007B', '('},   // left curly bracket
    {u'\u007C', 'I'},   // vertical line
    {u'\u007D', ')'},   // right curly bracket
    {u'\u007E', '-'},   // tilde
    {u'\u00A0', ' '},   // no-break space
    {u'\u00A1', '!'},   // inverted exclamation mark
    {u'\u00A2', 'c'},   // cent sign
    {u'\u00A3', 'L'},   // pound sign
    {u'\u00A5', 'Y'},   // yen sign
    {u'\u00A6', 'I'},   // broken bar
    {u'\u00A7', 'S'},   // section sign
    {u'\u00A8', '"'},   // diaeresis
    {u'\u00A9', 'c'},   // copyright sign
    {u'\u00AA', 'a'},   // feminine ordinal indicator
    {u'\u00AB', '"'},   // left-pointing double angle quotation mark
    {u'\u00AD', '-'},   // soft hyphen
    {u'\u00AE', 'R'},   // registered sign
    {u'\u00B0', 'o'},   // degree sign
    {u'\u00B2', '2'},   // superscript two
    {u'\u00B3', '3'},   // superscript three
    {u'\u00B4', '\''},  // acute accent
    {u'\u00B7', '.'},   // middle dot
    {u'\u00B9', '1'},   // superscript one
    {u'\u00BA', 'o'},   // masculine ordinal indicator
    {u'\u00BB', '"'},   // right-pointing double angle quotation mark
    {u'\u00BF', '?'},   // inverted question mark
    {u'\u2010', '-'},   // hyphen
    {u'\u2011', '-'},   // non-breaking hyphen
    {u'\u2012', '-'},   // figure dash
    {u'\u2013', '-'},   // en dash
    {u'\u2014', '-'},   // em dash
    {u'\u2015', '-'},   // horizontal bar
    {u'\u2018', '\''},  // left single quotation mark
    {u'\u2019', '\''},  // right single quotation mark
    {u'\u201A', ','},   // single low-9 quotation mark
    {u'\u201B', '\''},  // single high-reversed-9 quotation mark
    {u'\u201C', '"'},   // left double quotation mark
    {u'\u201D', '"'},   // right double quotation mark
    {u'\u201E', '"'},   // double low-9 quotation mark
    {u'\u2020', '+'},   // dagger
    {u'\u2022', '.'},   // bullet
    {u'\u2026', '.'},   // horizontal ellipsis
    {u'\u2032', '\''},  // prime
    {u'\u2033', '"'},   // double prime
    {u'\u2039', '<'},   // single left-pointing angle quotation mark
    {u'\u203A', '>'},   // single right-pointing angle quotation mark
    {u'\u20AC', 'E'},   // euro sign
    {u'\u2120', 'S'},   // service mark
    {u'\u2122', 'T'},   // trade mark sign
    {u'\u2212', '-'},   // minus sign
    {u'\u2308', '['},   // left ceiling
    {u'\u2309', ']'},   // right ceiling
    {u'\u230A', '['},   // left floor
    {u'\u230B', ']'},   // right floor
    {u'\u2588', '#'},   // full block
    {u'\u266A', '#'},   // eighth note
    {u'\u266B', '#'},   // beamed eighth notes
};

constexpr bool LookAlikesSorted() {
    for (std::size_t i = 1; i < sizeof(kLookAlikes) / sizeof(kLookAlikes[0]); ++i) {
        if (kLookAlikes[i - 1].mUnit >= kLookAlikes[i].mUnit) {
            return false;
        }
    }
    return true;
}
static_assert(LookAlikesSorted(), "look-alikes must be sorted by code point");

void AddRow(InverseTable& ioTable, char16_t inUnit, const Code608Character& inCode) {
    // The first code found for a unit wins: basic before special before extended.
    for (std::size_t i = 0; i < ioTable.mCount; ++i) {
        if (ioTable.mRows[i].mUnit == inUnit) {
            return;
        }
    }
    ioTable.mRows[ioTable.mCount++] = InverseRow{inUnit, inCode};
}

InverseTable BuildInverseTable() {
    InverseTable table;
    for (std::uint8_t byte = 0x20; byte < 0x80; ++byte) {
        Code608Character code;
        code.mKind = Code608Character::kKind_Basic;
        code.mFirst = byte;
        AddRow(table, Basic608Character(byte), code);
    }
    for (std::uint8_t second = 0x30; second < 0x40; ++second) {
        char16_t unit = 0;
        if (Special608Character(second, unit)) {
            Code608Character code;
            code.mKind = Code608Character::kKind_Special;
            code.mFirst = 0x11;
            code.mSecond = second;
            AddRow(table, unit, code);
        }
    }
    for (const bool secondSet : {false, true}) {
        for (std::uint8_t second = 0x20; second < 0x40; ++second) {
            const char16_t unit = Extended608Character(secondSet, second);
            Code608Character code;
            code.mKind = Code608Character::kKind_Extended;
            code.mFirst = secondSet ? 0x13 : 0x12;
            code.mSecond = second;
            code.mFallback = 0x20;
            AddRow(table, unit, code);
        }
    }
    std::sort(table.mRows.begin(), table.mRows.begin() + static_cast<std::ptrdiff_t>(table.mCount),
              [](const InverseRow& a, const InverseRow& b) { return a.mUnit < b.mUnit; });
    return table;
}

const InverseTable& GetInverseTable() {
    static const InverseTable table = BuildInverseTable();
    return table;
}

const InverseRow* FindRow(char16_t inUnit) {
    const InverseTable& table = GetInverseTable();
    const InverseRow* end = table.mRows.data() + table.mCount;
    const InverseRow* row = std::lower_bound(table.mRows.data(), end, inUnit,
                                             [](const InverseRow& r, char16_t u) { return r.mUnit < u; });
    return row != end && row->mUnit == inUnit ? row : nullptr;
}

// The basic byte that shows inUnit, 0 when none does.
std::uint8_t BasicByteOf(char16_t inUnit) {
    const InverseRow* row = FindRow(inUnit);
    return row && row->mCode.mKind == Code608Character::kKind_Basic ? row->mCode.mFirst : 0;
}

char LookAlikeLetter(char16_t inUnit) {
    if (inUnit >= 0xC0 && inUnit <= 0xFF) {
        return kLatin1Letters[inUnit - 0xC0];
    }
    if (inUnit >= 0x100 && inUnit <= 0x17F) {
        return kLatinExtendedLetters[inUnit - 0x100];
    }
    const LookAlike* end = kLookAlikes + sizeof(kLookAlikes) / sizeof(kLookAlikes[0]);
    const LookAlike* row =
        std::lower_bound(kLookAlikes, end, inUnit, [](const LookAlike& r, char16_t u) { return r.mUnit < u; });
    return row != end && row->mUnit == inUnit ? row->mBasic : ' ';
}

}  // namespace

bool Find608Character(char16_t inUnit, Code608Character& outCode) {
    const InverseRow* row = FindRow(inUnit);
    if (!row) {
        return false;
    }
    outCode = row->mCode;
    if (outCode.mKind == Code608Character::kKind_Extended) {
        const std::uint8_t fallback = BasicByteOf(static_cast<char16_t>(Get608BasicLookAlike(inUnit)));
        outCode.mFallback = fallback ? fallback : 0x20;
    }
    return true;
}

char16_t Get608BasicLookAlike(char16_t inUnit) {
    if (BasicByteOf(inUnit) != 0) {
        return inUnit;
    }
    const char16_t letter = static_cast<char16_t>(static_cast<unsigned char>(LookAlikeLetter(inUnit)));
    return BasicByteOf(letter) != 0 ? letter : u' ';
}

void Find608Replacement(char16_t inUnit, Code608Character& outCode) {
    outCode = Code608Character{};
    outCode.mKind = Code608Character::kKind_Basic;
    outCode.mFirst = BasicByteOf(Get608BasicLookAlike(inUnit));
    if (outCode.mFirst == 0) {
        outCode.mFirst = 0x20;
    }
}

}  // namespace krocaptioning
