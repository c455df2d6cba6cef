/*
 * Checks the editor calls that act on whole windows, on pen attributes and on the state kept
 * between calls. Window tests start from an EditedWindow, whose window is the current one, and
 * look at the model afterwards to see which window changed. Attribute and state tests work on a
 * bare CaptioningModel, since those calls need no window. Editors keep their state in the model
 * they are given, so a second editor on that model continues where the first stopped. Changing a
 * direction also clears the window and can change the other direction, so the order of such calls
 * matters.
 */
#include <krocaptioning/CaptioningModelEditor>

#include "support/ModelDump.h"
#include "support/ModelEdits.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace krocaptioning {
namespace {

using namespace kro_test;
using Rows = std::map<int, std::string>;

TEST(EditorWindowTest, SelectDeleteAndClearWindows) {
    EditedWindow edited(2);
    PutText(edited.mWindow, 0, "two");
    edited.mModel->DefineWindow(5);
    PutText(edited.mModel->GetWindow(5), 1, "five");

    // Clearing by number acts on that window only and does not make it current. The row itself
    // stays, without cells, hence the empty string.
    edited.mEditor.ClearWindow(5);
    EXPECT_EQ(WindowText(edited.mModel->GetWindow(5)), (Rows{{1, ""}}));
    EXPECT_EQ(WindowText(edited.mWindow), (Rows{{0, "two"}}));
    edited.SetPen(3, 0);
    // The value -2 stands for the current window, which is window 2 here. It is a special value of
    // ClearWindow, unlike -1 and -3, which throw.
    edited.mEditor.ClearWindow(-2);
    EXPECT_EQ(WindowText(edited.mWindow), (Rows{{0, ""}}));
    EXPECT_EQ(edited.mEditor.GetPenXLocation(), 3);  // clearing never moves the pen
    EXPECT_NO_THROW(edited.mEditor.ClearWindow(6));  // empty slot

    edited.mEditor.DeleteWindow(5);  // not the current one
    EXPECT_FALSE(edited.mModel->GetWindow(5));
    EXPECT_EQ(edited.mEditor.GetCurrentWindow(), edited.mWindow);
    // Deleting the current window leaves the editor with none; it does not fall back to another
    // window.
    edited.mEditor.DeleteWindow(2);
    EXPECT_FALSE(edited.mEditor.GetCurrentWindow());
    // Slot 2 is a valid number but empty now, so selecting it gives a null current window and no
    // exception.
    edited.mEditor.SetCurrentWindow(2);
    EXPECT_FALSE(edited.mEditor.GetCurrentWindow());
}

TEST(EditorWindowTest, BadWindowIdsRaiseAndChangeNothing) {
    EditedWindow edited(1);
    PutText(edited.mWindow, 0, "one");
    // The values lie just outside 0 to 7, with -2 left out because ClearWindow accepts it. After
    // each throw the current window and its text must be as before.
    for (int bad : {-3, -1, 8, 9}) {
        EXPECT_THROW(edited.mEditor.SetCurrentWindow(bad), std::out_of_range) << bad;
        EXPECT_THROW(edited.mEditor.DeleteWindow(bad), std::out_of_range) << bad;
        EXPECT_THROW(edited.mEditor.ClearWindow(bad), std::out_of_range) << bad;
    }
    EXPECT_EQ(edited.mEditor.GetCurrentWindow(), edited.mWindow);
    EXPECT_EQ(WindowText(edited.mWindow), (Rows{{0, "one"}}));
}

TEST(EditorWindowTest, WindowColoursAndBorderGoToTheCurrentWindow) {
    EditedWindow edited(4);
    // The values are set through the editor and read back from the window, which shows that the
    // editor passes them on to the current window.
    edited.mEditor.SetWindowFillColor(0x8C);
    edited.mEditor.SetWindowBorderColor(0x33);
    edited.mEditor.SetWindowBorderType(CaptioningModelWindow::kBorderType_ShadowRight);
    edited.mEditor.SetWindowJustification(kWindowJustification_Full);
    EXPECT_EQ(edited.mWindow->GetFillColor().GetRawColor(), 0x8C);
    EXPECT_EQ(edited.mWindow->GetBorderColor().GetRawColor(), 0x33);
    EXPECT_EQ(edited.mWindow->GetBorderType(), CaptioningModelWindow::kBorderType_ShadowRight);
    EXPECT_EQ(edited.mWindow->GetWindowJustification(), kWindowJustification_Full);
}

// One direction change starting from the defaults, with both directions expected after it.
struct DirectionCase {
    const char* mName;
    bool mSetPrint;  // else SetScrollDirection
    // A plain integer so that values outside the enumerations can be tried; mSetPrint decides
    // which of the two it is cast to.
    std::int32_t mValue;
    PrintDirection mExpectedPrint;
    ScrollDirection mExpectedScroll;
    // True when the change must empty the window and send the pen to (0, 0).
    bool mClears;
};

TEST(EditorWindowTest, DirectionChangesClearHomeAndSetThePartner) {
    // Each starts from the default left-to-right printing, bottom-to-top scrolling.
    const DirectionCase cases[] = {
        {"print same", true, kPrintDirection_LeftToRight, kPrintDirection_LeftToRight, kScrollDirection_BottomToTop, false},
        {"print right-to-left", true, kPrintDirection_RightToLeft, kPrintDirection_RightToLeft, kScrollDirection_BottomToTop, true},
        {"print top-to-bottom", true, kPrintDirection_TopToBottom, kPrintDirection_TopToBottom, kScrollDirection_LeftToRight, true},
        {"print bottom-to-top", true, kPrintDirection_BottomToTop, kPrintDirection_BottomToTop, kScrollDirection_LeftToRight, true},
        {"print unknown", true, 6, static_cast<PrintDirection>(6), kScrollDirection_BottomToTop, true},
        {"scroll same", false, kScrollDirection_BottomToTop, kPrintDirection_LeftToRight, kScrollDirection_BottomToTop, false},
        {"scroll top-to-bottom", false, kScrollDirection_TopToBottom, kPrintDirection_LeftToRight, kScrollDirection_TopToBottom, true},
        {"scroll left-to-right", false, kScrollDirection_LeftToRight, kPrintDirection_TopToBottom, kScrollDirection_LeftToRight, true},
        {"scroll right-to-left", false, kScrollDirection_RightToLeft, kPrintDirection_TopToBottom, kScrollDirection_RightToLeft, true},
        {"scroll unknown", false, -1, kPrintDirection_LeftToRight, static_cast<ScrollDirection>(-1), true},
    };
    // Printing and scrolling must end up on different axes. Vertical printing brings left-to-right
    // scrolling, and horizontal scrolling brings top-to-bottom printing. An unknown value is
    // stored as given and leaves the partner at its default, but still clears. Setting the value
    // already in force does nothing.
    for (const DirectionCase& c : cases) {
        EditedWindow edited;
        PutText(edited.mWindow, 6, "text");
        // The pen starts away from (0, 0), so a missing move home can be told from a correct one.
        edited.SetPen(4, 6);
        if (c.mSetPrint) edited.mEditor.SetPrintDirection(static_cast<PrintDirection>(c.mValue));
        else edited.mEditor.SetScrollDirection(static_cast<ScrollDirection>(c.mValue));
        EXPECT_EQ(edited.mWindow->GetPrintDirection(), c.mExpectedPrint) << c.mName;
        EXPECT_EQ(edited.mWindow->GetScrollDirection(), c.mExpectedScroll) << c.mName;
        // A cleared row still exists and reads as an empty string, so the expected map keeps its
        // key.
        const Rows expected = c.mClears ? Rows{{6, ""}} : Rows{{6, "text"}};
        EXPECT_EQ(WindowText(edited.mWindow), expected) << c.mName;
        EXPECT_EQ(edited.mEditor.GetPenXLocation(), c.mClears ? 0 : 4) << c.mName;
        EXPECT_EQ(edited.mEditor.GetPenYLocation(), c.mClears ? 0 : 6) << c.mName;
    }
}

TEST(EditorWindowTest, PrintThenScrollLetsTheScrollCallReplaceThePrintDirection) {
    EditedWindow edited;
    edited.mEditor.SetPrintDirection(kPrintDirection_RightToLeft);
    // Top-to-bottom scrolling sets left-to-right printing, even though right-to-left would fit it
    // too. A caller that wants both has to set the print direction last.
    edited.mEditor.SetScrollDirection(kScrollDirection_TopToBottom);
    EXPECT_EQ(edited.mWindow->GetPrintDirection(), kPrintDirection_LeftToRight);
    EXPECT_EQ(edited.mWindow->GetScrollDirection(), kScrollDirection_TopToBottom);
}

TEST(EditorWindowTest, DirectionChangeWithPaintingShutOffClearsButKeepsThePen) {
    EditedWindow edited;
    PutText(edited.mWindow, 6, "text");
    edited.SetPen(4, 6);
    // While the painting style is marked invalid, the direction change still empties the window
    // but leaves out the pen's move home.
    edited.mEditor.SetPaintingStyleValid(false);
    edited.mEditor.SetPrintDirection(kPrintDirection_TopToBottom);
    EXPECT_EQ(WindowText(edited.mWindow), (Rows{{6, ""}}));
    EXPECT_EQ(edited.mEditor.GetPenXLocation(), 4);
    EXPECT_EQ(edited.mEditor.GetPenYLocation(), 6);
}

// The attributes that depend on the style; those that end up the same for all seven are checked in
// the test itself.
struct PenStyleCase {
    int mStyle;
    TextAttributes::FontStyle mFont;
    TextAttributes::TextEdge mEdge;
    std::uint8_t mBackground;
    std::uint8_t mEdgeColor;
};

TEST(EditorAttributesTest, PenStyles) {
    const PenStyleCase cases[] = {
        {1, TextAttributes::kFontStyle_Default, TextAttributes::kTextEdge_None, 0x00, 0x0C},
        {2, TextAttributes::kFontStyle_MonospacedSerif, TextAttributes::kTextEdge_None, 0x00, 0x0C},
        {3, TextAttributes::kFontStyle_ProportionalSerif, TextAttributes::kTextEdge_None, 0x00, 0x0C},
        {4, TextAttributes::kFontStyle_MonospacedSansSerif, TextAttributes::kTextEdge_None, 0x00, 0x0C},
        {5, TextAttributes::kFontStyle_ProportionalSansSerif, TextAttributes::kTextEdge_None, 0x00, 0x0C},
        {6, TextAttributes::kFontStyle_MonospacedSansSerif, TextAttributes::kTextEdge_Uniform, 0xC0, 0x00},
        {7, TextAttributes::kFontStyle_ProportionalSansSerif, TextAttributes::kTextEdge_Uniform, 0xC0, 0x00},
    };
    // The edge colour is preset to 0x0C. Styles 1 to 5 expect that value again, so they leave the
    // edge colour alone, while styles 6 and 7 replace it with 0x00.
    for (const PenStyleCase& c : cases) {
        CaptioningModelPtr model(new CaptioningModel);  // no window needed
        CaptioningModelEditor editor(model);
        // A reference into the editor's state, so the checks after SetPenStyle read the changed
        // attributes without fetching them again.
        TextAttributes& attributes = editor.GetTextAttributes();
        attributes.SetUnderlined(true);
        attributes.SetItalic(true);
        attributes.SetTextTag(TextAttributes::kTextTag_Voiceover);
        attributes.SetTextSize(TextAttributes::kTextSize_Large);
        attributes.SetTextOffset(TextAttributes::kTextOffset_Superscript);
        attributes.SetForegroundColor(0x30);
        attributes.SetBackgroundColor(0x33);
        attributes.SetForegroundEdgeColor(0x0C);
        attributes.SetFontStyle(TextAttributes::kFontStyle_Cursive);
        attributes.SetTextEdge(TextAttributes::kTextEdge_Raised);
        editor.SetPenStyle(c.mStyle);
        EXPECT_FALSE(attributes.IsUnderlined()) << c.mStyle;
        EXPECT_FALSE(attributes.IsItalic()) << c.mStyle;
        // The text tag is not part of a pen style and must survive, whereas size, offset,
        // underline, italics and foreground return to fixed values.
        EXPECT_EQ(attributes.GetTextTag(), TextAttributes::kTextTag_Voiceover) << c.mStyle;
        EXPECT_EQ(attributes.GetTextSize(), TextAttributes::kTextSize_Standard) << c.mStyle;
        EXPECT_EQ(attributes.GetTextOffset(), TextAttributes::kTextOffset_Normal) << c.mStyle;
        EXPECT_EQ(attributes.GetForegroundColor().GetRawColor(), 0x3F) << c.mStyle;
        EXPECT_EQ(attributes.GetFontStyle(), c.mFont) << c.mStyle;
        EXPECT_EQ(attributes.GetTextEdge(), c.mEdge) << c.mStyle;
        EXPECT_EQ(attributes.GetBackgroundColor().GetRawColor(), c.mBackground) << c.mStyle;
        EXPECT_EQ(attributes.GetForegroundEdgeColor().GetRawColor(), c.mEdgeColor) << c.mStyle;
    }
}

TEST(EditorAttributesTest, UnknownPenStylesChangeNothing) {
    CaptioningModelPtr model(new CaptioningModel);
    CaptioningModelEditor editor(model);
    editor.GetTextAttributes().SetItalic(true);
    editor.SetBackgroundColor(0x33);
    const TextAttributes before = editor.GetTextAttributes();
    // The known styles run from 1 to 7, so 0 and 8 are the nearest unknown ones. They must leave
    // everything as it was, not reset it to a default style.
    for (int style : {0, 8, -1, 100}) {
        editor.SetPenStyle(style);
        EXPECT_EQ(editor.GetTextAttributes(), before) << style;
    }
}

TEST(EditorStateTest, VisibilityCache) {
    CaptioningModelPtr model(new CaptioningModel);
    CaptioningModelEditor editor(model);
    for (int id = 0; id < 8; ++id) EXPECT_FALSE(editor.GetCachedWindowVisible(id)) << id;
    editor.SetCachedWindowVisible(7, true);
    editor.SetCachedWindowVisible(0, true);
    editor.SetCachedWindowVisible(0, false);
    EXPECT_TRUE(editor.GetCachedWindowVisible(7));
    EXPECT_FALSE(editor.GetCachedWindowVisible(0));
    // Numbers outside 0 to 7 do not throw here, unlike the window calls: they read as visible, and
    // setting them has no effect.
    for (int id : {-1, 8, 9}) {
        EXPECT_TRUE(editor.GetCachedWindowVisible(id)) << id;
        editor.SetCachedWindowVisible(id, false);
        EXPECT_TRUE(editor.GetCachedWindowVisible(id)) << id;
    }
    // The ignored writes must not have reached a neighbouring entry. The loop stops before 7,
    // which was set to true above.
    for (int id = 0; id < 7; ++id) EXPECT_FALSE(editor.GetCachedWindowVisible(id)) << id;
}

TEST(EditorStateTest, StateLivesInTheModel) {
    CaptioningModelPtr model(new CaptioningModel);
    model->DefineWindow(3);
    {
        // The first editor and its copy are gone at the end of this block, so whatever the second
        // editor reads must have been kept by the model.
        CaptioningModelEditor first(model);
        EXPECT_TRUE(first.GetPaintingStyleValid());
        EXPECT_EQ(first.GetLast608Pair(), 0);
        first.SetCurrentWindow(3);
        first.SetPenXLocation(9);
        first.SetForegroundColor(0x03);
        first.SetCachedWindowVisible(3, true);
        first.SetLast608Pair(0x1C2F);
        first.SetPaintingStyleValid(false);
        const CaptioningModelEditor copy(first);
        // Copying an editor does not copy the model: both handles refer to the same one.
        EXPECT_EQ(copy.GetModel(), model);
    }
    const CaptioningModelEditor second(model);
    EXPECT_EQ(second.GetCurrentWindow(), model->GetWindow(3));
    EXPECT_EQ(second.GetPenXLocation(), 9);
    // The cast is needed because second is const, while GetTextAttributes hands out attributes
    // that can be changed.
    EXPECT_EQ(const_cast<CaptioningModelEditor&>(second).GetTextAttributes().GetForegroundColor().GetRawColor(), 0x03);
    EXPECT_TRUE(second.GetCachedWindowVisible(3));
    EXPECT_EQ(second.GetLast608Pair(), 0x1C2F);
    EXPECT_FALSE(second.GetPaintingStyleValid());
}

TEST(EditorStateTest, EditorHeldByHandleKeepsTheModelAlive) {
    CaptioningModelEditorPtr editor;
    {
        CaptioningModelPtr model(new CaptioningModel);
        model->DefineWindow(0);
        // When the block ends, the local handle is released and the editor's own is the one that
        // keeps the model alive for the calls below.
        editor.reset(new CaptioningModelEditor(model));
    }
    editor->SetCurrentWindow(0);
    // No pen was placed, so the character goes to column 0 of row 0, where a new model's pen
    // starts.
    editor->SetCharacter(u'k');
    EXPECT_EQ(WindowText(editor->GetModel()->GetWindow(0)), (Rows{{0, "k"}}));
}

}  // namespace
}  // namespace krocaptioning
