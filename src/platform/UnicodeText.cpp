// Conversions between ISO 8859-1, UTF-8 and UTF-16 texts.
#include <krocaptioning/Platform>

namespace krocore {
namespace {

// Stands in for malformed input in both directions: lone surrogates in UTF-16 and broken sequences
// in UTF-8.
constexpr char32_t kReplacement = 0xFFFD;

// Expects a code point of at most 0x10FFFF that is not a surrogate; UTF8to16 checks this before it
// calls.
void AppendUTF16(std::u16string& ioText, char32_t inCode) {
    if (inCode < 0x10000) {
        ioText.push_back(static_cast<char16_t>(inCode));
    } else {
        // The 20 bits left after the subtraction are split into two halves of ten. U+1F600 gives
        // offset 0xF600, so the units are 0xD83D and 0xDE00.
        const char32_t offset = inCode - 0x10000;
        ioText.push_back(static_cast<char16_t>(0xD800 | (offset >> 10)));
        ioText.push_back(static_cast<char16_t>(0xDC00 | (offset & 0x3FF)));
    }
}

bool IsHighSurrogate(char32_t inUnit) { return inUnit >= 0xD800 && inUnit <= 0xDBFF; }
bool IsLowSurrogate(char32_t inUnit) { return inUnit >= 0xDC00 && inUnit <= 0xDFFF; }

// One row per UTF-8 lead byte form: which bits of the lead carry the code
// point, how many continuation bytes follow and the smallest code point the
// form may carry (anything smaller is an overlong form).
struct UTF8Form {
    std::uint8_t mLeadMask;
    std::uint8_t mLeadValue;
    std::uint8_t mContinuations;
    char32_t mMinimum;
};

// A lead byte matches at most one row. Stray continuation bytes (0x80 to 0xBF) and bytes from 0xF8
// up match none.
constexpr UTF8Form kUTF8Forms[] = {
    {0xE0, 0xC0, 1, 0x80},     // 110x xxxx
    {0xF0, 0xE0, 2, 0x800},    // 1110 xxxx
    {0xF8, 0xF0, 3, 0x10000},  // 1111 0xxx
};

}  // namespace

std::u16string AsciiToUTF16(const char* inText, std::size_t inSize) {
    std::u16string result;
    result.reserve(inSize);
    for (std::size_t i = 0; i < inSize; ++i) {
        // The step through unsigned char prevents sign extension: where char is signed, byte 0xE9
        // would otherwise become 0xFFE9 instead of 0x00E9.
        result.push_back(static_cast<char16_t>(static_cast<unsigned char>(inText[i])));
    }
    return result;
}

std::u16string AsciiToUTF16(const std::string& inText) { return AsciiToUTF16(inText.data(), inText.size()); }

std::string UTF16to8(const std::u16string& inText) {
    // Written in place: no unit takes more than three bytes (a surrogate
    // pair takes four for its two, a lone surrogate the three of U+FFFD).
    std::string result(inText.size() * 3, '\0');
    char* out = result.data();
    // Writes the two, three or four byte form and expects a code of 0x80 or more, since the loop
    // below stores ASCII itself. U+20AC becomes E2 82 AC.
    const auto put = [&out](char32_t inCode) {
        if (inCode < 0x800) {
            *out++ = static_cast<char>(0xC0 | (inCode >> 6));
            *out++ = static_cast<char>(0x80 | (inCode & 0x3F));
        } else if (inCode < 0x10000) {
            *out++ = static_cast<char>(0xE0 | (inCode >> 12));
            *out++ = static_cast<char>(0x80 | ((inCode >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (inCode & 0x3F));
        } else {
            *out++ = static_cast<char>(0xF0 | (inCode >> 18));
            *out++ = static_cast<char>(0x80 | ((inCode >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((inCode >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (inCode & 0x3F));
        }
    };
    for (std::size_t i = 0; i < inText.size(); ++i) {
        const char32_t unit = inText[i];
        if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
        } else if (IsHighSurrogate(unit) && i + 1 < inText.size() && IsLowSurrogate(inText[i + 1])) {
            // Advancing i here consumes the low half, so the loop does not meet it again as a lone
            // surrogate. The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            const char32_t low = inText[++i];
            put(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            put(kReplacement);
        } else {
            put(unit);
        }
    }
    // Cuts the buffer from its worst-case size down to the bytes written.
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
}

std::u16string UTF8to16(const std::string& inText) {
    std::u16string result;
    // Enough for any input, as no byte yields more than one unit: even a four-byte sequence
    // becomes just two.
    result.reserve(inText.size());
    std::size_t i = 0;
    while (i < inText.size()) {
        const std::uint8_t lead = static_cast<std::uint8_t>(inText[i]);
        ++i;
        if (lead < 0x80) {
            result.push_back(lead);
            continue;
        }
        const UTF8Form* form = nullptr;
        for (const UTF8Form& candidate : kUTF8Forms) {
            if ((lead & candidate.mLeadMask) == candidate.mLeadValue) {
                form = &candidate;
                break;
            }
        }
        // Only the lead byte has been consumed here, so each stray byte gets its own replacement
        // character.
        if (form == nullptr) {
            AppendUTF16(result, kReplacement);
            continue;
        }
        // Clears the marker bits and keeps the payload: lead 0xE2 leaves 0x02.
        char32_t code = lead & static_cast<std::uint8_t>(~form->mLeadMask);
        std::size_t taken = 0;
        while (taken < form->mContinuations && i < inText.size()) {
            const std::uint8_t next = static_cast<std::uint8_t>(inText[i]);
            // The byte that breaks the sequence is not consumed and is read next as a lead. E2 82
            // 41 therefore gives one U+FFFD followed by the letter A.
            if ((next & 0xC0) != 0x80) break;  // 10xx xxxx continuation expected
            code = (code << 6) | (next & 0x3F);
            ++i;
            ++taken;
        }
        const bool complete = taken == form->mContinuations;
        // Besides truncated sequences this rejects overlong forms (C0 80 decodes to 0, below
        // 0x80), values past the Unicode range (F4 90 80 80 is 0x110000) and encoded surrogates
        // (ED A0 80 is 0xD800). All the bytes taken for the sequence share one replacement.
        if (!complete || code < form->mMinimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            AppendUTF16(result, kReplacement);
        } else {
            AppendUTF16(result, code);
        }
    }
    return result;
}

}  // namespace krocore
