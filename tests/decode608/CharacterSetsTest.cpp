// Every entry of the character tables, decoded through the pair loop.
#include "support/Decoding.h"
#include "support/ModelDump.h"

#include <gtest/gtest.h>

namespace krocaptioning {
namespace {

using namespace kro_test;

// One code and the UTF-16 unit it must produce, with the parity bit left clear in both bytes. The
// basic entries put the whole code in mFirst, and their test doesn't read mSecond because it
// places mFirst in each half of the pair itself.
struct CharacterCase {
    std::uint8_t mFirst;
    std::uint8_t mSecond;
    char16_t mUnit;
};

// Basic characters that differ from ASCII and a few that do not.
constexpr CharacterCase kBasicCases[] = {
    {0x2A, 0, u'\u00E1'}, {0x5C, 0, u'\u00E9'}, {0x5E, 0, u'\u00ED'}, {0x5F, 0, u'\u00F3'},
    {0x60, 0, u'\u00FA'}, {0x7B, 0, u'\u00E7'}, {0x7C, 0, u'\u00F7'}, {0x7D, 0, u'\u00D1'},
    {0x7E, 0, u'\u00F1'}, {0x7F, 0, u'\u2588'}, {0x20, 0, u' '},      {0x41, 0, u'A'},
    {0x5B, 0, u'['},      {0x5D, 0, u']'},      {0x7A, 0, u'z'},      {0x29, 0, u')'},
};

// The first byte is written for channel 1, and the test gets the channel 2 code by setting 0x08,
// so 0x11 becomes 0x19. Second byte 0x39 is left out of the run 0x30 to 0x3F because it is the
// transparent space, whose colours are checked in a test of its own.
constexpr CharacterCase kSpecialCases[] = {
    {0x11, 0x30, u'\u00AE'}, {0x11, 0x31, u'\u00B0'}, {0x11, 0x32, u'\u00BD'}, {0x11, 0x33, u'\u00BF'},
    {0x11, 0x34, u'\u2122'}, {0x11, 0x35, u'\u00A2'}, {0x11, 0x36, u'\u00A3'}, {0x11, 0x37, u'\u266A'},
    {0x11, 0x38, u'\u00E0'}, {0x11, 0x3A, u'\u00E8'}, {0x11, 0x3B, u'\u00E2'}, {0x11, 0x3C, u'\u00EA'},
    {0x11, 0x3D, u'\u00EE'}, {0x11, 0x3E, u'\u00F4'}, {0x11, 0x3F, u'\u00FB'},
};

// Both first bytes run through second bytes 0x20 to 0x3F, 64 codes in all. Some give ASCII
// characters whose own byte means something else in the basic set: 0x2A is a with acute there, so
// the asterisk comes from 0x12 0x28.
constexpr CharacterCase kExtendedCases[] = {
    {0x12, 0x20, u'\u00C1'}, {0x12, 0x21, u'\u00C9'}, {0x12, 0x22, u'\u00D3'}, {0x12, 0x23, u'\u00DA'},
    {0x12, 0x24, u'\u00DC'}, {0x12, 0x25, u'\u00FC'}, {0x12, 0x26, u'\u2018'}, {0x12, 0x27, u'\u00A1'},
    {0x12, 0x28, u'\u002A'}, {0x12, 0x29, u'\u0027'}, {0x12, 0x2A, u'\u2014'}, {0x12, 0x2B, u'\u00A9'},
    {0x12, 0x2C, u'\u2120'}, {0x12, 0x2D, u'\u2022'}, {0x12, 0x2E, u'\u201C'}, {0x12, 0x2F, u'\u201D'},
    {0x12, 0x30, u'\u00C0'}, {0x12, 0x31, u'\u00C2'}, {0x12, 0x32, u'\u00C7'}, {0x12, 0x33, u'\u00C8'},
    {0x12, 0x34, u'\u00CA'}, {0x12, 0x35, u'\u00CB'}, {0x12, 0x36, u'\u00EB'}, {0x12, 0x37, u'\u00CE'},
    {0x12, 0x38, u'\u00CF'}, {0x12, 0x39, u'\u00EF'}, {0x12, 0x3A, u'\u00D4'}, {0x12, 0x3B, u'\u00D9'},
    {0x12, 0x3C, u'\u00F9'}, {0x12, 0x3D, u'\u00DB'}, {0x12, 0x3E, u'\u00AB'}, {0x12, 0x3F, u'\u00BB'},
    {0x13, 0x20, u'\u00C3'}, {0x13, 0x21, u'\u00E3'}, {0x13, 0x22, u'\u00CD'}, {0x13, 0x23, u'\u00CC'},
    {0x13, 0x24, u'\u00EC'}, {0x13, 0x25, u'\u00D2'}, {0x13, 0x26, u'\u00F2'}, {0x13, 0x27, u'\u00D5'},
    {0x13, 0x28, u'\u00F5'}, {0x13, 0x29, u'\u007B'}, {0x13, 0x2A, u'\u007D'}, {0x13, 0x2B, u'\u005C'},
    {0x13, 0x2C, u'\u005E'}, {0x13, 0x2D, u'\u005F'}, {0x13, 0x2E, u'\u007C'}, {0x13, 0x2F, u'\u007E'},
    {0x13, 0x30, u'\u00C4'}, {0x13, 0x31, u'\u00E4'}, {0x13, 0x32, u'\u00D6'}, {0x13, 0x33, u'\u00F6'},
    {0x13, 0x34, u'\u00DF'}, {0x13, 0x35, u'\u00A5'}, {0x13, 0x36, u'\u00A4'}, {0x13, 0x37, u'\u007C'},
    {0x13, 0x38, u'\u00C5'}, {0x13, 0x39, u'\u00E5'}, {0x13, 0x3A, u'\u00D8'}, {0x13, 0x3B, u'\u00F8'},
    {0x13, 0x3C, u'\u2308'}, {0x13, 0x3D, u'\u2309'}, {0x13, 0x3E, u'\u230A'}, {0x13, 0x3F, u'\u230B'},
};

// Paint-on at row 1 so that every character lands in the displayed window 0.
Pairs PaintOnRow1() { return Pairs().Code(Misc(kRDC)).Code(Pac(1)); }

// Row 0 of window 0 must hold inUnit in column 0, nothing in column 1, and leave the pen at column
// 1. That catches a null half or a substitute that takes a cell of its own. A failed ASSERT_TRUE
// returns from this helper only, so the caller's loop goes on with the next entry.
void ExpectOnlyCell(const CaptioningModelPtr& inModel, char16_t inUnit, const char* inWhat) {
    const CaptioningModelCellPtr cell = CellAt(inModel, 0, 0, 0);
    ASSERT_TRUE(cell) << inWhat;
    EXPECT_EQ(int(cell->GetCharacter()), int(inUnit)) << inWhat;
    EXPECT_FALSE(CellAt(inModel, 0, 0, 1)) << inWhat << ": one cell only";
    EXPECT_EQ(inModel->GetWindow(0)->GetPenState().GetXPosition(), 1) << inWhat;
}

TEST(CharacterSets, BasicBytesInEitherHalfOfThePair) {
    for (const CharacterCase& c : kBasicCases) {
        ExpectOnlyCell(Decode(PaintOnRow1().Code(c.mFirst, 0x00)), c.mUnit, "first byte");
        ExpectOnlyCell(Decode(PaintOnRow1().Code(0x00, c.mFirst)), c.mUnit, "second byte");
    }
    // With both halves filled, the first byte lands in column 0 and the second in column 1.
    const CaptioningModelPtr model = Decode(PaintOnRow1().Code(0x2A, 0x7F));
    EXPECT_EQ(RowText(model, 0, 0), "\u00E1\u2588");
}

TEST(CharacterSets, SpecialCharactersOnBothChannels) {
    for (const CharacterCase& c : kSpecialCases) {
        ExpectOnlyCell(Decode(PaintOnRow1().Code(c.mFirst, c.mSecond)), c.mUnit, "channel 1");
        // The mode code and the preamble go out on channel 2 as well, because channel 1 codes
        // would set up the other caption.
        const Pairs channel2 = Pairs().Code(Misc(kRDC, 2)).Code(Pac(1, 0, 2)).Code(c.mFirst | 0x08, c.mSecond);
        const CaptioningModelPtr model = Decode(channel2, DecodeStream::kDecode608Stream_CC2);
        // Channel 2 paints into window 2, where channel 1 paints into window 0.
        const CaptioningModelCellPtr cell = CellAt(model, 2, 0, 0);
        ASSERT_TRUE(cell);
        EXPECT_EQ(int(cell->GetCharacter()), int(c.mUnit)) << "channel 2";
        // The other channel's special character is not ours.
        EXPECT_FALSE(CellAt(Decode(PaintOnRow1().Code(c.mFirst | 0x08, c.mSecond)), 0, 0, 0));
    }
}

TEST(CharacterSets, TransparentSpace) {
    const CaptioningModelPtr model = Decode(PaintOnRow1().Code(0x11, 0x39));
    const CaptioningModelCellPtr cell = CellAt(model, 0, 0, 0);
    ASSERT_TRUE(cell);
    // The character is a plain space, so the colours alone set it apart: 0xC0 has the top two bits
    // set and the red, green and blue bits at zero.
    EXPECT_EQ(cell->GetCharacter(), u' ');
    EXPECT_EQ(cell->GetTextAttributes().GetForegroundColor().GetRawColor(), 0xC0);
    EXPECT_EQ(cell->GetTextAttributes().GetBackgroundColor().GetRawColor(), 0xC0);
    EXPECT_FALSE(CellAt(Decode(PaintOnRow1().Code(0x19, 0x39)), 0, 0, 0));
}

TEST(CharacterSets, ExtendedCharactersReplaceTheirSubstitute) {
    for (const CharacterCase& c : kExtendedCases) {
        // The x fills column 0 and moves the pen to 1. The extended code must then step back,
        // overwrite column 0 and leave the pen at 1 again.
        const Pairs pairs = PaintOnRow1().Text("x").Code(c.mFirst, c.mSecond);
        ExpectOnlyCell(Decode(pairs), c.mUnit, "channel 1");
        const Pairs channel2 = Pairs().Code(Misc(kRDC, 2)).Code(Pac(1, 0, 2)).Text("x").Code(c.mFirst | 0x08, c.mSecond);
        const CaptioningModelCellPtr cell = CellAt(Decode(channel2, DecodeStream::kDecode608Stream_CC2), 2, 0, 0);
        ASSERT_TRUE(cell);
        EXPECT_EQ(int(cell->GetCharacter()), int(c.mUnit)) << "channel 2";
    }
    // "u" then u with diaeresis: the substitute is replaced and the pen follows.
    const CaptioningModelPtr model = Decode(PaintOnRow1().Text("Zu").Code(0x12, 0x25).Text("r"));
    // Z and u fill columns 0 and 1, the extended code rewrites column 1, and r follows in column
    // 2.
    EXPECT_EQ(RowText(model, 0, 0), "Z\u00FCr");
}

}  // namespace
}  // namespace krocaptioning
