// The C1 window and pen commands, decoded through Decode708Data.
#include "support/Decoding.h"
#include "support/ModelDump.h"

#include <gtest/gtest.h>

namespace krocaptioning {
namespace {

using namespace kro_test;

// What a define window command leaves in the window and the editor.
struct WindowState {
    bool mVisible;
    std::int32_t mPriority;
    std::int32_t mHorizontal;
    std::int32_t mVertical;
    bool mRelative;
    CaptioningModelWindow::AnchorID mAnchorPoint;
    std::int32_t mRows;
    std::int32_t mColumns;
    CaptionColor mFill;        // tells window style 2 (0xC0) from the rest (0x00)
    bool mItalic;              // the pen style resets the italic set beforehand
};

// Gathers the window's settings through its getters, but takes italic from the editor's current
// attributes, since a pen style acts on the pen and not on a field of the window.
WindowState ReadWindowState(const CaptioningModelPtr& inModel, std::int32_t inWindow) {
    const CaptioningModelWindowPtr window = inModel->GetWindow(inWindow);
    WindowState state{};
    // A missing window gives all zeros. Every expected state has at least 2 rows, so this fails
    // the comparison instead of crashing.
    if (!window) return state;
    state.mVisible = window->GetVisible();
    state.mPriority = window->GetWindowPriority();
    window->GetAnchorPosition(state.mHorizontal, state.mVertical, state.mRelative);
    state.mAnchorPoint = window->GetAnchorID();
    state.mRows = window->GetRowCount();
    state.mColumns = window->GetColumnCount();
    state.mFill = window->GetFillColor();
    state.mItalic = CurrentAttributes(inModel).IsItalic();
    return state;
}

// Compares field by field so that a failure names the setting that differs.
void ExpectWindowState(const WindowState& inActual, const WindowState& inExpected) {
    EXPECT_EQ(inActual.mVisible, inExpected.mVisible);
    EXPECT_EQ(inActual.mPriority, inExpected.mPriority);
    EXPECT_EQ(inActual.mHorizontal, inExpected.mHorizontal);
    EXPECT_EQ(inActual.mVertical, inExpected.mVertical);
    EXPECT_EQ(inActual.mRelative, inExpected.mRelative);
    EXPECT_EQ(inActual.mAnchorPoint, inExpected.mAnchorPoint);
    EXPECT_EQ(inActual.mRows, inExpected.mRows);
    EXPECT_EQ(inActual.mColumns, inExpected.mColumns);
    EXPECT_EQ(inActual.mFill, inExpected.mFill);
    EXPECT_EQ(inActual.mItalic, inExpected.mItalic);
}

constexpr std::uint8_t kItalicPen[] = {0x90, 0x01, 0x80};  // SPA: italic on

// Rows and columns are sent less one: the low four bits of 0x83 are 3 and give 4 rows, and 0x1F is
// 31 and gives 32 columns.
const Bytes kDefineWindow3 = {
    0x9B,  // DF3
    0x2D,  // 00 1 0 1 101: visible, column lock (unused), priority 5
    0x92,  // 1 001 0010: relative, vertical 18
    0x34,  // horizontal 52
    0x83,  // 1000 0011: anchor point 8, 4 rows
    0x1F,  // 00 01 1111: 32 columns
    0x12,  // 00 010 010: window style 2, pen style 2
};

// Cut short after 0 to 6 parameter bytes: the settings of the bytes that are
// there, the anchor always (missing bytes as 0, not relative), window 3 current.
const WindowState kDefineWindowCutShort[] = {
    {false, 0, 0, 0, false, CaptioningModelWindow::kAnchorID_UpperLeft, 15, 42, 0x00, true},
    {true, 5, 0, 0, false, CaptioningModelWindow::kAnchorID_UpperLeft, 15, 42, 0x00, true},
    {true, 5, 0, 18, true, CaptioningModelWindow::kAnchorID_UpperLeft, 15, 42, 0x00, true},
    {true, 5, 52, 18, true, CaptioningModelWindow::kAnchorID_UpperLeft, 15, 42, 0x00, true},
    {true, 5, 52, 18, true, CaptioningModelWindow::kAnchorID_LowerRight, 4, 42, 0x00, true},
    {true, 5, 52, 18, true, CaptioningModelWindow::kAnchorID_LowerRight, 4, 32, 0x00, true},
    {true, 5, 52, 18, true, CaptioningModelWindow::kAnchorID_LowerRight, 4, 32, 0xC0, false},
};

TEST(DefineWindowTest, AllSixParametersAndCutShortAfterEach) {
    // The count is also the index into the table of expected states. At 0 only the command byte is
    // sent, which still creates a hidden window of 15 rows and 42 columns, and each further byte
    // replaces the settings it carries.
    for (std::size_t count = 0; count <= 6; ++count) {
        SCOPED_TRACE("parameter bytes: " + std::to_string(count));
        // Italic is switched on first. It survives counts 0 to 5 and goes only at 6, when the byte
        // with the pen style arrives.
        const Bytes block = Concat({Bytes(std::begin(kItalicPen), std::end(kItalicPen)),
                                    Bytes(kDefineWindow3.begin(), kDefineWindow3.begin() + 1 + count)});
        const CaptioningModelPtr model = Decode(block);
        ExpectWindowState(ReadWindowState(model, 3), kDefineWindowCutShort[count]);
        // The window becomes current however short the command is, so text that follows has
        // somewhere to go.
        EXPECT_EQ(CaptioningModelEditor(model).GetCurrentWindow(), model->GetWindow(3));
        // Six characters cover windows 0 to 2, each a dash and a space when missing. This shows
        // that the command created no window below 3.
        EXPECT_EQ(WindowSummary(*model).substr(0, 6), "- - - ");
    }
}

TEST(DefineWindowTest, ExampleWindowOnAnEmptyModel) {
    // 0x38 sets the visible bit with priority 0, and 0x12 without its top bit is vertical 18, not
    // relative. 0x41 is anchor point 4 with 1 + 1 rows, and 0x09 is 00 001 001: window style 1 and
    // pen style 1.
    const CaptioningModelPtr model = Decode({0x98, 0x38, 0x12, 0x34, 0x41, 0x1F, 0x09});
    ExpectWindowState(ReadWindowState(model, 0),
                      {true, 0, 52, 18, false, CaptioningModelWindow::kAnchorID_MiddleCenter, 2, 32, 0x00, false});
    const CaptioningModelWindowPtr window = model->GetWindow(0);
    EXPECT_EQ(window->GetPrintDirection(), kPrintDirection_LeftToRight);  // window style 1
    EXPECT_EQ(window->GetScrollDirection(), kScrollDirection_BottomToTop);
    EXPECT_EQ(CaptioningModelEditor(model).GetCurrentWindow(), window);
}

// One define command for window 0 with the settings that its last three bytes should lead to.
struct DefineMappingCase {
    const char* mName;
    Bytes mBytes;
    CaptioningModelWindow::AnchorID mAnchorPoint;
    std::int32_t mRows;
    std::int32_t mColumns;
    WindowJustification mJustification;  // from the window style
    PrintDirection mPrint;
    TextAttributes::FontStyle mFont;     // from the pen style
};

// The fourth parameter holds the anchor point in its high four bits and the rows less one in its
// low four: 0x90 is anchor 9 and one row, 0xFF anchor 15 and 16 rows. The last holds the window
// style in bits 5-3 and the pen style in bits 2-0: 0x3F is 7 and 7, 0x1C is 3 and 4.
const DefineMappingCase kDefineMappingCases[] = {
    {"anchor 9 becomes 0, one row, one column, styles 0 become 1",
     {0x98, 0x00, 0x00, 0x00, 0x90, 0x00, 0x00}, CaptioningModelWindow::kAnchorID_UpperLeft, 1, 1,
     kWindowJustification_Left, kPrintDirection_LeftToRight, TextAttributes::kFontStyle_Default},
    {"anchor 15 becomes 0, 16 rows, 64 columns (column bits 7-6 ignored)",
     {0x98, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x3F}, CaptioningModelWindow::kAnchorID_UpperLeft, 16, 64,
     kWindowJustification_Left, kPrintDirection_TopToBottom, TextAttributes::kFontStyle_ProportionalSansSerif},
    {"anchor 8 stays, window style 3, pen style 4",
     {0x98, 0x00, 0x00, 0x00, 0x80, 0x00, 0x1C}, CaptioningModelWindow::kAnchorID_LowerRight, 1, 1,
     kWindowJustification_Center, kPrintDirection_LeftToRight, TextAttributes::kFontStyle_MonospacedSansSerif},
};

TEST(DefineWindowTest, OutOfRangeAndStyleMappings) {
    for (const DefineMappingCase& mapping : kDefineMappingCases) {
        SCOPED_TRACE(mapping.mName);
        const CaptioningModelPtr model = Decode(mapping.mBytes);
        const CaptioningModelWindowPtr window = model->GetWindow(0);
        // Stops here if no window was created, as the checks below go through the pointer.
        ASSERT_TRUE(window);
        EXPECT_EQ(window->GetAnchorID(), mapping.mAnchorPoint);
        EXPECT_EQ(window->GetRowCount(), mapping.mRows);
        EXPECT_EQ(window->GetColumnCount(), mapping.mColumns);
        EXPECT_EQ(window->GetWindowJustification(), mapping.mJustification);
        EXPECT_EQ(window->GetPrintDirection(), mapping.mPrint);
        // The pen style shows in the editor's current attributes, so it needs no written
        // character.
        EXPECT_EQ(CurrentAttributes(model).GetFontStyle(), mapping.mFont);
    }
}

TEST(DefineWindowTest, ExistingWindowKeepsItsTextAndOtherSettings) {
    // 0x0E is 00 00 11 10: scroll bits 3 keep bottom to top, and justification bits 2 mean centre.
    // Window 4 then has text, a moved pen and a changed setting that the second definition could
    // disturb.
    const CaptioningModelPtr model = Decode(Concat({
        DefineFullWindow(4),
        {0x41, 0x42},
        {0x97, 0x00, 0x00, 0x0E, 0x00},  // SWA: justification centre, directions unchanged
        {0x80},                          // CW0: another window current
        {0x9C, 0x00, 0x05},              // DF4 again, cut short: hidden, vertical anchor 5
    }));
    const CaptioningModelWindowPtr window = model->GetWindow(4);
    ASSERT_TRUE(window);
    EXPECT_EQ(PresentCells(*model, 4, 0), u"AB");
    EXPECT_FALSE(window->GetVisible());
    // The second definition ends before its style byte, so the value from SWA stands.
    EXPECT_EQ(window->GetWindowJustification(), kWindowJustification_Center);
    // Two characters moved the pen to column 2, and defining the window again does not send it
    // home.
    EXPECT_EQ(window->GetPenState().GetXPosition(), 2);
    // Window 0 does not exist, so CW0 left none current; the second definition selects window 4
    // again.
    EXPECT_EQ(CaptioningModelEditor(model).GetCurrentWindow(), window);
}

struct WindowAttributesCase {
    const char* mName;
    Bytes mSwa;
    // The first parameter byte, taken whole: 0x9A stays 0x9A.
    CaptionColor mFill;
    // The low six bits of the second byte: 0x49 and 0xC9 both give 0x09. If that byte is missing,
    // the 0xC0 from the definition stays.
    CaptionColor mBorderColor;
    // Put together from two bytes: bits 7-6 of the second are the low part, and bit 7 of the third
    // adds 4. So 0xC9 with 0x80 is 3 + 4 = 7, and 0x40 with 0x8C is 1 + 4 = 5. Values 6 and 7
    // become no border.
    CaptioningModelWindow::BorderType mBorderType;
    // Bits 1-0 of the third byte: 0x0B and 0x0F both end in 11, which is full.
    WindowJustification mJustification;
    // Bits 3-2 of the third byte: 0x8C has 11, bottom to top, and 0x0B has 10, top to bottom.
    ScrollDirection mScroll;
};

// On window 0 as DefineFullWindow leaves it: fill 0x00, border 0xC0, none,
// left, scrolling bottom to top. A third byte with scroll bits 00 turns the
// scroll direction to left to right.
const WindowAttributesCase kWindowAttributesCases[] = {
    {"border type 1, solid border colour", {0x97, 0x00, 0x49, 0x00, 0x00}, 0x00, 0x09,
     CaptioningModelWindow::kBorderType_Raised, kWindowJustification_Left, kScrollDirection_LeftToRight},
    {"border type 7 becomes 0", {0x97, 0x00, 0xC9, 0x80, 0x00}, 0x00, 0x09, CaptioningModelWindow::kBorderType_None,
     kWindowJustification_Left, kScrollDirection_LeftToRight},
    // third byte 1 0 00 11 00: border type bit 2, scroll bottom to top
    {"border type 6 becomes 0", {0x97, 0x00, 0x80, 0x8C, 0x00}, 0x00, 0x00, CaptioningModelWindow::kBorderType_None,
     kWindowJustification_Left, kScrollDirection_BottomToTop},
    {"border type 5", {0x97, 0x00, 0x40, 0x8C, 0x00}, 0x00, 0x00, CaptioningModelWindow::kBorderType_ShadowRight,
     kWindowJustification_Left, kScrollDirection_BottomToTop},
    {"border type 4 and fill", {0x97, 0x9A, 0x3F, 0x8C, 0x00}, 0x9A, 0x3F, CaptioningModelWindow::kBorderType_ShadowLeft,
     kWindowJustification_Left, kScrollDirection_BottomToTop},
    // 0 0 00 10 11: print left to right, scroll top to bottom, justify full
    {"directions and justification", {0x97, 0x00, 0x00, 0x0B, 0x00}, 0x00, 0x00,
     CaptioningModelWindow::kBorderType_None, kWindowJustification_Full, kScrollDirection_TopToBottom},
    {"fill only", {0x97, 0x41}, 0x41, 0xC0, CaptioningModelWindow::kBorderType_None, kWindowJustification_Left,
     kScrollDirection_BottomToTop},
    {"cut short before the third byte: no border type", {0x97, 0x41, 0x49}, 0x41, 0x09,
     CaptioningModelWindow::kBorderType_None, kWindowJustification_Left, kScrollDirection_BottomToTop},
    {"without the fourth byte", {0x97, 0x41, 0x49, 0x0F}, 0x41, 0x09, CaptioningModelWindow::kBorderType_Raised,
     kWindowJustification_Full, kScrollDirection_BottomToTop},
};

TEST(WindowAttributesTest, EveryFieldAndMapping) {
    for (const WindowAttributesCase& attributes : kWindowAttributesCases) {
        SCOPED_TRACE(attributes.mName);
        // Every case defines window 0 again in its own block, so a value missing from a short
        // command can only be the one the definition left.
        const CaptioningModelPtr model = Decode(Concat({DefineFullWindow(0), attributes.mSwa}));
        const CaptioningModelWindowPtr window = model->GetWindow(0);
        EXPECT_EQ(window->GetFillColor(), attributes.mFill);
        EXPECT_EQ(window->GetBorderColor(), attributes.mBorderColor);
        EXPECT_EQ(window->GetBorderType(), attributes.mBorderType);
        EXPECT_EQ(window->GetWindowJustification(), attributes.mJustification);
        EXPECT_EQ(window->GetScrollDirection(), attributes.mScroll);
    }
}

TEST(WindowAttributesTest, FourthByteIsConsumedAndUnused) {
    // The command takes 0x41 as its fourth parameter, so only 0x42 is text. Were the byte not
    // consumed, the row would read AB.
    const CaptioningModelPtr model = Decode(Concat({DefineFullWindow(0), {0x97, 0x00, 0x00, 0x00, 0x41, 0x42}}));
    EXPECT_EQ(PresentCells(*model, 0, 0), u"B");
}

TEST(WindowAttributesTest, PrintDirectionThenScrollDirection) {
    // 00 01 10 00: print right to left, then scroll top to bottom, which sets
    // the print direction back to left to right.
    const CaptioningModelPtr model = Decode(Concat({DefineFullWindow(0), {0x97, 0x00, 0x00, 0x18, 0x00}}));
    EXPECT_EQ(model->GetWindow(0)->GetPrintDirection(), kPrintDirection_LeftToRight);
    EXPECT_EQ(model->GetWindow(0)->GetScrollDirection(), kScrollDirection_TopToBottom);
}

// One SPA command with the attributes expected after it. A field whose byte is missing keeps the
// value from the setup.
struct PenAttributesCase {
    const char* mName;
    Bytes mCommand;
    // Bits 1-0 of the first byte; 0xFE is 1111 11 10, so its size is 2, large.
    TextAttributes::TextSize mSize;
    // Bits 3-2 of the first byte; the value 3 has no offset of its own and becomes normal.
    TextAttributes::TextOffset mOffset;
    // Bits 7-4 of the first byte; all 16 values fit, so 0xFE gives 15 and 0x62 gives 6.
    TextAttributes::TextTag mTag;
    // Bits 2-0 of the second byte; 0xFF gives font 7 and 0x59 font 1.
    TextAttributes::FontStyle mFont;
    // Bits 5-3 of the second byte; 0x59 gives 3, uniform, while 0x30 gives 6 and 0xFF gives 7,
    // which both become none.
    TextAttributes::TextEdge mEdge;
    // Bit 6 of the second byte, with italic in bit 7: 0x59 has only bit 6 set, so it underlines
    // without italic.
    bool mUnderlined;
    bool mItalic;
};

// Each applied after SPA 0x00 0x00 has made every field non-default where it can.
const PenAttributesCase kPenAttributesCases[] = {
    {"size 3 becomes standard", {0x90, 0x03, 0x00}, TextAttributes::kTextSize_Standard,
     TextAttributes::kTextOffset_Subscript, TextAttributes::kTextTag_Dialog, TextAttributes::kFontStyle_Default,
     TextAttributes::kTextEdge_None, false, false},
    {"offset 3 becomes normal, tag 15, large", {0x90, 0xFE, 0x00}, TextAttributes::kTextSize_Large,
     TextAttributes::kTextOffset_Normal, TextAttributes::kTextTag_NotDisplayed, TextAttributes::kFontStyle_Default,
     TextAttributes::kTextEdge_None, false, false},
    {"edge 6 becomes none", {0x90, 0x00, 0x30}, TextAttributes::kTextSize_Small, TextAttributes::kTextOffset_Subscript,
     TextAttributes::kTextTag_Dialog, TextAttributes::kFontStyle_Default, TextAttributes::kTextEdge_None, false, false},
    {"edge 7 becomes none, font 7, underline, italic", {0x90, 0x00, 0xFF}, TextAttributes::kTextSize_Small,
     TextAttributes::kTextOffset_Subscript, TextAttributes::kTextTag_Dialog, TextAttributes::kFontStyle_SmallCapitals,
     TextAttributes::kTextEdge_None, true, true},
    // 0101 10 00: tag 5, superscript, small; 0 1 011 001: underline, uniform edge, monospaced serif
    {"every field in range", {0x90, 0x58, 0x59}, TextAttributes::kTextSize_Small,
     TextAttributes::kTextOffset_Superscript, TextAttributes::kTextTag_AudibleTranslation,
     TextAttributes::kFontStyle_MonospacedSerif, TextAttributes::kTextEdge_Uniform, true, false},
    {"cut short: first byte only", {0x90, 0x62}, TextAttributes::kTextSize_Large, TextAttributes::kTextOffset_Subscript,
     TextAttributes::kTextTag_SubtitleTranslation, TextAttributes::kFontStyle_MonospacedSerif,
     TextAttributes::kTextEdge_Raised, false, true},
};

TEST(PenAttributesTest, EveryFieldAndMappingReachesTheWrittenCharacter) {
    // Before each case: small, subscript, dialog; italic, edge raised, font monospaced serif.
    const Bytes setup = Concat({DefineFullWindow(0), {0x90, 0x00, 0x89}});
    for (const PenAttributesCase& pen : kPenAttributesCases) {
        SCOPED_TRACE(pen.mName);
        // A complete command is followed by a character that shows the
        // attributes; after a cut-short one the block ends.
        const bool complete = pen.mCommand.size() == 3;
        // A character after the cut-short command would be taken as its second parameter, so
        // nothing may follow it.
        const CaptioningModelPtr model = Decode(Concat({setup, pen.mCommand, complete ? Bytes{0x41} : Bytes{}}));
        const CaptioningModelCellPtr cell = CellAt(*model, 0, 0, 0);
        // Also proves that the cut-short case wrote no character. The cell is null there and must
        // not be used below.
        ASSERT_EQ(cell != nullptr, complete);
        // A written cell carries the attributes the pen had at that moment; without one, the
        // editor's current attributes are read.
        const TextAttributes attributes = complete ? cell->GetTextAttributes() : CurrentAttributes(model);
        EXPECT_EQ(attributes.GetTextSize(), pen.mSize);
        EXPECT_EQ(attributes.GetTextOffset(), pen.mOffset);
        EXPECT_EQ(attributes.GetTextTag(), pen.mTag);
        EXPECT_EQ(attributes.GetFontStyle(), pen.mFont);
        EXPECT_EQ(attributes.GetTextEdge(), pen.mEdge);
        EXPECT_EQ(attributes.IsUnderlined(), pen.mUnderlined);
        EXPECT_EQ(attributes.IsItalic(), pen.mItalic);
    }
}

TEST(PenColorTest, ColoursAsTheyAreAndCutShort) {
    // The three parameters are foreground, background and edge colour in that order; 0x41 is then
    // written with them.
    const CaptioningModelPtr full = Decode(Concat({DefineFullWindow(0), {0x91, 0x5A, 0xA5, 0x15, 0x41}}));
    const TextAttributes written = CellAt(*full, 0, 0, 0)->GetTextAttributes();
    EXPECT_EQ(written.GetForegroundColor(), CaptionColor(0x5A));
    EXPECT_EQ(written.GetBackgroundColor(), CaptionColor(0xA5));
    EXPECT_EQ(written.GetForegroundEdgeColor(), CaptionColor(0x15));

    const CaptioningModelPtr cut = Decode({0x91, 0x5A, 0xA5});  // no window needed
    const TextAttributes current = CurrentAttributes(cut);
    EXPECT_EQ(current.GetForegroundColor(), CaptionColor(0x5A));
    EXPECT_EQ(current.GetBackgroundColor(), CaptionColor(0xA5));
    // Each colour is applied as soon as its byte is there, so only the edge colour, whose byte is
    // missing, keeps its default.
    EXPECT_EQ(current.GetForegroundEdgeColor(), TextAttributes().GetForegroundEdgeColor());
}

TEST(PenLocationTest, RowAndColumn) {
    const CaptioningModelPtr model = Decode(Concat({DefineFullWindow(0), {0x92, 0x0E, 0x20, 0x41}}));
    EXPECT_EQ(PresentCells(*model, 0, 14), u"A");
    // The row text lists only cells that are present and does not show the column, so the cell at
    // column 32 is checked on its own.
    EXPECT_TRUE(CellAt(*model, 0, 14, 32));
    EXPECT_EQ(model->GetWindow(0)->GetPenState().GetXPosition(), 33);

    // The row uses the low four bits and the column the low six: 0xF3 gives row 3 and 0xC5 column
    // 5.
    const CaptioningModelPtr masked = Decode(Concat({DefineFullWindow(0), {0x92, 0xF3, 0xC5}}));
    EXPECT_EQ(masked->GetWindow(0)->GetPenState().GetYPosition(), 3);
    EXPECT_EQ(masked->GetWindow(0)->GetPenState().GetXPosition(), 5);
}

// A 16 x 64 window lets the pen go beyond the 15 x 42 slots: the characters
// there are dropped, nothing raises, and the rest of the caption decodes.
TEST(PenLocationTest, PenOutsideTheSlotsDropsOnlyThoseCharacters) {
    const Bytes block = Concat({
        {0x98, 0x20, 0x00, 0x00, 0x0F, 0x3F, 0x09},  // DF0: 16 rows, 64 columns
        {0x92, 0x0F, 0x3F, 0x58, 0x59},              // SPL row 15, column 63: "XY"
        {0x92, 0x03, 0x28, 0x31, 0x32, 0x33, 0x34},  // SPL row 3, column 40: "1234"
        {0x92, 0x00, 0x00, 0x48, 0x49},              // SPL row 0, column 0: "HI"
        {0x92, 0x0F, 0x00, 0x5A},                    // row 15, column 0: "Z"
        {0x08, 0x0E},                                // BS, HCR at row 15
        DefineFullWindow(1),                         // a later window still works
        {0x4F, 0x4B},
    });
    CaptioningModelPtr model;
    // Stops the test on an exception, since the model would still be null for the checks below.
    ASSERT_NO_THROW(model = Decode(block));
    EXPECT_EQ(PresentCells(*model, 0, 0), u"HI");
    // The pen starts at column 40, so 1 and 2 take the last two slots, 40 and 41; 3 and 4 fall
    // beyond them and are dropped.
    EXPECT_EQ(PresentCells(*model, 0, 3), u"12");
    EXPECT_TRUE(CellAt(*model, 0, 3, 41));
    // Row 15 is one past the last slot row. X, Y and Z are dropped there and not moved up into row
    // 14.
    EXPECT_EQ(PresentCells(*model, 0, 14), u"");
    EXPECT_EQ(PresentCells(*model, 1, 0), u"OK");
}

// Windows 0, 1, 2 and 5 with text, window 2 hidden and current.
Bytes FourWindows() {
    // Window 2 is defined last so that it stays current. Its first parameter lacks the visible
    // bit, yet text still goes into it, and its two characters leave the pen at column 2.
    return Concat({
        DefineFullWindow(0), {0x41},
        DefineFullWindow(1), {0x42},
        DefineFullWindow(5), {0x44},
        {0x9A, 0x00, 0x00, 0x00, 0x0E, 0x29, 0x09}, {0x43, 0x43},  // DF2, hidden
    });
}

struct BitmapCase {
    const char* mName;
    Bytes mCommand;
    // Eight entries for windows 0 to 7: V or h for visible or hidden and then the text, or a dash
    // for a missing window.
    std::string mWindows;  // WindowSummary after the command
};

// Bit n of the bitmap stands for window n: 0x05 is windows 0 and 2, 0x21 is 0 and 5, and 0x86 is
// 1, 2 and 7. A bit for a missing window creates nothing, and a command without its bitmap byte
// changes nothing.
const BitmapCase kBitmapCases[] = {
    {"start", {}, "V:A V:B h:CC - - V:D - -"},
    {"clear 0 and 2", {0x88, 0x05}, "V: V:B h: - - V:D - -"},
    {"clear all", {0x88, 0xFF}, "V: V: h: - - V: - -"},
    {"clear without bitmap", {0x88}, "V:A V:B h:CC - - V:D - -"},
    {"display 1, 2 and missing 3", {0x89, 0x0E}, "V:A V:B V:CC - - V:D - -"},
    {"hide 0 and 5", {0x8A, 0x21}, "h:A V:B h:CC - - h:D - -"},
    {"toggle 1, 2 and missing 7", {0x8B, 0x86}, "V:A h:B V:CC - - V:D - -"},
    {"delete 1 and 5", {0x8C, 0x22}, "V:A - h:CC - - - - -"},
    {"delete all", {0x8C, 0xFF}, "- - - - - - - -"},
    {"hide without bitmap", {0x8A}, "V:A V:B h:CC - - V:D - -"},
};

TEST(WindowBitmapTest, ClearDisplayHideToggleDelete) {
    for (const BitmapCase& bitmap : kBitmapCases) {
        SCOPED_TRACE(bitmap.mName);
        // Each command starts from the same four windows, so no case depends on the one before it.
        const CaptioningModelPtr model = Decode(Concat({FourWindows(), bitmap.mCommand}));
        EXPECT_EQ(WindowSummary(*model), bitmap.mWindows);
    }
}

TEST(WindowBitmapTest, ClearResetsTheCurrentWindowsPen) {
    // Window 2 is current with its pen at column 2; clearing window 0 homes it.
    const CaptioningModelPtr model = Decode(Concat({FourWindows(), {0x88, 0x01, 0x45}}));
    // From the home position E replaces the first C. With the pen still at column 2 the row would
    // read CCE.
    EXPECT_EQ(PresentCells(*model, 2, 0), u"EC");
    EXPECT_EQ(PresentCells(*model, 0, 0), u"");
}

TEST(WindowBitmapTest, DeletingTheCurrentWindowLeavesNoneCurrent) {
    // Deleting window 2 leaves no current window, so 0x46 is dropped. 0x82 then selects the
    // missing window 2, and 0x47 is dropped too.
    const CaptioningModelPtr model = Decode(Concat({FourWindows(), {0x8C, 0x04, 0x46, 0x82, 0x47}}));
    EXPECT_EQ(WindowSummary(*model), "V:A V:B - - - V:D - -");
}

TEST(SetCurrentWindowTest, SelectsByTheLowBitsAndMissingWindowsSelectNothing) {
    // Each selection is followed by its own digit. The 3 after selecting missing window 3 is lost
    // and does not land in window 1, so a failed selection also ends the earlier one.
    const CaptioningModelPtr model = Decode(Concat({FourWindows(), {0x81, 0x31, 0x83, 0x33, 0x85, 0x35}}));
    EXPECT_EQ(WindowSummary(*model), "V:A V:B1 h:CC - - V:D5 - -");
}

TEST(ResetTest, ReplacesTheModelAndLaterBytesGoToTheNewOne) {
    CaptioningModelPtr model(new CaptioningModel());
    // A second pointer to the first model keeps it alive and readable after decoding has put a new
    // model in the variable.
    const CaptioningModelPtr passedIn = model;
    // B follows the reset directly and is dropped, as the new model has no window yet. C goes to
    // window 1, and D in the next chunk must follow it there, so the new model and its current
    // window carry over between chunks.
    DataChunkList chunks{
        Chunk(Concat({DefineFullWindow(0), {0x41, 0x8F, 0x42}, DefineFullWindow(1), {0x43}})),
        Chunk({0x44}),
    };
    Decode708Data(chunks, model);
    ASSERT_NE(model, passedIn);
    // The old model keeps what was decoded before the reset and receives nothing after it.
    EXPECT_EQ(WindowSummary(*passedIn), "V:A - - - - - - -");
    EXPECT_EQ(WindowSummary(*model), "- V:CD - - - - - -");
}

TEST(ResetTest, ResetAloneGivesAModelWithoutWindows) {
    const CaptioningModelPtr model = Decode(Concat({FourWindows(), {0x8F}}));
    EXPECT_EQ(WindowSummary(*model), "- - - - - - - -");
    // The pen starts again from default attributes along with the new model.
    EXPECT_EQ(CurrentAttributes(model), TextAttributes());
}

struct ResetScanCase {
    const char* mName;
    Bytes mBytes;
    bool mReset;
};

// The scan has to step over parameters as decoding does. A plain search for 0x8F, or for 0x88
// followed by 0xFF, would wrongly report the cases where those bytes are parameters of another
// code. Clear and delete count only with bitmap 0xFF: 0x7F leaves out window 7 and 0xFE window 0.
const ResetScanCase kResetScanCases[] = {
    {"empty", {}, false},
    {"clear all windows", {0x88, 0xFF}, true},
    {"clear seven windows", {0x88, 0x7F}, false},
    {"clear without bitmap", {0x88}, false},
    {"delete all windows", {0x8C, 0xFF}, true},
    {"delete seven windows", {0x8C, 0xFE}, false},
    {"reset", {0x8F}, true},
    {"reset after text", {0x41, 0x42, 0x8F}, true},
    {"display, hide, toggle all", {0x89, 0xFF, 0x8A, 0xFF, 0x8B, 0xFF}, false},
    {"0x8F consumed by a C0 parameter", {0x11, 0x8F}, false},
    {"0x88 0xFF inside a C3 code", {0x10, 0x88, 0x88, 0xFF, 0x00, 0x00, 0x00}, false},
    {"0xFF as a delay time", {0x8D, 0xFF}, false},
    {"clear all after a window definition", Concat({DefineFullWindow(0), {0x88, 0xFF}}), true},
    {"text only", {0x41, 0x42, 0x43}, false},
};

TEST(ResetScanTest, OnlyClearAllDeleteAllAndReset) {
    for (const ResetScanCase& scan : kResetScanCases) {
        SCOPED_TRACE(scan.mName);
        // The scan gets only the chunk and no model, so clear all counts even if no window was
        // ever defined.
        EXPECT_EQ(Scan708ChunkForReset(Chunk(scan.mBytes)), scan.mReset);
    }
    // A null chunk is accepted and holds no reset.
    EXPECT_FALSE(Scan708ChunkForReset(nullptr));
}

}  // namespace
}  // namespace krocaptioning
