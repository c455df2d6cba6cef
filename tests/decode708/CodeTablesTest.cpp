/*
 * Checks the tables and parsers that turn raw 708 bytes into commands and characters. The table
 * tests first prove that the code ranges leave no byte unassigned, then that a looked-up range
 * makes SkipParameters consume the right number of bytes from a ServiceBlockCursor. The parser
 * tests skip the cursor: MakeBytes fills a ParameterBytes by hand, and the parsers split it into
 * fields. One rule runs through the file: input that ends early must stop at its end, with a
 * missing field left unset or, for window anchors, read as zero.
 */
#include <decode708/C1Commands.h>
#include <decode708/C1Parameters.h>
#include <decode708/CodeSpaces.h>
#include <decode708/CharacterSets708.h>
#include <decode708/ServiceBlockCursor.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krocaptioning {
namespace {

// Walks the rows with the one byte value that must come next, so a gap, an overlap and a wrong
// order all show up as a mismatch in mFirst. Taking the array by reference keeps its length, which
// the range-for needs.
template <std::size_t N>
void ExpectRowsCoverEveryByteOnceInOrder(const CodeRange (&inTable)[N]) {
    // Wider than a byte, so that a last row ending at 0xFF leaves 0x100 here instead of wrapping
    // to 0.
    std::int32_t next = 0;
    for (const CodeRange& row : inTable) {
        EXPECT_EQ(row.mFirst, next) << "gap or overlap before row starting " << int(row.mFirst);
        EXPECT_LE(row.mFirst, row.mLast);
        next = row.mLast + 1;
    }
    EXPECT_EQ(next, 0x100);
}

TEST(CodeSpaceTableTest, BothTablesCoverEveryByteOnce) {
    ExpectRowsCoverEveryByteOnceInOrder(kBaseCodeRanges);
    ExpectRowsCoverEveryByteOnceInOrder(kExtendedCodeRanges);
}

// Expected lookup result for one code. When mLengthByte is set, mParameterBytes counts just the
// length byte itself, and the value of that byte says how many more follow.
struct CodeLengthCase {
    bool mExtended;
    std::uint8_t mCode;
    CodeSpace mSpace;
    std::uint8_t mParameterBytes;
    bool mLengthByte;
};

// The edges of every row of the CEA-708 code length rules.
constexpr CodeLengthCase kCodeLengthCases[] = {
    {false, 0x00, CodeSpace::kC0, 0, false}, {false, 0x0F, CodeSpace::kC0, 0, false},
    {false, 0x10, CodeSpace::kExt1, 0, false}, {false, 0x11, CodeSpace::kC0, 1, false},
    {false, 0x17, CodeSpace::kC0, 1, false}, {false, 0x18, CodeSpace::kC0, 2, false},
    {false, 0x1F, CodeSpace::kC0, 2, false}, {false, 0x20, CodeSpace::kG0, 0, false},
    {false, 0x7F, CodeSpace::kG0, 0, false}, {false, 0x80, CodeSpace::kC1, 0, false},
    {false, 0x88, CodeSpace::kC1, 1, false}, {false, 0x8D, CodeSpace::kC1, 1, false},
    {false, 0x8E, CodeSpace::kC1, 0, false}, {false, 0x8F, CodeSpace::kC1, 0, false},
    {false, 0x90, CodeSpace::kC1, 2, false}, {false, 0x91, CodeSpace::kC1, 3, false},
    {false, 0x92, CodeSpace::kC1, 2, false}, {false, 0x96, CodeSpace::kC1, 0, false},
    {false, 0x97, CodeSpace::kC1, 4, false}, {false, 0x98, CodeSpace::kC1, 6, false},
    {false, 0x9F, CodeSpace::kC1, 6, false}, {false, 0xA0, CodeSpace::kG1, 0, false},
    {false, 0xFF, CodeSpace::kG1, 0, false},
    {true, 0x00, CodeSpace::kC2, 0, false},  {true, 0x07, CodeSpace::kC2, 0, false},
    {true, 0x08, CodeSpace::kC2, 1, false},  {true, 0x0F, CodeSpace::kC2, 1, false},
    {true, 0x10, CodeSpace::kC2, 2, false},  {true, 0x17, CodeSpace::kC2, 2, false},
    {true, 0x18, CodeSpace::kC2, 3, false},  {true, 0x1F, CodeSpace::kC2, 3, false},
    {true, 0x20, CodeSpace::kG2, 0, false},  {true, 0x7F, CodeSpace::kG2, 0, false},
    {true, 0x80, CodeSpace::kC3, 4, false},  {true, 0x87, CodeSpace::kC3, 4, false},
    {true, 0x88, CodeSpace::kC3, 5, false},  {true, 0x8F, CodeSpace::kC3, 5, false},
    {true, 0x90, CodeSpace::kC3, 1, true},   {true, 0x9F, CodeSpace::kC3, 1, true},
    {true, 0xA0, CodeSpace::kG3, 0, false},  {true, 0xFF, CodeSpace::kG3, 0, false},
};

TEST(CodeSpaceTableTest, CodeLengthsAtEveryRowEdge) {
    for (const CodeLengthCase& lengthCase : kCodeLengthCases) {
        // The trace shows the code in decimal, so a failure for 0x90 after EXT1 reads "EXT1 144".
        SCOPED_TRACE(std::string(lengthCase.mExtended ? "EXT1 " : "") + std::to_string(lengthCase.mCode));
        // The same byte means different things in the two tables: 0x90 is a C1 code with two
        // parameter bytes in the base table, but a variable-length C3 code after EXT1.
        const CodeRange& range =
            lengthCase.mExtended ? FindExtendedCode(lengthCase.mCode) : FindBaseCode(lengthCase.mCode);
        EXPECT_EQ(range.mSpace, lengthCase.mSpace);
        EXPECT_EQ(range.mParameterBytes, lengthCase.mParameterBytes);
        EXPECT_EQ(range.mLengthByte, lengthCase.mLengthByte);
    }
}

// mFollowing starts after the code itself, and mLeft is what the cursor must still hold after the
// skip. A trailing 0x41 in the complete cases stands for the next code, which must not be
// swallowed.
struct SkipCase {
    const char* mName;
    std::uint8_t mCode;  // after EXT1
    std::vector<std::uint8_t> mFollowing;
    bool mComplete;
    std::size_t mLeft;
};

// For a variable code the skip is the length byte plus the length it gives: 0x03 takes 1 + 3 of 5
// bytes and leaves 1. With 0xF2 the masked length is 18, so 19 of 20 bytes go; unmasked it would
// be 242 and the skip would run out of data. A cut-short case returns false and still uses up what
// was there.
const SkipCase kSkipCases[] = {
    {"C2 with two bytes", 0x10, {0x01, 0x02, 0x41}, true, 1},
    {"C3 with five bytes, cut short", 0x88, {0x01, 0x02}, false, 0},
    {"variable C3: length 3", 0x90, {0x03, 0x01, 0x02, 0x03, 0x41}, true, 1},
    // 111 1 0010: length 18, the three high bits ignored
    {"variable C3: only the low five bits count", 0x9F,
     {0xF2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0x41}, true, 1},
    {"variable C3: length byte missing", 0x90, {}, false, 0},
    {"variable C3: data cut short", 0x90, {0x1F, 0x01}, false, 0},
};

TEST(CodeSpaceTableTest, SkipParametersConsumesExactlyTheCodeLength) {
    for (const SkipCase& skipCase : kSkipCases) {
        SCOPED_TRACE(skipCase.mName);
        const std::uint8_t* begin = skipCase.mFollowing.data();
        ServiceBlockCursor cursor(begin, begin + skipCase.mFollowing.size());
        // The skip moves the cursor, so it has to come before the check of what remains.
        EXPECT_EQ(SkipParameters(FindExtendedCode(skipCase.mCode), cursor), skipCase.mComplete);
        EXPECT_EQ(cursor.Remaining(), skipCase.mLeft);
    }
}

TEST(ServiceBlockCursorTest, NeverMovesPastTheEnd) {
    const std::uint8_t bytes[] = {0x10, 0x20, 0x30, 0x99};
    // If the cursor overran its end, Next would yield 0x99 instead of nullopt, which makes the
    // overrun visible.
    ServiceBlockCursor cursor(bytes, bytes + 3);  // the fourth byte lies outside
    EXPECT_EQ(cursor.Next(), 0x10);
    EXPECT_EQ(cursor.Remaining(), 2u);
    // Asking for 5 with 2 left fails, yet the cursor still moves to the end, so the caller cannot
    // go on to read the leftover parameters as codes.
    EXPECT_FALSE(cursor.Skip(5));
    EXPECT_EQ(cursor.Remaining(), 0u);
    EXPECT_EQ(cursor.Next(), std::nullopt);
    // Skipping nothing succeeds even at the end, so a code without parameters may be the last byte
    // of a block.
    EXPECT_TRUE(cursor.Skip(0));

    ServiceBlockCursor empty(nullptr, nullptr);
    EXPECT_EQ(empty.Next(), std::nullopt);
    EXPECT_EQ(empty.Remaining(), 0u);
}

TEST(G2MapTest, SortedByCodeWithoutRepeats) {
    // The strict comparison rules out repeated codes as well as a wrong order. It starts at 1
    // because each entry is compared with the one before it.
    for (std::size_t i = 1; i < sizeof(kG2Map) / sizeof(kG2Map[0]); ++i) {
        EXPECT_LT(kG2Map[i - 1].mCode, kG2Map[i].mCode) << "entry " << i;
    }
    for (const G2Entry& entry : kG2Map) {
        EXPECT_GE(entry.mCode, 0x20);
        EXPECT_LE(entry.mCode, 0x7F);
    }
}

// LookupG2 itself returns nullopt for a code without an entry, including 0x20 and 0x21, and for
// codes outside the G2 range such as 0x00 and 0xFF. Choosing a substitute is left to its caller.
TEST(G2MapTest, LookupFindsListedCodesAndDefaultsToTransparentSpace) {
    EXPECT_EQ(LookupG2(0x25), u'\u2026');
    EXPECT_EQ(LookupG2(0x3F), u'\u0178');
    EXPECT_EQ(LookupG2(0x7F), u'\u2308');
    EXPECT_EQ(LookupG2(0x20), std::nullopt);
    EXPECT_EQ(LookupG2(0x21), std::nullopt);
    EXPECT_EQ(LookupG2(0x41), std::nullopt);
    EXPECT_EQ(LookupG2(0x00), std::nullopt);
    EXPECT_EQ(LookupG2(0xFF), std::nullopt);
}

TEST(C1CommandTableTest, CoversC1InOrderWithMnemonics) {
    std::int32_t next = 0x80;
    for (const C1Command& command : kC1Commands) {
        EXPECT_EQ(command.mFirst, next);
        EXPECT_NE(command.mHandler, nullptr);
        // Wrapped in std::string so that the text is compared; two bare char pointers would be
        // compared by address.
        EXPECT_NE(std::string(command.mMnemonic), "");
        next = command.mLast + 1;
    }
    EXPECT_EQ(next, 0xA0);
    // 0x9A and 0x85 lie inside the define-window and current-window ranges, so the lookup has to
    // match a range and not just its first code. The mnemonic carries no window number.
    EXPECT_STREQ(FindC1Command(0x9A).mMnemonic, "DF");
    EXPECT_STREQ(FindC1Command(0x97).mMnemonic, "SWA");
    EXPECT_STREQ(FindC1Command(0x8F).mMnemonic, "RST");
    EXPECT_STREQ(FindC1Command(0x85).mMnemonic, "CW");
}

// The length of mExpectedByCode also sets how many codes are tried: 4 for a two-bit field, 8 for
// three bits, 16 for four.
struct MappingCase {
    const char* mParameter;
    // A plain function pointer, which lambdas without captures convert to. Their int32 return type
    // lets mappings to different enums share one table.
    std::int32_t (*mMap)(std::uint8_t);
    std::vector<std::int32_t> mExpectedByCode;  // index is the code
};

// Codes without a meaning fall back to a fixed value: pen size 3 becomes 1, edge types 6 and 7
// become 0, anchor points 9 to 15 become 0, and predefined style 0 becomes 1.
const MappingCase kMappingCases[] = {
    {"pen size", [](std::uint8_t c) -> std::int32_t { return MapPenSize(c); }, {0, 1, 2, 1}},
    {"pen offset", [](std::uint8_t c) -> std::int32_t { return MapPenOffset(c); }, {0, 1, 2, 1}},
    {"edge type", [](std::uint8_t c) -> std::int32_t { return MapEdgeType(c); }, {0, 1, 2, 3, 4, 5, 0, 0}},
    {"border type", [](std::uint8_t c) -> std::int32_t { return MapBorderType(c); }, {0, 1, 2, 3, 4, 5, 0, 0}},
    {"anchor point",
     [](std::uint8_t c) -> std::int32_t { return MapAnchorPoint(c); },
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0}},
    {"text tag",
     [](std::uint8_t c) -> std::int32_t { return MapTextTag(c); },
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {"font style", [](std::uint8_t c) -> std::int32_t { return MapFontStyle(c); }, {0, 1, 2, 3, 4, 5, 6, 7}},
    {"predefined style", [](std::uint8_t c) -> std::int32_t { return MapPredefinedStyle(c); },
     {1, 1, 2, 3, 4, 5, 6, 7}},
};

TEST(C1ParameterTest, EnumeratedParametersMapOutOfRangeCodes) {
    for (const MappingCase& mapping : kMappingCases) {
        for (std::size_t code = 0; code < mapping.mExpectedByCode.size(); ++code) {
            EXPECT_EQ(mapping.mMap(static_cast<std::uint8_t>(code)), mapping.mExpectedByCode[code])
                << mapping.mParameter << " code " << code;
        }
    }
}

// mCount serves as the write index and ends as the number of bytes present, which is how a missing
// byte is told from one that was sent as zero.
ParameterBytes MakeBytes(std::initializer_list<std::uint8_t> inBytes) {
    ParameterBytes bytes;
    for (const std::uint8_t byte : inBytes) bytes.mBytes[bytes.mCount++] = byte;
    return bytes;
}

TEST(C1ParameterTest, PenAttributesBitLayout) {
    // 1011 10 11: tag 11, offset 2, size 3; 1 0 101 110: italic, edge 5, font 6
    const PenAttributesParameters full = ParsePenAttributes(MakeBytes({0xBB, 0xAE}));
    EXPECT_EQ(full.mTag, TextAttributes::kTextTag_Expletive);
    EXPECT_EQ(full.mOffset, TextAttributes::kTextOffset_Superscript);
    // The size bits hold 3, which MapPenSize turns into 1, the standard size.
    EXPECT_EQ(full.mSize, TextAttributes::kTextSize_Standard);
    EXPECT_EQ(full.mItalic, true);
    EXPECT_EQ(full.mUnderlined, false);
    EXPECT_EQ(full.mEdge, TextAttributes::kTextEdge_RightDropShadow);
    EXPECT_EQ(full.mFontStyle, TextAttributes::kFontStyle_Cursive);

    // With one byte, the fields of the first byte are set even though their bits are zero, while
    // those of the second stay unset.
    const PenAttributesParameters cut = ParsePenAttributes(MakeBytes({0x00}));
    EXPECT_TRUE(cut.mSize.has_value());
    EXPECT_FALSE(cut.mFontStyle.has_value());
    EXPECT_FALSE(cut.mItalic.has_value());
}

TEST(C1ParameterTest, WindowAttributesBorderTypeSpansTwoBytes) {
    // second byte 10 00 1001: border type bits 1-0 = 2, colour 0x09;
    // third byte 1 0 01 10 11: border type bit 2, print 1, scroll 2, justify 3
    const WindowAttributesParameters full = ParseWindowAttributes(MakeBytes({0x85, 0x89, 0x9B, 0xFF}));
    EXPECT_EQ(full.mFill, CaptionColor(0x85));
    EXPECT_EQ(full.mBorderColor, CaptionColor(0x09));
    // The type is put together as 1 in bit 2 and 10 below it, giving 6, which has no border type
    // of its own and maps to none.
    EXPECT_EQ(full.mBorderType, CaptioningModelWindow::kBorderType_None);  // 6 mapped
    EXPECT_EQ(full.mPrintDirection, kPrintDirection_RightToLeft);
    EXPECT_EQ(full.mScrollDirection, kScrollDirection_TopToBottom);
    EXPECT_EQ(full.mJustification, kWindowJustification_Full);

    // 0x40 gives the low bits 01 and 0x80 gives bit 2, so the type is 101, or 5.
    const WindowAttributesParameters shadow = ParseWindowAttributes(MakeBytes({0x00, 0x40, 0x80}));
    EXPECT_EQ(shadow.mBorderType, CaptioningModelWindow::kBorderType_ShadowRight);  // 1 01

    // The low type bits are 11 here, but without the third byte bit 2 is unknown. The type must
    // stay unset rather than be taken as 3, while the colour is already complete.
    const WindowAttributesParameters twoBytes = ParseWindowAttributes(MakeBytes({0x00, 0xC0}));
    EXPECT_TRUE(twoBytes.mBorderColor.has_value());
    EXPECT_FALSE(twoBytes.mBorderType.has_value());
    EXPECT_FALSE(twoBytes.mPrintDirection.has_value());
}

TEST(C1ParameterTest, DefineWindowMissingAnchorBytesReadAsZero) {
    const DefineWindowParameters none = ParseDefineWindow(0x9D, MakeBytes({}));
    // The window number is in the low three bits of the command byte, 0x9D & 7 = 5, so it is known
    // even without parameters.
    EXPECT_EQ(none.mWindow, 5);
    EXPECT_FALSE(none.mVisible.has_value());
    EXPECT_EQ(none.mAnchorHorizontal, 0);
    EXPECT_EQ(none.mAnchorVertical, 0);
    EXPECT_FALSE(none.mAnchorRelative);

    // 1 111 1111: relative, vertical 127; horizontal 0xD2; 1111 1111: point 15 -> 0, 16 rows;
    // 11 11 1111: 64 columns; 00 000 000: styles 0 -> 1
    const DefineWindowParameters full = ParseDefineWindow(0x98, MakeBytes({0xFF, 0xFF, 0xD2, 0xFF, 0xFF, 0x00}));
    EXPECT_EQ(full.mVisible, true);
    EXPECT_EQ(full.mPriority, 7);
    EXPECT_TRUE(full.mAnchorRelative);
    EXPECT_EQ(full.mAnchorVertical, 127);
    EXPECT_EQ(full.mAnchorHorizontal, 0xD2);
    EXPECT_EQ(full.mAnchorPoint, CaptioningModelWindow::kAnchorID_UpperLeft);
    // Rows and columns are sent as one less than the count: the low four bits 15 give 16 rows, and
    // the low six bits 63 give 64 columns.
    EXPECT_EQ(full.mRowCount, 16);
    EXPECT_EQ(full.mColumnCount, 64);
    EXPECT_EQ(full.mWindowStyle, 1);
    EXPECT_EQ(full.mPenStyle, 1);
}

// The row is the low four bits, 0xFE & 0x0F = 14, and the column the low six, 0xFF & 0x3F = 63. A
// lone row byte leaves the column unset.
TEST(C1ParameterTest, PenLocationMasksRowAndColumn) {
    const PenLocationParameters location = ParsePenLocation(MakeBytes({0xFE, 0xFF}));
    EXPECT_EQ(location.mRow, 14);
    EXPECT_EQ(location.mColumn, 63);
    EXPECT_FALSE(ParsePenLocation(MakeBytes({0x03})).mColumn.has_value());
}

TEST(C1ParameterTest, ReadParameterBytesStopsAtTheEnd) {
    const std::uint8_t bytes[] = {1, 2, 3};
    ServiceBlockCursor cursor(bytes, bytes + 3);
    const ParameterBytes read = ReadParameterBytes(cursor, 6);
    EXPECT_EQ(read.mCount, 3u);
    EXPECT_EQ(read.At(2), 3);
    // At gives 0 past the last byte read, so only Has can tell that from a zero that was really
    // sent.
    EXPECT_EQ(read.At(3), 0);
    EXPECT_FALSE(read.Has(3));
}

}  // namespace
}  // namespace krocaptioning
