// The characters of the CEA-708 code sets: G0 and G1 map straight onto UTF-16,
// G2 is a sparse table, G3 holds one character. Codes of G2 that the table
// does not list (0x20 transparent space, 0x21 non-breaking transparent space
// and the unassigned codes) write a transparent space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace krocaptioning {

struct G2Entry {
    std::uint8_t mCode;
    char16_t mUnit;
};

// Sorted by code (a test checks this), looked up by binary search.
constexpr G2Entry kG2Map[] = {
    {0x25, u'\u2026'},  // horizontal ellipsis
    {0x2A, u'\u0160'},  // latin capital letter s with caron
    {0x2C, u'\u0152'},  // latin capital ligature oe
    {0x30, u'\u2588'},  // full block
    {0x31, u'\u2018'},  // left single quotation mark
    {0x32, u'\u2019'},  // right single quotation mark
    {0x33, u'\u201C'},  // left double quotation mark
    {0x34, u'\u201D'},  // right double quotation mark
    {0x35, u'\u2022'},  // bullet
    {0x39, u'\u2122'},  // trade mark sign
    {0x3A, u'\u0161'},  // latin small letter s with caron
    {0x3C, u'\u0153'},  // latin small ligature oe
    {0x3D, u'\u2120'},  // service mark
    {0x3F, u'\u0178'},  // latin capital letter y with diaeresis
    {0x76, u'\u215B'},  // vulgar fraction one eighth
    {0x77, u'\u215C'},  // vulgar fraction three eighths
    {0x78, u'\u215D'},  // vulgar fraction five eighths
    {0x79, u'\u215E'},  // vulgar fraction seven eighths
    // Box drawing: the same substitutes as the 608 decoder's corner characters.
    {0x7A, u'\u007C'},  // vertical line (box vertical)
    {0x7B, u'\u2309'},  // right ceiling (box upper right)
    {0x7C, u'\u230A'},  // left floor (box lower left)
    {0x7D, u'\u2014'},  // em dash (box horizontal)
    {0x7E, u'\u230B'},  // right floor (box lower right)
    {0x7F, u'\u2308'},  // left ceiling (box upper left)
};

// The code unit of a G2 code, or nothing for a transparent space.
constexpr std::optional<char16_t> LookupG2(std::uint8_t inCode) {
    std::size_t low = 0;
    std::size_t high = sizeof(kG2Map) / sizeof(kG2Map[0]);
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (kG2Map[middle].mCode < inCode) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (low < sizeof(kG2Map) / sizeof(kG2Map[0]) && kG2Map[low].mCode == inCode) return kG2Map[low].mUnit;
    return std::nullopt;
}

// G0 (0x20-0x7F): ASCII, except 0x7F, which is the music note.
constexpr char16_t G0CodeUnit(std::uint8_t inCode) { return inCode == 0x7F ? u'\u266A' : char16_t{inCode}; }

// G1 (0xA0-0xFF): ISO 8859-1, the code unit of the same value.
constexpr char16_t G1CodeUnit(std::uint8_t inCode) { return char16_t{inCode}; }

// G3 (0xA0-0xFF after EXT1): 0xA0 is the closed-caption icon, drawn as a
// smiling face; every other code is undefined and drawn as a low line.
constexpr char16_t G3CodeUnit(std::uint8_t inCode) { return inCode == 0xA0 ? u'\u263A' : u'\u005F'; }

}  // namespace krocaptioning
