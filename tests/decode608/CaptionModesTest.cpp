// Caption modes, memories, the channel gate and the field test.
#include "support/Decoding.h"
#include "support/ModelDump.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

namespace krocaptioning {
namespace {

using namespace kro_test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(Create608Model, SixWindowsWithOnlyTheFirstVisible) {
    CaptioningModelPtr model;
    // An empty chunk list still builds the model when none is passed in, which shows the starting
    // state before any code.
    ASSERT_TRUE(Decode608Data(DataChunkList{}, Stream(DecodeStream::kDecode608Stream_CC1), model));
    ASSERT_TRUE(model);
    CaptioningModelEditor editor(model);
    // Windows 0 and 1 are the two memories of channel 1, 2 and 3 those of channel 2, and 4 and 5
    // the text windows. The cached flags mark one memory of each pair and both text windows, while
    // the real flag is set just for window 0 on CC1.
    const bool cached[6] = {true, false, true, false, true, true};
    for (std::int32_t id = 0; id < 6; ++id) {
        const CaptioningModelWindowPtr window = model->GetWindow(id);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->GetVisible(), id == 0);
        EXPECT_EQ(editor.GetCachedWindowVisible(id), cached[id]);
        EXPECT_EQ(window->GetColumnCount(), 32);
        EXPECT_EQ(window->GetAnchorID(), CaptioningModelWindow::kAnchorID_MiddleCenter);
        EXPECT_EQ(window->GetFillColor().GetRawColor(), 0xC0);
    }
    EXPECT_FALSE(model->GetWindow(6));
    // No window is current until a mode code picks one.
    EXPECT_FALSE(editor.GetCurrentWindow());
    // Padding changes nothing.
    const std::string before = DumpModel(model);
    Decode(Pairs().Null().Null(), DecodeStream::kDecode608Stream_CC1, model);
    EXPECT_EQ(DumpModel(model), before);
}

TEST(PopOn, ShowsOnlyAfterEndOfCaptionAndGoesOnEraseDisplayed) {
    // Loaded text: "Caf" + e acute (substitute "e" replaced), a note sign, "!".
    const Pairs load = Pairs()
                           .Code(Misc(kENM))
                           .Code(Misc(kRCL))
                           .Code(Pac(15, 0x02))  // row 15, green
                           .Text("Cafe")
                           .Code(0x12, 0x21)  // extended: E acute replaces the "e"
                           .Code(0x11, 0x37)  // special: eighth note
                           .Text("!");
    // After resume caption loading, text goes to the hidden memory, so the screen stays empty
    // although the row is complete.
    CaptioningModelPtr model = Decode(load);
    EXPECT_THAT(Screen(model), IsEmpty());
    // Window and row indexes count from zero: window 1 is the second memory and index 14 is row
    // 15.
    EXPECT_EQ(RowText(model, 1, 14), "Caf\u00C9\u266A!");  // in memory B, not displayed
    EXPECT_EQ(CellAt(model, 1, 14, 0)->GetTextAttributes().GetForegroundColor().GetRawColor(), 0x0C);

    // Passing the model in continues from its state, so this call can show what the previous one
    // loaded.
    Decode(Pairs().Code(Misc(kEOC)), DecodeStream::kDecode608Stream_CC1, model);
    EXPECT_THAT(Screen(model), ElementsAre("15:Caf\u00C9\u266A!"));
    CaptioningModelEditor editor(model);
    // End of caption swaps the two memories, and the cached flags swap with them.
    EXPECT_TRUE(editor.GetCachedWindowVisible(1));
    EXPECT_FALSE(editor.GetCachedWindowVisible(0));

    // The next caption loads into memory A while B stays on screen.
    Decode(Pairs().Code(Misc(kRCL)).Code(Pac(14)).Text("Next"), DecodeStream::kDecode608Stream_CC1, model);
    EXPECT_THAT(Screen(model), ElementsAre("15:Caf\u00C9\u266A!"));
    // Loading goes to whichever memory is hidden, which after the swap is window 0.
    EXPECT_EQ(editor.GetCurrentWindow()->GetWindowID(), 0);

    Decode(Pairs().Code(Misc(kEDM)), DecodeStream::kDecode608Stream_CC1, model);
    EXPECT_THAT(Screen(model), IsEmpty());
    EXPECT_EQ(RowText(model, 0, 13), "Next");  // the hidden memory is untouched
    // The second swap brings window 0 back on screen with the text loaded before the erase.
    Decode(Pairs().Code(Misc(kEOC)), DecodeStream::kDecode608Stream_CC1, model);
    EXPECT_THAT(Screen(model), ElementsAre("14:Next"));
}

// The expected rows are written as Screen gives them: the row number from 1, a colon, then the
// text.
struct RollUpCase {
    const char* mName;
    std::uint8_t mCode;
    PaintingStyle mStyle;
    std::vector<std::string> mScreen;  // after five lines
};

TEST(RollUp, RollsAndKeepsTheDepthsRows) {
    const RollUpCase cases[] = {
        {"RU2", kRU2, kPaintingStyle_RollUp2, {"14:L4", "15:L5"}},
        {"RU3", kRU3, kPaintingStyle_RollUp3, {"13:L3", "14:L4", "15:L5"}},
        {"RU4", kRU4, kPaintingStyle_RollUp4, {"12:L2", "13:L3", "14:L4", "15:L5"}},
    };
    for (const RollUpCase& c : cases) {
        Pairs pairs;
        pairs.Code(Misc(c.mCode)).Code(Pac(15)).Text("L1");
        // Five lines are more than the largest depth, so even the four-row case loses L1. The
        // carriage return rolls first, then the PAC names row 15 again as the base row.
        for (const char* line : {"L2", "L3", "L4", "L5"}) pairs.Code(Misc(kCR)).Code(Pac(15)).Text(line);
        const CaptioningModelPtr model = Decode(pairs);
        EXPECT_EQ(Screen(model), c.mScreen) << c.mName;
        EXPECT_EQ(model->GetWindow(0)->GetPaintingStyle(), c.mStyle) << c.mName;
        // Both memories take on the roll-up style, not just the displayed one.
        EXPECT_EQ(model->GetWindow(1)->GetPaintingStyle(), c.mStyle) << c.mName;
        // A carriage return empties the base row for the next line.
        Decode(Pairs().Code(Misc(kCR)), DecodeStream::kDecode608Stream_CC1, model);
        // The expected screen comes from the old one: the top line falls off and the others move
        // up a row. For RU3, 13:L3 goes, and 14:L4 and 15:L5 become 13:L4 and 14:L5. The empty
        // base row is not listed.
        std::vector<std::string> shifted(c.mScreen.begin() + 1, c.mScreen.end());
        // The conversion stops at the colon, so it yields the row number alone.
        for (std::string& line : shifted) line = std::to_string(std::stoi(line) - 1) + line.substr(line.find(':'));
        EXPECT_EQ(Screen(model), shifted) << c.mName;
    }
}

TEST(PaintOn, WritesIntoTheDisplayedMemory) {
    // Resume direct captioning writes straight to the screen, with no end of caption. The indent
    // shows as eight spaces before the text.
    CaptioningModelPtr model = Decode(Pairs().Code(Misc(kRDC)).Code(Pac(3, 0x14)).Text("AB"));  // indent 8
    EXPECT_THAT(Screen(model), ElementsAre("3:        AB"));
    EXPECT_EQ(CaptioningModelEditor(model).GetCurrentWindow()->GetWindowID(), 0);
    // Backspace removes the B and steps the pen back, so the C takes its column.
    Decode(Pairs().Code(Misc(kBS)).Text("C"), DecodeStream::kDecode608Stream_CC1, model);
    EXPECT_THAT(Screen(model), ElementsAre("3:        AC"));
    // The PAC puts the pen back at column 8, where the text starts; deleting to the end of the row
    // from there leaves nothing.
    Decode(Pairs().Code(Pac(3, 0x14)).Code(Misc(kDER)), DecodeStream::kDecode608Stream_CC1, model);
    EXPECT_THAT(Screen(model), IsEmpty());
}

TEST(TextMode, UsesTheChannelsTextWindow) {
    struct Case {
        DecodeStream::Decode608Stream mStream;
        int mChannel;
        std::int32_t mWindow;
    };
    for (const Case& c : {Case{DecodeStream::kDecode608Stream_T1, 1, 4}, Case{DecodeStream::kDecode608Stream_T2, 2, 5}}) {
        CaptioningModelPtr model = Decode(Pairs().Code(Misc(kTR, c.mChannel)).Text("Hi"), c.mStream);
        CaptioningModelEditor editor(model);
        ASSERT_TRUE(editor.GetCurrentWindow());
        EXPECT_EQ(editor.GetCurrentWindow()->GetWindowID(), c.mWindow);
        EXPECT_EQ(model->GetWindow(c.mWindow)->GetPaintingStyle(), kPaintingStyle_Text);
        EXPECT_THAT(Screen(model), ElementsAre("1:Hi"));
        // Resume text display continues; text restart clears.
        Decode(Pairs().Code(Misc(kRTD, c.mChannel)).Text("!"), c.mStream, model);
        EXPECT_THAT(Screen(model), ElementsAre("1:Hi!"));
        Decode(Pairs().Code(Misc(kTR, c.mChannel)).Text("X"), c.mStream, model);
        EXPECT_THAT(Screen(model), ElementsAre("1:X"));
    }
    // Text starts plain after a styled caption, and each new text row does too.
    const Pairs styledThenText = Pairs()
                                     .Code(Misc(kRDC)).Code(Pac(1, 0x09)).Text("r")  // red underlined
                                     .Code(Misc(kTR)).Text("t")
                                     .Code(0x11, 0x2A).Text("y")  // mid-row yellow
                                     .Code(Misc(kCR)).Text("n");
    const CaptioningModelPtr text = Decode(styledThenText, DecodeStream::kDecode608Stream_T1);
    // The mid-row code takes up a column of its own, shown as the space, so "y" stands in column
    // 2. The "r" went to the caption window and is not on the T1 screen.
    EXPECT_THAT(Screen(text), ElementsAre("1:t y", "2:n"));
    // Each entry gives row, column and expected colour: "t" is plain in spite of the red caption,
    // "y" is yellow, and "n" is plain again in its new row.
    for (const auto& [row, column, color] : {std::tuple{0, 0, 0x3F}, std::tuple{0, 2, 0x3C}, std::tuple{1, 0, 0x3F}}) {
        const TextAttributes attributes = CellAt(text, 4, row, column)->GetTextAttributes();
        EXPECT_EQ(attributes.GetForegroundColor().GetRawColor(), color) << row << "," << column;
        EXPECT_FALSE(attributes.IsUnderlined()) << row << "," << column;
    }
    // Resume text display then resume caption loading leaves the text window hidden.
    const CaptioningModelPtr model = Decode(Pairs().Code(Misc(kRTD)).Code(Misc(kRCL)));
    EXPECT_FALSE(model->GetWindow(4)->GetVisible());
    EXPECT_TRUE(model->GetWindow(0)->GetVisible());
}

TEST(ChannelGate, OtherChannelsTextIsShutOut) {
    // Text pairs name no channel, so they belong to the channel of the last code. "XY" is
    // therefore dropped for CC1, and "CD" needs the second channel 1 code before it can follow
    // "AB".
    const Pairs pairs = Pairs()
                            .Code(Misc(kRCL))
                            .Code(Pac(15))
                            .Text("AB")
                            .Code(Misc(kRCL, 2))  // channel 2 takes over
                            .Code(Pac(1, 0, 2))
                            .Text("XY")
                            .Code(Misc(kEOC, 2))  // swaps channel 2's memories, not ours
                            .Code(Misc(kRCL))     // channel 1 again
                            .Text("CD")
                            .Code(Misc(kEOC));
    const CaptioningModelPtr model = Decode(pairs);
    // Had channel 2's end of caption swapped these memories, "AB" and "CD" would have ended up in
    // different ones.
    EXPECT_THAT(Screen(model), ElementsAre("15:ABCD"));
    EXPECT_FALSE(model->GetWindow(2)->GetVisible());
    EXPECT_EQ(RowText(model, 2, 0), "");  // no text of channel 2 was written
    EXPECT_EQ(RowText(model, 3, 0), "");

    // Channel 2 selected: the mirror image.
    const CaptioningModelPtr model2 = Decode(pairs, DecodeStream::kDecode608Stream_CC2);
    // For CC2 the gate opens at its own load code and closes when channel 1 returns, so "CD" stays
    // out.
    EXPECT_THAT(Screen(model2), ElementsAre("1:XY"));
}

TEST(FieldTest, MiscellaneousCodesOfTheOtherFieldAreIgnored) {
    // The second argument of Misc is the channel and the third the field, so this end of caption
    // is a channel 1 code sent in field 2.
    const Pairs field1 = Pairs().Code(Misc(kRCL)).Code(Pac(15)).Text("F1").Code(Misc(kEOC, 1, 2));
    CaptioningModelPtr model = Decode(field1);
    EXPECT_THAT(Screen(model), IsEmpty());  // field-2 end of caption ignored
    // The same code in field 1 shows the caption, which proves that it was loaded and just waiting
    // for the swap.
    Decode(Pairs().Code(Misc(kEOC)), DecodeStream::kDecode608Stream_CC1, model);
    EXPECT_THAT(Screen(model), ElementsAre("15:F1"));

    // CC3: field-2 codes act, field-1 codes do not; PACs and text carry no field.
    const Pairs field2 = Pairs()
                             .Code(Misc(kRCL, 1, 2))
                             .Code(Pac(2))
                             .Text("F2")
                             .Code(Misc(kEDM))  // field 1: ignored
                             .Code(Misc(kEOC, 1, 2));
    EXPECT_THAT(Screen(Decode(field2, DecodeStream::kDecode608Stream_CC3)), ElementsAre("2:F2"));
    // CC1 ignores both the load code and the end of caption here, as they are field-2 codes, so
    // nothing reaches its screen.
    EXPECT_THAT(Screen(Decode(field2, DecodeStream::kDecode608Stream_CC1)), IsEmpty());
}

TEST(EraseAndEndOfCaption, ActOnTheCodesChannelEvenWhenNotSelected) {
    // Channel 2 pop-on shown, then erased by its own code while channel 1 is selected.
    const Pairs pairs = Pairs().Code(Misc(kRCL, 2)).Code(Pac(1, 0, 2)).Text("XY").Code(Misc(kEOC, 2));
    CaptioningModelPtr model = Decode(pairs, DecodeStream::kDecode608Stream_CC2);
    EXPECT_THAT(Screen(model), ElementsAre("1:XY"));
    // The model now continues with CC1 selected. The caption sits in window 3 after the swap, and
    // the erase still finds it through the channel in the code.
    Decode(Pairs().Code(Misc(kEDM, 2)), DecodeStream::kDecode608Stream_CC1, model);
    EXPECT_EQ(RowText(model, 3, 0), "");
    // Erase on a new model with no visible channel-1 caption clears nothing.
    CaptioningModelPtr fresh = Decode(Pairs().Code(Misc(kRCL)).Code(Pac(1)).Text("Z"));
    Decode(Pairs().Code(Misc(kEDM)), DecodeStream::kDecode608Stream_CC1, fresh);
    EXPECT_EQ(RowText(fresh, 1, 0), "Z");
    Decode(Pairs().Code(Misc(kENM)), DecodeStream::kDecode608Stream_CC1, fresh);
    EXPECT_EQ(RowText(fresh, 1, 0), "");
}

TEST(RollUp, SelectsTheVisibleMemoryAsCurrent) {
    // The roll-up code alone, with no PAC or text, is enough to make window 0 current; a new model
    // has no current window.
    const CaptioningModelPtr model = Decode(Pairs().Code(Misc(kRU2)));
    CaptioningModelEditor editor(model);
    EXPECT_EQ(editor.GetCurrentWindow()->GetWindowID(), 0);
    EXPECT_EQ(model->GetWindow(0)->GetPaintingStyle(), kPaintingStyle_RollUp2);
}

}  // namespace
}  // namespace krocaptioning
