// Roll-up captions drawn as line 21 receivers draw them: default base row,
// entering roll-up, PACs that move the window, the window that always fits,
// and plain new rows.
#include "support/Decoding.h"
#include "support/ModelDump.h"

#include <gtest/gtest.h>

namespace krocaptioning {
namespace {

using namespace kro_test;
using Screenful = std::vector<std::string>;

// Pairs decoded in steps on one model, with the screen expected after each step.
struct Step {
    Pairs mPairs;
    Screenful mScreen;
};

struct RollUpCase {
    const char* mName;
    std::vector<Step> mSteps;
};

Pairs Line(const char* inText) { return Pairs().Code(Misc(kCR)).Text(inText); }

TEST(RollUpMends, ScreenAtEveryStep) {
    const RollUpCase cases[] = {
        {"RU3 without a PAC stands on row 15 and scrolls",
         {{Pairs().Code(Misc(kRU3)).Text("L1"), {"15:L1"}},
          {Line("L2"), {"14:L1", "15:L2"}},
          {Line("L3").Code(Misc(kCR)).Text("L4"), {"13:L2", "14:L3", "15:L4"}}}},
        {"a pop-on caption on screen gives way to roll-up",
         {{Pairs().Code(Misc(kRCL)).Code(Pac(5)).Text("POP").Code(Misc(kEOC)).Code(Misc(kRCL)).Code(Pac(6)).Text("HIDDEN"),
           {"5:POP"}},
          {Pairs().Code(Misc(kRU2)).Text("R1"), {"15:R1"}},
          {Line("R2"), {"14:R1", "15:R2"}},
          // Back to pop-on and end of caption: the old hidden caption is gone too.
          {Pairs().Code(Misc(kRCL)).Code(Misc(kEOC)), {}}}},
        {"switching depth keeps what is shown",
         {{Pairs().Code(Misc(kRU2)).Text("A").Append(Line("B")), {"14:A", "15:B"}},
          {Pairs().Code(Misc(kRU4)).Append(Line("C")), {"13:A", "14:B", "15:C"}},
          {Pairs().Code(Misc(kRU2)), {"13:A", "14:B", "15:C"}},
          {Line("D"), {"14:C", "15:D"}}}},
        {"a PAC moves the roll-up window",
         {{Pairs().Code(Misc(kRU3)).Code(Pac(15)).Text("L1").Append(Line("L2")).Append(Line("L3")),
           {"13:L1", "14:L2", "15:L3"}},
          {Pairs().Code(Pac(8)), {"6:L1", "7:L2", "8:L3"}},
          {Pairs().Code(Misc(kCR)).Code(Pac(8)).Text("L4"), {"6:L2", "7:L3", "8:L4"}},
          {Line("L5"), {"6:L3", "7:L4", "8:L5"}}}},
        {"RU2 at base 2 then RU3 moves the rows down one",
         {{Pairs().Code(Misc(kRU2)).Code(Pac(2)).Text("A").Append(Line("B")), {"1:A", "2:B"}},
          {Pairs().Code(Misc(kRU3)), {"2:A", "3:B"}},
          {Line("C"), {"1:A", "2:B", "3:C"}},
          {Line("D"), {"1:B", "2:C", "3:D"}}}},
        {"RU3 with a PAC for row 2 stands on rows 1 to 3",
         {{Pairs().Code(Misc(kRU3)).Text("A").Append(Line("B")).Code(Misc(kCR)), {"13:A", "14:B"}},
          {Pairs().Code(Pac(2)).Text("C"), {"1:A", "2:B", "3:C"}},
          {Line("D"), {"1:B", "2:C", "3:D"}}}},
        {"a PAC for the pen's own row moves nothing",
         {{Pairs().Code(Misc(kRU2)).Code(Pac(15)).Text("A").Code(Misc(kCR)).Code(Pac(15, 0x14)).Text("B"),
           {"14:A", "15:        B"}}}},
    };
    for (const RollUpCase& c : cases) {
        CaptioningModelPtr model;
        int step = 0;
        for (const Step& s : c.mSteps) {
            Decode608Data(DataChunkList{s.mPairs.Chunk()}, Stream(DecodeStream::kDecode608Stream_CC1), model);
            EXPECT_EQ(Screen(model), s.mScreen) << c.mName << ", step " << step;
            ++step;
        }
    }
}

TEST(RollUpMends, NewRowStartsPlain) {
    // Yellow underlined row, then a carriage return and text without a PAC.
    const Pairs pairs = Pairs().Code(Misc(kRU2)).Code(Pac(15, 0x0B)).Text("Y").Code(0x11, 0x2F).Text("i").Append(Line("W"));
    const CaptioningModelPtr model = Decode(pairs);
    ASSERT_EQ(Screen(model), (Screenful{"14:Y i", "15:W"}));
    const TextAttributes yellow = CellAt(model, 0, 13, 0)->GetTextAttributes();
    EXPECT_EQ(yellow.GetForegroundColor().GetRawColor(), 0x3C);
    EXPECT_TRUE(yellow.IsUnderlined());
    EXPECT_TRUE(CellAt(model, 0, 13, 2)->GetTextAttributes().IsItalic());
    const TextAttributes plain = CellAt(model, 0, 14, 0)->GetTextAttributes();
    EXPECT_EQ(plain.GetForegroundColor().GetRawColor(), 0x3F);
    EXPECT_FALSE(plain.IsUnderlined());
    EXPECT_FALSE(plain.IsItalic());
    // Pop-on keeps the attributes across a carriage return.
    const CaptioningModelPtr popOn = Decode(Pairs().Code(Misc(kRCL)).Code(Pac(1, 0x0B)).Text("Y").Code(Misc(kCR)).Text("Z"));
    EXPECT_EQ(CellAt(popOn, 1, 1, 0)->GetTextAttributes().GetForegroundColor().GetRawColor(), 0x3C);
}

TEST(RollUpMends, BackgroundSurvivesTheCarriageReturn) {
    // Only foreground, italics and underline start plain; background belongs to attribute codes.
    const Pairs pairs = Pairs().Code(Misc(kRU2)).Text(" ").Code(0x10, 0x22).Text("G").Append(Line("H"));
    const CaptioningModelPtr model = Decode(pairs);
    EXPECT_EQ(CellAt(model, 0, 14, 0)->GetTextAttributes().GetBackgroundColor().GetRawColor(), 0x0C);
}

}  // namespace
}  // namespace krocaptioning
