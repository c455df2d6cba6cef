// Miscellaneous control codes (0x14/0x15/0x1C/0x1D 0x20-0x2F) and tab
// offsets (0x17/0x1F 0x21-0x23): caption modes, erases, end of caption, pen moves.
#include "decode608/Caption608Decoder.h"

namespace krocaptioning {
namespace {

enum class MiscAction : std::uint8_t {
    kIgnore,
    kCaptionMode,
    kBackspace,
    kDeleteToEndOfRow,
    kTextRestart,
    kResumeTextDisplay,
    kEraseDisplayed,
    kCarriageReturn,
    kEraseNonDisplayed,
    kEndOfCaption,
};

struct MiscCodeRow {
    std::uint8_t mSecond;
    MiscAction mAction;
    PaintingStyle mStyle;  // caption mode codes only
};

// Indexed by second byte - 0x20.
constexpr MiscCodeRow kMiscCodes[16] = {
    {0x20, MiscAction::kCaptionMode, kPaintingStyle_PopOn},        // resume caption loading
    {0x21, MiscAction::kBackspace, kPaintingStyle_Default},        // backspace
    {0x22, MiscAction::kIgnore, kPaintingStyle_Default},           // alarm off
    {0x23, MiscAction::kIgnore, kPaintingStyle_Default},           // alarm on
    {0x24, MiscAction::kDeleteToEndOfRow, kPaintingStyle_Default}, // delete to end of row
    {0x25, MiscAction::kCaptionMode, kPaintingStyle_RollUp2},      // roll-up, 2 rows
    {0x26, MiscAction::kCaptionMode, kPaintingStyle_RollUp3},      // roll-up, 3 rows
    {0x27, MiscAction::kCaptionMode, kPaintingStyle_RollUp4},      // roll-up, 4 rows
    {0x28, MiscAction::kIgnore, kPaintingStyle_Default},           // flash on
    {0x29, MiscAction::kCaptionMode, kPaintingStyle_PaintOn},      // resume direct captioning
    {0x2A, MiscAction::kTextRestart, kPaintingStyle_Default},      // text restart
    {0x2B, MiscAction::kResumeTextDisplay, kPaintingStyle_Default},// resume text display
    {0x2C, MiscAction::kEraseDisplayed, kPaintingStyle_Default},   // erase displayed memory
    {0x2D, MiscAction::kCarriageReturn, kPaintingStyle_Default},   // carriage return
    {0x2E, MiscAction::kEraseNonDisplayed, kPaintingStyle_Default},// erase non-displayed memory
    {0x2F, MiscAction::kEndOfCaption, kPaintingStyle_Default},     // end of caption
};

constexpr bool MiscCodesInOrder() {
    for (std::size_t i = 0; i < 16; ++i) {
        if (kMiscCodes[i].mSecond != 0x20 + i) {
            return false;
        }
    }
    return true;
}
static_assert(MiscCodesInOrder(), "kMiscCodes is indexed by second byte - 0x20");

}  // namespace

void Caption608Decoder::HandleMiscControl(const Code& inCode) {
    if (inCode.mField != mField) {
        return;  // a code of the other field is not ours, not even for the reset scan
    }
    const MiscCodeRow& row = kMiscCodes[inCode.mSecond - 0x20];
    const bool selected = IsSelected(inCode.mChannel);
    switch (row.mAction) {
        case MiscAction::kIgnore:
            break;
        case MiscAction::kCaptionMode:
            EnterCaptionMode(inCode.mChannel, row.mStyle);
            if (row.mStyle == kPaintingStyle_PopOn) {
                MarkReset(Data::kResetWeight_Weak);
            }
            break;
        case MiscAction::kBackspace:
            if (selected) {
                mEditor.BackSpace();
            }
            break;
        case MiscAction::kDeleteToEndOfRow:
            if (selected) {
                mEditor.DeleteToEndOfRow();
            }
            break;
        case MiscAction::kTextRestart:
            EnterTextMode(inCode.mChannel);
            mEditor.FormFeed();
            MarkReset(Data::kResetWeight_Strong);
            break;
        case MiscAction::kResumeTextDisplay:
            EnterTextMode(inCode.mChannel);
            break;
        case MiscAction::kEraseDisplayed:
            EraseMemory(inCode.mChannel, true);
            break;
        case MiscAction::kCarriageReturn:
            if (selected) {
                CarriageReturn();
            }
            break;
        case MiscAction::kEraseNonDisplayed:
            EraseMemory(inCode.mChannel, false);
            break;
        case MiscAction::kEndOfCaption:
            EndOfCaption(inCode.mChannel);
            break;
    }
}

void Caption608Decoder::HandleTabOffset(const Code& inCode) {
    if (!IsSelected(inCode.mChannel)) {
        return;
    }
    for (std::uint8_t step = 0x20; step < inCode.mSecond; ++step) {  // 0x21-0x23: one to three columns
        mEditor.IncrementPenXLocation(false);
    }
}

void Caption608Decoder::EnterCaptionMode(std::int32_t inChannel, PaintingStyle inStyle) {
    mEditor.SetPaintingStyleValid(true);
    if (!IsSelected(inChannel)) {
        // A code of the other channel of the field: its text must not reach ours.
        mEditor.SetPaintingStyleValid(false);
        return;
    }
    const std::int32_t previousDepth = CurrentRollUpDepth(inChannel);
    const std::int32_t depth = RollUpDepth(inStyle);
    const std::int32_t memories[2] = {MemoryAWindow(inChannel), MemoryBWindow(inChannel)};
    if (depth > 0 && previousDepth == 0) {
        // Entering roll-up from another mode starts from blank memories, so a
        // pop-on caption does not stay mixed into the first roll-up lines.
        for (std::int32_t id : memories) {
            if (CaptioningModelWindowPtr window = Window(id)) {
                window->ClearText();
            }
        }
    }
    HideAllWindows();
    // Pop-on loads the non-displayed memory; roll-up and paint-on write the displayed one.
    const bool wantedVisible = inStyle != kPaintingStyle_PopOn;
    for (std::int32_t id : memories) {
        if (CaptioningModelWindowPtr window = Window(id)) {
            window->SetVisible(mEditor.GetCachedWindowVisible(id));
            window->SetPaintingStyle(inStyle);
        }
    }
    for (std::int32_t id : memories) {
        CaptioningModelWindowPtr window = Window(id);
        if (window && window->GetVisible() == wantedVisible) {
            mEditor.SetCurrentWindow(id);
        }
    }
    if (depth == 0) {
        return;
    }
    if (previousDepth == 0) {
        // Roll-up captions stand on row 15 until a preamble address code moves them.
        mEditor.SetPenYLocation(kRowSlots - 1);
        mEditor.SetPenXLocation(0);
    } else {
        // A deeper window must still fit above its base row.
        MoveRollUpBlock(depth, mEditor.GetPenYLocation());
    }
}

void Caption608Decoder::EnterTextMode(std::int32_t inChannel) {
    mEditor.SetPaintingStyleValid(true);
    if (!IsSelected(inChannel)) {
        mEditor.SetPaintingStyleValid(false);
        return;
    }
    HideAllWindows();
    const std::int32_t id = TextWindow(inChannel);
    if (CaptioningModelWindowPtr window = Window(id)) {
        window->SetVisible(mEditor.GetCachedWindowVisible(id));
    }
    mEditor.SetCurrentWindow(id);
    if (CaptioningModelWindowPtr window = Window(id)) {
        window->SetPaintingStyle(kPaintingStyle_Text);
    }
    // Text has no preamble address codes: it starts plain, not in the caption's last style.
    StartPlainRow();
}

void Caption608Decoder::EraseMemory(std::int32_t inChannel, bool inVisible) {
    for (std::int32_t id : {MemoryAWindow(inChannel), MemoryBWindow(inChannel)}) {
        CaptioningModelWindowPtr window = Window(id);
        if (window && window->GetVisible() == inVisible) {
            window->ClearText();
        }
    }
}

void Caption608Decoder::EndOfCaption(std::int32_t inChannel) {
    const std::int32_t penX = mEditor.GetPenXLocation();
    const std::int32_t penY = mEditor.GetPenYLocation();
    for (std::int32_t id : {MemoryAWindow(inChannel), MemoryBWindow(inChannel)}) {
        if (CaptioningModelWindowPtr window = Window(id)) {
            window->SetVisible(!window->GetVisible());
            mEditor.SetCachedWindowVisible(id, window->GetVisible());
        }
    }
    mEditor.SetPenXLocation(penX);
    mEditor.SetPenYLocation(penY);
}

void Caption608Decoder::CarriageReturn() {
    mEditor.CarriageReturn();
    if (!PaintConditionHolds()) {
        return;
    }
    const PaintingStyle style = mEditor.GetCurrentWindow()->GetPaintingStyle();
    if (RollUpDepth(style) > 0 || style == kPaintingStyle_Text) {
        StartPlainRow();
    }
}

void Caption608Decoder::StartPlainRow() {
    // Every new row starts plain until a preamble address or mid-row code styles it.
    TextAttributes& attributes = mEditor.GetTextAttributes();
    attributes.SetForegroundColor(CaptionColor(0x3F));
    attributes.SetItalic(false);
    attributes.SetUnderlined(false);
}

}  // namespace krocaptioning
