// The hex payload codec: plain hex for 608 payloads, and compressed hex for
// 708 payloads, where byte runs that recur in every 708 payload (packet
// identifiers, padding triplets) are written as single letters.
#include <krocaptioning/CaptionImport>

#include "payload/HexCodec.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace krocaptioning {
namespace {

// ---- tables ----

// What a character (by the low 8 bits of its code) is to the pair reader: a
// hex digit value 0-15 or one of these classes.
constexpr std::uint8_t kDigitCount = 16;
constexpr std::uint8_t kClassSpace = 16;  // skipped before a number
constexpr std::uint8_t kClassPlus = 17;
constexpr std::uint8_t kClassMinus = 18;
constexpr std::uint8_t kClassOther = 19;

constexpr std::array<std::uint8_t, 256> MakeDigitTable() {
    std::array<std::uint8_t, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c) {
        std::uint8_t value = kClassOther;
        if (c < kHexDigitValues.size() && kHexDigitValues[c] != kNotHexDigit) value = kHexDigitValues[c];
        else if (c == ' ' || (c >= '\t' && c <= '\r')) value = kClassSpace;  // space, \t \n \v \f \r
        else if (c == '+') value = kClassPlus;
        else if (c == '-') value = kClassMinus;
        table[c] = value;
    }
    return table;
}
constexpr std::array<std::uint8_t, 256> kDigitTable = MakeDigitTable();

constexpr char kLowerDigits[] = "0123456789abcdef";
constexpr char kUpperDigits[] = "0123456789ABCDEF";

// A substitution letter of the compressed form stands for mRepeats copies of
// the unit mUnit (mUnitSize bytes). The encoder tries the rows in this order
// and takes the first whose bytes all lie in the input, so the longest run of
// padding triplets comes first; the decoder looks the letter up.
constexpr std::size_t kLargestUnit = 4;
struct SubstitutionRow {
    char16_t mLetter;
    std::uint8_t mUnit[kLargestUnit];
    std::uint8_t mUnitSize;
    std::uint8_t mRepeats;
};

constexpr std::size_t kRowCount = 16;
using SubstitutionRows = std::array<SubstitutionRow, kRowCount>;

// The rows of a track text; MCC files differ only in U.
constexpr SubstitutionRows kTrackTextRows = {{
    {u'O', {0xFA, 0x00, 0x00}, 3, 9},  // padding triplet (cc_valid 0, cc_type 2) x9
    {u'N', {0xFA, 0x00, 0x00}, 3, 8},
    {u'M', {0xFA, 0x00, 0x00}, 3, 7},
    {u'L', {0xFA, 0x00, 0x00}, 3, 6},
    {u'K', {0xFA, 0x00, 0x00}, 3, 5},
    {u'J', {0xFA, 0x00, 0x00}, 3, 4},
    {u'I', {0xFA, 0x00, 0x00}, 3, 3},
    {u'H', {0xFA, 0x00, 0x00}, 3, 2},
    {u'G', {0xFA, 0x00, 0x00}, 3, 1},
    {u'P', {0xFB, 0x80, 0x80}, 3, 1},  // 1111 1011: cc_valid 0, cc_type 3
    {u'Q', {0xFC, 0x80, 0x80}, 3, 1},  // 608 null pair, field 1
    {u'R', {0xFD, 0x80, 0x80}, 3, 1},  // 608 null pair, field 2
    {u'S', {0x96, 0x69}, 2, 1},        // cdp_identifier
    {u'T', {0x61, 0x01}, 2, 1},        // ancillary data identifiers of a CDP
    {u'U', {0xE1, 0x00, 0x00}, 3, 1},  // stored track texts rely on three bytes
    {u'Z', {0x00}, 1, 1},              // a zero byte
}};

// MCC files define U as four bytes, E1 00 00 00.
constexpr SubstitutionRows MakeMCCRows() {
    SubstitutionRows rows = kTrackTextRows;
    for (SubstitutionRow& row : rows) {
        if (row.mLetter == u'U') row = SubstitutionRow{u'U', {0xE1, 0x00, 0x00, 0x00}, 4, 1};
    }
    return rows;
}
constexpr SubstitutionRows kMCCRows = MakeMCCRows();

constexpr std::uint8_t kNoRow = 0xFF;

constexpr bool SameUnit(const SubstitutionRow& inA, const SubstitutionRow& inB) {
    if (inA.mUnitSize != inB.mUnitSize) return false;
    for (std::size_t i = 0; i < inA.mUnitSize; ++i) {
        if (inA.mUnit[i] != inB.mUnit[i]) return false;
    }
    return true;
}

// The encoder relies on this: rows whose units start with the same byte are
// adjacent, share the whole unit, and run from the longest repeat down.
constexpr bool RowsAreGrouped(const SubstitutionRows& inRows) {
    for (std::size_t a = 0; a < kRowCount; ++a) {
        for (std::size_t b = a + 1; b < kRowCount; ++b) {
            const SubstitutionRow& rowA = inRows[a];
            const SubstitutionRow& rowB = inRows[b];
            if (rowA.mUnit[0] != rowB.mUnit[0]) continue;
            if (!SameUnit(rowA, rowB) || rowA.mRepeats <= rowB.mRepeats) return false;
            if (inRows[b - 1].mUnit[0] != rowA.mUnit[0]) return false;
        }
    }
    return true;
}
static_assert(RowsAreGrouped(kTrackTextRows), "substitution rows sharing a first byte must form one run, longest first");
static_assert(RowsAreGrouped(kMCCRows), "substitution rows sharing a first byte must form one run, longest first");

// The bytes each row stands for, spelt out, so that the decoder copies them
// in one go.
constexpr std::size_t kLongestRun = 27;
struct Expansion {
    std::uint8_t mSize = 0;
    std::uint8_t mBytes[kLongestRun] = {};
};
constexpr bool ExpansionsFit(const SubstitutionRows& inRows) {
    for (const SubstitutionRow& row : inRows) {
        if (static_cast<std::size_t>(row.mUnitSize) * row.mRepeats > kLongestRun) return false;
    }
    return true;
}
static_assert(ExpansionsFit(kTrackTextRows) && ExpansionsFit(kMCCRows), "every substitution run must fit an expansion");

constexpr std::size_t kMostRepeats = 9;
constexpr bool RepeatsFit(const SubstitutionRows& inRows) {
    for (const SubstitutionRow& row : inRows) {
        if (row.mRepeats < 1 || row.mRepeats > kMostRepeats) return false;
    }
    return true;
}
static_assert(RepeatsFit(kTrackTextRows) && RepeatsFit(kMCCRows), "every substitution row repeats its unit 1 to 9 times");

// One compressed form: its rows and the lookups derived from them.
struct CompressedForm {
    SubstitutionRows mRows{};
    // The first row whose unit starts with a byte (rows sharing a first byte are adjacent).
    std::array<std::uint8_t, 256> mFirstRowOfByte{};
    // For the first row of a group: the row to write where n whole units of
    // the group start (the first of the group that needs no more), or kNoRow.
    std::array<std::array<std::uint8_t, kMostRepeats + 1>, kRowCount> mRowOfUnits{};
    // The row of a letter, in either case, by the low 8 bits of the character.
    std::array<std::uint8_t, 256> mRowOfLetter{};
    std::array<Expansion, kRowCount> mExpansions{};
    // Each row's unit as the bytes of a little-endian word and the mask of
    // its size, so that the encoder tests a unit with one load; and the
    // bytes the row stands for.
    std::array<std::uint32_t, kRowCount> mUnitWord{};
    std::array<std::uint32_t, kRowCount> mUnitMask{};
    std::array<std::uint8_t, kRowCount> mRowSize{};
};

constexpr CompressedForm MakeForm(const SubstitutionRows& inRows) {
    CompressedForm form{};
    form.mRows = inRows;
    for (auto& entry : form.mFirstRowOfByte) entry = kNoRow;
    for (auto& entry : form.mRowOfLetter) entry = kNoRow;
    for (std::size_t row = kRowCount; row-- > 0;) form.mFirstRowOfByte[inRows[row].mUnit[0]] = static_cast<std::uint8_t>(row);
    for (std::size_t first = 0; first < kRowCount; ++first) {
        for (std::size_t units = 0; units <= kMostRepeats; ++units) {
            std::uint8_t taken = kNoRow;
            for (std::size_t row = first; row < kRowCount && SameUnit(inRows[row], inRows[first]); ++row) {
                if (inRows[row].mRepeats <= units) {
                    taken = static_cast<std::uint8_t>(row);
                    break;
                }
            }
            form.mRowOfUnits[first][units] = taken;
        }
    }
    for (std::size_t row = 0; row < kRowCount; ++row) {
        const char16_t letter = inRows[row].mLetter;
        form.mRowOfLetter[letter] = static_cast<std::uint8_t>(row);
        form.mRowOfLetter[letter - u'A' + u'a'] = static_cast<std::uint8_t>(row);
        const SubstitutionRow& source = inRows[row];
        for (std::size_t i = 0; i < source.mUnitSize; ++i) {
            form.mUnitWord[row] |= static_cast<std::uint32_t>(source.mUnit[i]) << (8 * i);
            form.mUnitMask[row] |= std::uint32_t{0xFF} << (8 * i);
        }
        form.mRowSize[row] = static_cast<std::uint8_t>(source.mUnitSize * source.mRepeats);
        Expansion& expansion = form.mExpansions[row];
        for (std::size_t repeat = 0; repeat < source.mRepeats; ++repeat) {
            for (std::size_t i = 0; i < source.mUnitSize; ++i) expansion.mBytes[expansion.mSize++] = source.mUnit[i];
        }
    }
    return form;
}

constexpr CompressedForm kTrackTextForm = MakeForm(kTrackTextRows);
constexpr CompressedForm kMCCForm = MakeForm(kMCCRows);

// ---- helpers ----

std::uint8_t Low8(char16_t inCharacter) { return static_cast<std::uint8_t>(inCharacter & 0xFF); }

// Grows ioOut geometrically when inMore further elements will not fit.
template <class Container>
void ReserveFor(Container& ioOut, std::size_t inMore) {
    const std::size_t needed = ioOut.size() + inMore;
    if (needed > ioOut.capacity()) ioOut.reserve(needed > 2 * ioOut.capacity() ? needed : 2 * ioOut.capacity());
}

// One byte from a pair of characters, read as a base-16 number: white space
// first is skipped, a sign may follow, then digits up to the first non-digit
// (no digit gives 0); the low 8 bits of the number.
std::uint8_t ReadHexPair(char16_t inFirst, char16_t inSecond) {
    const std::uint8_t first = kDigitTable[Low8(inFirst)];
    const std::uint8_t second = kDigitTable[Low8(inSecond)];
    const bool secondIsDigit = second < kDigitCount;
    if (first < kDigitCount) return static_cast<std::uint8_t>(secondIsDigit ? first * 16 + second : first);
    if (!secondIsDigit) return 0;
    if (first == kClassSpace || first == kClassPlus) return second;
    if (first == kClassMinus) return static_cast<std::uint8_t>(0x100 - second);
    return 0;
}

// The two digits of a byte into the text of either width (both hold ASCII).
template <class Char>
Char* WriteHexByte(std::uint8_t inByte, const char* inDigits, Char* outText) {
    outText[0] = static_cast<Char>(inDigits[inByte >> 4]);
    outText[1] = static_cast<Char>(inDigits[inByte & 0x0F]);
    return outText + 2;
}

// Makes room for at most inMost more characters and hands back where they
// go; FinishText trims the string to what was written.
template <class String>
typename String::value_type* BeginText(String& ioText, std::size_t inMost) {
    const std::size_t start = ioText.size();
    ReserveFor(ioText, inMost);
    ioText.resize(start + inMost);
    return &ioText[0] + start;
}
template <class String>
void FinishText(String& ioText, const typename String::value_type* inWritten) {
    ioText.resize(static_cast<std::size_t>(inWritten - ioText.data()));
}

// A word loaded from memory as if its bytes were little-endian.
std::uint32_t LittleEndian(std::uint32_t inWord) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return __builtin_bswap32(inWord);
#else
    return inWord;
#endif
}

bool UnitAt(const SubstitutionRow& inRow, const std::uint8_t* inPosition) {
    for (std::size_t i = 0; i < inRow.mUnitSize; ++i) {
        if (inPosition[i] != inRow.mUnit[i]) return false;
    }
    return true;
}

// The row to write at inPosition, or null: the whole units that start there
// are counted once (up to the longest run of the group), and the first row of
// the group that needs no more of them is taken.
inline const SubstitutionRow* FindRow(const CompressedForm& inForm, const std::uint8_t* inPosition,
                                      const std::uint8_t* inEnd) {
    const std::size_t row = inForm.mFirstRowOfByte[*inPosition];
    if (row == kNoRow) return nullptr;
    const SubstitutionRow& group = inForm.mRows[row];
    const std::size_t unitSize = group.mUnitSize;
    const std::uint32_t word = inForm.mUnitWord[row];
    const std::uint32_t mask = inForm.mUnitMask[row];
    std::size_t units = 0;
    const std::uint8_t* at = inPosition;
    // Where a whole word is left to read, a unit is tested in one load.
    while (units < group.mRepeats && static_cast<std::size_t>(inEnd - at) >= kLargestUnit) {
        std::uint32_t bytes = 0;
        std::memcpy(&bytes, at, kLargestUnit);
        if ((LittleEndian(bytes) & mask) != word) break;
        ++units;
        at += unitSize;
    }
    if (units < group.mRepeats && static_cast<std::size_t>(inEnd - at) < kLargestUnit) {
        for (; units < group.mRepeats && static_cast<std::size_t>(inEnd - at) >= unitSize && UnitAt(group, at);
             at += unitSize) {
            ++units;
        }
    }
    const std::uint8_t taken = inForm.mRowOfUnits[row][units];
    return taken == kNoRow ? nullptr : &inForm.mRows[taken];
}

// The compressed walk: visits each substitution row or decoded byte of the
// text in order, as inVisit(expansion) or inVisit(byte).
template <class Visitor>
void WalkCompressed(const CompressedForm& inForm, const std::u16string& inText, Visitor&& inVisit) {
    const char16_t* text = inText.data();
    const std::size_t size = inText.size();
    std::size_t i = 0;
    while (i < size) {
        const std::uint8_t row = inForm.mRowOfLetter[Low8(text[i])];
        if (row != kNoRow) {
            inVisit(inForm.mExpansions[row]);
            ++i;
            continue;
        }
        // Anything else starts a pair; a last character without a partner
        // yields no byte.
        if (i + 1 >= size) break;
        inVisit(ReadHexPair(text[i], text[i + 1]));
        i += 2;
    }
}

}  // namespace

void EncodeHex(const BinaryData& inBytes, std::u16string& ioText) {
    char16_t* out = BeginText(ioText, 2 * inBytes.size());
    for (const std::uint8_t byte : inBytes) out = WriteHexByte(byte, kLowerDigits, out);
    FinishText(ioText, out);
}

namespace {

// The compressed form of inSize bytes appended to a text of either width.
template <class String>
void EncodeWithForm(const CompressedForm& inForm, const std::uint8_t* inBytes, std::size_t inSize, String& ioText) {
    using Char = typename String::value_type;
    Char* out = BeginText(ioText, 2 * inSize);
    const std::uint8_t* position = inBytes;
    const std::uint8_t* const end = position + inSize;
    while (position < end) {
        // Most bytes start no row: their digits go out at once.
        if (inForm.mFirstRowOfByte[*position] == kNoRow) {
            out = WriteHexByte(*position++, kUpperDigits, out);
            continue;
        }
        if (const SubstitutionRow* row = FindRow(inForm, position, end)) {
            *out++ = static_cast<Char>(row->mLetter);
            position += inForm.mRowSize[static_cast<std::size_t>(row - inForm.mRows.data())];
        } else {
            out = WriteHexByte(*position++, kUpperDigits, out);
        }
    }
    FinishText(ioText, out);
}

template <class Char>
void DecodeHexUnits(const Char* inText, std::size_t inSize, BinaryData& ioBytes) {
    // A last character without a partner yields no byte.
    const std::size_t pairs = inSize / 2;
    // A short text (an SCC word) is appended byte by byte into the room made
    // for it, without first filling the buffer with zeros.
    constexpr std::size_t kShortPairs = 8;
    if (pairs <= kShortPairs) {
        if (ioBytes.capacity() - ioBytes.size() < pairs) ReserveFor(ioBytes, pairs);
        for (std::size_t i = 0; i < pairs; ++i) {
            ioBytes.push_back(ReadHexPair(static_cast<char16_t>(inText[2 * i]), static_cast<char16_t>(inText[2 * i + 1])));
        }
        return;
    }
    const std::size_t start = ioBytes.size();
    ReserveFor(ioBytes, pairs);
    ioBytes.resize(start + pairs);
    std::uint8_t* out = ioBytes.data() + start;
    for (std::size_t i = 0; i < pairs; ++i) {
        out[i] = ReadHexPair(static_cast<char16_t>(inText[2 * i]), static_cast<char16_t>(inText[2 * i + 1]));
    }
}

void DecodeWithForm(const CompressedForm& inForm, const std::u16string& inText, BinaryData& ioBytes) {
    // The text is walked once, decoding into a local piece that is flushed to
    // the output when full and at the end, so that an ordinary payload (well
    // under a piece) grows the output once, to its exact size.
    constexpr std::size_t kPieceSize = 512;
    struct Writer {
        explicit Writer(BinaryData& ioOut) : mOut(ioOut) {}
        BinaryData& mOut;
        std::size_t mFilled = 0;
        std::uint8_t mPiece[kPieceSize + kLongestRun];  // written before it is read
        void Flush() {
            mOut.insert(mOut.end(), mPiece, mPiece + mFilled);
            mFilled = 0;
        }
        void operator()(const Expansion& inExpansion) {
            // The whole expansion array is copied, a fixed size the compiler
            // turns into a few moves; the piece has room for it past its end.
            std::memcpy(mPiece + mFilled, inExpansion.mBytes, kLongestRun);
            mFilled += inExpansion.mSize;
            if (mFilled >= kPieceSize) Flush();
        }
        void operator()(std::uint8_t inByte) {
            mPiece[mFilled++] = inByte;
            if (mFilled >= kPieceSize) Flush();
        }
    } writer(ioBytes);
    WalkCompressed(inForm, inText, writer);
    if (writer.mFilled > 0) writer.Flush();
}

}  // namespace

void EncodeCompressedHex(const BinaryData& inBytes, std::u16string& ioText) {
    EncodeWithForm(kTrackTextForm, inBytes.data(), inBytes.size(), ioText);
}

void EncodeMCCHex(const BinaryData& inBytes, std::u16string& ioText) {
    EncodeWithForm(kMCCForm, inBytes.data(), inBytes.size(), ioText);
}

void AppendMCCHex(const BinaryData& inBytes, std::string& ioText) {
    EncodeWithForm(kMCCForm, inBytes.data(), inBytes.size(), ioText);
}

void DecodeHex(const std::u16string& inText, BinaryData& ioBytes) {
    DecodeHexUnits(inText.data(), inText.size(), ioBytes);
}

void DecodeCompressedHex(const std::u16string& inText, BinaryData& ioBytes) {
    DecodeWithForm(kTrackTextForm, inText, ioBytes);
}

void DecodeMCCHex(const std::u16string& inText, BinaryData& ioBytes) { DecodeWithForm(kMCCForm, inText, ioBytes); }

}  // namespace krocaptioning
