// End of caption loads the next pop-on caption off screen, flash on takes a
// cell and makes the text after it flash, and roll-up on an empty screen
// starts on row 15. Decoded from scratch after every step and forward one
// frame per call, alone and with CC2 captions between the steps.
#include "support/TimedTrack.h"

#include <gtest/gtest.h>

namespace krocaptioning {
namespace {

using namespace kro_test;

// Tab offsets move the pen right without writing, so the cells passed over keep what they held.
// All three pairs carry first bytes of channel 1, which is why these cases decode CC1.
const Pair kTab1{0x17, 0x21};
const Pair kTab2{0x17, 0x22};
const Pair kFlashOn{0x14, 0x28};

// Runs the case on CC1 twice, first with nothing between its steps and then with a CC2 caption
// there, so a code that acted on the wrong channel's memory or pen would change a screen.
void CheckAlone(const ChannelCase& inCase) {
    for (const Between between : {Between::kNothing, Between::kChannel2Caption}) {
        Check(inCase, between, DecodeStream::kDecode608Stream_CC1);
    }
}

// End of caption swaps the shown and hidden memories, and what follows is written to the one now
// hidden. Nothing is erased by the swap: in the second case ONE goes off screen when TWO appears,
// THREE is written into ONE's memory on row 13, and the next swap shows rows 13 and 14 together.
// Paint-on text follows the same rule: after A the pen is at column 1, the tab takes it to 2, and
// B lands there unseen until the second swap gives "A B".
TEST(EndOfCaption, TheNextCaptionLoadsOffScreen) {
    const ChannelCase cases[] = {
        {"text after end of caption shows at the next one",
         {{P().Code(Misc(kRCL)).Code(Pac(14)).Text("ONE").Code(Misc(kEOC)), {"14:ONE"}},
          {P().Code(Pac(15)).Text("TWO"), {"14:ONE"}},
          {P().Code(Misc(kEOC)), {"15:TWO"}}}},
        {"without an erase the memory keeps the caption before",
         {{P().Code(Misc(kRCL)).Code(Pac(14)).Text("ONE").Code(Misc(kEOC)), {"14:ONE"}},
          {P().Code(Pac(15)).Text("TWO").Code(Misc(kEOC)), {"15:TWO"}},
          {P().Code(Pac(13)).Text("THREE"), {"15:TWO"}},
          {P().Code(Misc(kEOC)), {"13:THREE", "14:ONE"}}}},
        {"an erase of the hidden memory first",
         {{P().Code(Misc(kRCL)).Code(Pac(14)).Text("ONE").Code(Misc(kEOC)), {"14:ONE"}},
          {P().Code(Misc(kENM)).Code(Pac(15)).Text("TWO"), {"14:ONE"}},
          {P().Code(Misc(kEOC)), {"15:TWO"}},
          {P().Code(Misc(kENM)).Code(Pac(1)).Text("3").Code(Misc(kEOC)), {"1:3"}}}},
        {"a resume caption loading after it changes nothing more",
         {{P().Code(Misc(kRCL)).Code(Pac(14)).Text("ONE").Code(Misc(kEOC)), {"14:ONE"}},
          {P().Code(Misc(kRCL)).Code(Pac(15)).Text("TWO"), {"14:ONE"}},
          {P().Code(Misc(kEOC)), {"15:TWO"}}}},
        {"paint-on keeps writing into the memory it swapped off",
         {{P().Code(Misc(kRDC)).Code(Pac(3)).Text("A"), {"3:A"}},
          {P().Code(Misc(kEOC)), {}},
          {P().Code(kTab1).Text("B"), {}},
          {P().Code(Misc(kEOC)), {"3:A B"}}}},
    };
    for (const ChannelCase& c : cases) CheckAlone(c);
}

// What counts is whether the shown memory has text when the roll-up code arrives, not how it
// became empty: a backspace over the only character does as well as an erase. With text on screen,
// base row and pen both stay, so X follows L1 on row 3. Row 15 is only a default, and a PAC after
// the roll-up code moves the window, here to row 9.
TEST(DefaultBaseRow, RollUpOnAnEmptyScreenStandsOnRow15) {
    const ChannelCase cases[] = {
        {"after an erase, wherever the last roll-up stood",
         {{P().Code(Misc(kRU3)).Code(Pac(3)).Text("L1").Code(Misc(kCR)).Text("L2"), {"2:L1", "3:L2"}},
          {P().Code(Misc(kEDM)), {}},
          {P().Code(Misc(kRU3)).Text("X"), {"15:X"}},
          {P().Code(Misc(kRU3)).Code(Misc(kCR)).Text("Y"), {"14:X", "15:Y"}}}},
        {"after a backspace over the only character",
         {{P().Code(Misc(kRU3)).Code(Pac(7)).Text("A"), {"7:A"}},
          {P().Code(Misc(kBS)), {}},
          {P().Code(Misc(kRU2)).Text("T"), {"15:T"}}}},
        {"a screen with text keeps its base row",
         {{P().Code(Misc(kRU3)).Code(Pac(3)).Text("L1"), {"3:L1"}},
          {P().Code(Misc(kRU2)).Text("X"), {"3:L1X"}}}},
        {"a PAC after it still places the window",
         {{P().Code(Misc(kRU2)).Code(Pac(5)).Text("A"), {"5:A"}},
          {P().Code(Misc(kEDM)).Code(Misc(kRU2)).Code(Pac(9)).Text("B"), {"9:B"}}}},
    };
    for (const ChannelCase& c : cases) CheckAlone(c);
}

TEST(FlashOn, TakesACellAndTheTextAfterItFlashes) {
    // In the first case the PAC returns the pen to column 0 and the tab takes it to 2. Flash on
    // then blanks C and Z replaces D, which leaves "AB ZEF".
    const ChannelCase cases[] = {
        {"flash on in the middle of a row",
         {{P().Code(Misc(kRDC)).Code(Pac(1)).Text("ABCDEF"), {"1:ABCDEF"}},
          {P().Code(Pac(1)).Code(kTab2).Code(kFlashOn).Text("Z"), {"1:AB ZEF"}}}},
        {"flash on at the end of a row",
         {{P().Code(Misc(kRDC)).Code(Pac(2)).Text("AB").Code(kFlashOn).Text("CD"), {"2:AB CD"}}}},
    };
    for (const ChannelCase& c : cases) CheckAlone(c);

    // The looks of the cells, from scratch and forward.
    TimedTrack track;
    track.Nulls(2).Add(P().Code(Misc(kRDC)).Code(Pac(1, 0x08)).Text("ABCDEF"));  // red
    track.Add(P().Code(Pac(1, 0x08)).Code(kTab2).Code(kFlashOn).Text("Z"));
    // The black text code takes over the blank typed just before it instead of a new cell. So the
    // space after f is needed: it turns black at column 3 and k follows at column 4.
    track.Add(P().Code(Pac(2, 0x04)).Text("b").Code(kFlashOn).Text("f ").Code(0x17, 0x2E).Text("k"));  // blue, black text
    track.Add(P().Code(0x11, 0x2E).Text("i"));  // mid-row italics: flashing ends, colour stays
    // The PAC starts row 3 in solid white, so neither the flash nor the black carries over to p.
    track.Add(P().Code(kFlashOn).Text("g").Code(Pac(3)).Text("p"));
    const DataPtr data = track.Track608();
    const auto [scratch, forward] = ModelsAt(*data, DecodeStream::kDecode608Stream_CC1, track.Last());
    struct Cell {
        // Rows and columns count from 0 here, while Pac and the screen texts count rows from 1.
        std::int32_t mRow;
        std::int32_t mColumn;
        char16_t mCharacter;
        std::uint8_t mForeground;  // 01rr ggbb flashing, 00rr ggbb solid
    };
    // E stays solid although it stands to the right of the flash on code, because only text
    // written after the code flashes. Blue goes from 0x03 to 0x43 when the flash bit is added.
    const Cell cells[] = {
        {0, 1, u'B', 0x30}, {0, 2, u' ', 0x70}, {0, 3, u'Z', 0x70}, {0, 4, u'E', 0x30},
        {1, 0, u'b', 0x03}, {1, 1, u' ', 0x43}, {1, 2, u'f', 0x43}, {1, 3, u' ', 0x40}, {1, 4, u'k', 0x40},
        {1, 6, u'i', 0x00}, {1, 8, u'g', 0x40}, {2, 0, u'p', 0x3F},
    };
    for (const CaptioningModelPtr& model : {scratch, forward}) {
        const char* name = model == scratch ? "scratch" : "forward";
        for (const Cell& c : cells) {
            const CaptioningModelCellPtr cell = CellAt(model, 0, c.mRow, c.mColumn);
            ASSERT_TRUE(cell) << name << " " << c.mRow << "," << c.mColumn;
            EXPECT_EQ(cell->GetCharacter(), c.mCharacter) << name << " " << c.mRow << "," << c.mColumn;
            // As int a mismatch prints as numbers; a std::uint8_t would be printed as a character.
            EXPECT_EQ(int(cell->GetTextAttributes().GetForegroundColor().GetRawColor()), int(c.mForeground))
                << name << " " << c.mRow << "," << c.mColumn;
        }
    }
}

}  // namespace
}  // namespace krocaptioning
