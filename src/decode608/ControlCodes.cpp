// Miscellaneous control codes (0x14/0x15/0x1C/0x1D 0x20-0x2F) and tab
// offsets (0x17/0x1F 0x21-0x23): caption modes, erases, end of caption, pen moves.
#include "decode608/Caption608Decoder.h"

namespace krocaptioning {

// The sixteen miscellaneous control codes, indexed by second byte - 0x20.
// A member of the decoder so that its rows can name the private actions.
struct Caption608Decoder::MiscCodes {
    using ChannelMode = Caption608State::ChannelMode;
    static constexpr ChannelMode kNone = Caption608State::kChannelMode_None;
    static constexpr ChannelMode kCaption = Caption608State::kChannelMode_Caption;
    static constexpr ChannelMode kText = Caption608State::kChannelMode_Text;

    struct Row {
        std::uint8_t mSecond;
        // The mode a caption-mode or text-mode code puts its channel in;
        // none for the other codes.
        ChannelMode mMode;
        PaintingStyle mStyle;  // caption-mode codes only
        MiscAction mAction;
    };

    static constexpr Row kRows[16] = {
        {0x20, kCaption, kPaintingStyle_PopOn, &Caption608Decoder::MiscCaptionMode},     // resume caption loading
        {0x21, kNone, kPaintingStyle_Default, &Caption608Decoder::MiscBackspace},        // backspace
        {0x22, kNone, kPaintingStyle_Default, &Caption608Decoder::MiscIgnore},           // alarm off
        {0x23, kNone, kPaintingStyle_Default, &Caption608Decoder::MiscIgnore},           // alarm on
        {0x24, kNone, kPaintingStyle_Default, &Caption608Decoder::MiscDeleteToEndOfRow}, // delete to end of row
        {0x25, kCaption, kPaintingStyle_RollUp2, &Caption608Decoder::MiscCaptionMode},   // roll-up, 2 rows
        {0x26, kCaption, kPaintingStyle_RollUp3, &Caption608Decoder::MiscCaptionMode},   // roll-up, 3 rows
        {0x27, kCaption, kPaintingStyle_RollUp4, &Caption608Decoder::MiscCaptionMode},   // roll-up, 4 rows
        {0x28, kNone, kPaintingStyle_Default, &Caption608Decoder::MiscFlashOn},          // flash on
        {0x29, kCaption, kPaintingStyle_PaintOn, &Caption608Decoder::MiscCaptionMode},   // resume direct captioning
        {0x2A, kText, kPaintingStyle_Default, &Caption608Decoder::MiscTextRestart},      // text restart
        {0x2B, kText, kPaintingStyle_Default, &Caption608Decoder::MiscResumeTextDisplay},// resume text display
        {0x2C, kNone, kPaintingStyle_Default, &Caption608Decoder::MiscEraseDisplayed},   // erase displayed memory
        {0x2D, kNone, kPaintingStyle_Default, &Caption608Decoder::MiscCarriageReturn},   // carriage return
        {0x2E, kNone, kPaintingStyle_Default, &Caption608Decoder::MiscEraseNonDisplayed},// erase non-displayed memory
        {0x2F, kNone, kPaintingStyle_Default, &Caption608Decoder::MiscEndOfCaption},     // end of caption
    };

    static constexpr bool InOrder() {
        for (std::size_t i = 0; i < 16; ++i) {
            if (kRows[i].mSecond != 0x20 + i) {
                return false;
            }
        }
        return true;
    }
};

Caption608State::ChannelMode Caption608Decoder::ModeOfMiscCode(std::uint8_t inSecond) {
    if (inSecond < 0x20 || inSecond > 0x2F) return Caption608State::kChannelMode_None;
    return MiscCodes::kRows[inSecond - 0x20].mMode;
}

void Caption608Decoder::HandleMiscControl(const Code& inCode) {
    static_assert(MiscCodes::InOrder(), "the rows are indexed by second byte - 0x20");
    if (inCode.mField != mField) {
        return;  // a code of the other field is not ours, not even for the reset scan
    }
    const MiscCodes::Row& row = MiscCodes::kRows[inCode.mSecond - 0x20];
    if (row.mMode != Caption608State::kChannelMode_None) {
        // A channel stays in the mode its last mode code named.
        mEditor.Get608State().mChannelMode[inCode.mChannel - 1] = row.mMode;
    }
    const MiscCall call{inCode.mChannel, Address(inCode.mChannel), row.mStyle};
    (this->*row.mAction)(call);
}

void Caption608Decoder::MiscIgnore(const MiscCall&) {}

void Caption608Decoder::MiscCaptionMode(const MiscCall& inCall) {
    // For a text stream the channel's captions are another service: they
    // change nothing, and its text window stays as it is.
    if (!inCall.mServes) {
        return;
    }
    EnterCaptionMode(inCall.mChannel, inCall.mStyle);
    if (inCall.mStyle == kPaintingStyle_PopOn) {
        MarkReset(Data::kResetWeight_Weak);
    }
}

void Caption608Decoder::MiscBackspace(const MiscCall& inCall) {
    if (inCall.mServes) {
        mEditor.BackSpace();
    }
}

void Caption608Decoder::MiscDeleteToEndOfRow(const MiscCall& inCall) {
    if (inCall.mServes) {
        mEditor.DeleteToEndOfRow();
    }
}

void Caption608Decoder::MiscFlashOn(const MiscCall& inCall) {
    if (!inCall.mServes) {
        return;
    }
    // Like a mid-row code: one space cell, then flashing text until the
    // next preamble address or mid-row code.
    SetForeground(mEditor.GetTextAttributes().GetForegroundColor().GetRawColor(), true);
    mEditor.SetCharacter(u' ');
}

void Caption608Decoder::MiscTextRestart(const MiscCall& inCall) {
    // For a caption stream the channel's text is another service: the
    // caption stays on screen, with its memories, pens and current window.
    if (!inCall.mServes) {
        return;
    }
    EnterTextMode(inCall.mChannel);
    mEditor.FormFeed();
    MarkReset(Data::kResetWeight_Strong);
}

void Caption608Decoder::MiscResumeTextDisplay(const MiscCall& inCall) {
    if (inCall.mServes) {
        EnterTextMode(inCall.mChannel);
    }
}

void Caption608Decoder::MiscEraseDisplayed(const MiscCall& inCall) { EraseMemory(inCall.mChannel, true); }

void Caption608Decoder::MiscCarriageReturn(const MiscCall& inCall) {
    if (inCall.mServes) {
        CarriageReturn();
    }
}

void Caption608Decoder::MiscEraseNonDisplayed(const MiscCall& inCall) { EraseMemory(inCall.mChannel, false); }

void Caption608Decoder::MiscEndOfCaption(const MiscCall& inCall) { EndOfCaption(inCall.mChannel, inCall.mServes); }

void Caption608Decoder::HandleTabOffset(const Code& inCode) {
    if (!Address(inCode.mChannel)) {
        return;
    }
    for (std::uint8_t step = 0x20; step < inCode.mSecond; ++step) {  // 0x21-0x23: one to three columns
        mEditor.IncrementPenXLocation(false);
    }
}

void Caption608Decoder::EnterCaptionMode(std::int32_t inChannel, PaintingStyle inStyle) {
    const std::int32_t previousDepth = CurrentRollUpDepth(inChannel);
    const std::int32_t depth = RollUpDepth(inStyle);
    const std::int32_t memories[2] = {MemoryAWindow(inChannel), MemoryBWindow(inChannel)};
    if (depth > 0 && previousDepth == 0) {
        // Entering roll-up from another mode starts from blank memories, so a
        // pop-on caption does not stay mixed into the first roll-up lines.
        for (std::int32_t id : memories) {
            if (CaptioningModelWindow* window = Window(id)) {
                window->ClearText();
            }
        }
    }
    // Roll-up on an empty screen starts on the default base row, wherever
    // the last roll-up stood.
    const bool defaultBaseRow = depth > 0 && (previousDepth == 0 || DisplayedMemoryIsEmpty(inChannel));
    HideAllWindows();
    // Pop-on loads the non-displayed memory; roll-up and paint-on write the displayed one.
    const bool wantedVisible = inStyle != kPaintingStyle_PopOn;
    for (std::int32_t id : memories) {
        if (CaptioningModelWindow* window = Window(id)) {
            window->SetVisible(mEditor.GetCachedWindowVisible(id));
            window->SetPaintingStyle(inStyle);
        }
    }
    for (std::int32_t id : memories) {
        CaptioningModelWindow* window = Window(id);
        if (window && window->GetVisible() == wantedVisible) {
            mEditor.SetCurrentWindow(id);
        }
    }
    if (depth == 0) {
        return;
    }
    if (defaultBaseRow) {
        // Roll-up captions stand on row 15 until a preamble address code moves them.
        mEditor.SetPenYLocation(kRowSlots - 1);
        mEditor.SetPenXLocation(0);
    } else {
        // A deeper window must still fit above its base row.
        MoveRollUpBlock(depth, mEditor.GetPenYLocation());
    }
}

void Caption608Decoder::EnterTextMode(std::int32_t inChannel) {
    HideAllWindows();
    const std::int32_t id = TextWindow(inChannel);
    if (CaptioningModelWindow* window = Window(id)) {
        window->SetVisible(mEditor.GetCachedWindowVisible(id));
    }
    mEditor.SetCurrentWindow(id);
    if (CaptioningModelWindow* window = Window(id)) {
        window->SetPaintingStyle(kPaintingStyle_Text);
    }
    // Text has no preamble address codes: it starts plain, not in the caption's last style.
    StartPlainRow();
}

void Caption608Decoder::EraseMemory(std::int32_t inChannel, bool inDisplayed) {
    // The displayed memory is the one the visibility cache marks, whether or
    // not the channel is on screen in this stream.
    for (std::int32_t id : {MemoryAWindow(inChannel), MemoryBWindow(inChannel)}) {
        CaptioningModelWindow* window = Window(id);
        if (window && mEditor.GetCachedWindowVisible(id) == inDisplayed) {
            window->ClearText();
        }
    }
}

void Caption608Decoder::EndOfCaption(std::int32_t inChannel, bool inServes) {
    const CaptioningModelWindow* current = mEditor.PeekCurrentWindow();
    const std::int32_t ids[2] = {MemoryAWindow(inChannel), MemoryBWindow(inChannel)};
    const bool loadingPopOn = inServes && current && current->GetPaintingStyle() == kPaintingStyle_PopOn &&
                              (current->GetWindowID() == ids[0] || current->GetWindowID() == ids[1]);
    // Only the stream's own captions are on screen; the other channel's
    // memories swap in the cache and stay hidden.
    const bool onScreen = IsSelected(inChannel) && mServiceMode == Caption608State::kChannelMode_Caption;
    const std::int32_t penX = mEditor.GetPenXLocation();
    const std::int32_t penY = mEditor.GetPenYLocation();
    for (std::int32_t id : ids) {
        if (CaptioningModelWindow* window = Window(id)) {
            const bool displayed = !mEditor.GetCachedWindowVisible(id);
            mEditor.SetCachedWindowVisible(id, displayed);
            if (onScreen) {
                window->SetVisible(displayed);
            }
        }
    }
    if (loadingPopOn) {
        // The caption just shown stays; what follows loads the next one off
        // screen, as after a new resume caption loading.
        for (std::int32_t id : ids) {
            if (Window(id) && !mEditor.GetCachedWindowVisible(id)) {
                mEditor.SetCurrentWindow(id);
            }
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
    const PaintingStyle style = mEditor.PeekCurrentWindow()->GetPaintingStyle();
    if (RollUpDepth(style) > 0 || style == kPaintingStyle_Text) {
        StartPlainRow();
    }
}

void Caption608Decoder::StartPlainRow() {
    // Every new row starts plain until a preamble address or mid-row code styles it.
    TextAttributes& attributes = mEditor.GetTextAttributes();
    SetForeground(0x3F, false);
    attributes.SetItalic(false);
    attributes.SetUnderlined(false);
}

void Caption608Decoder::SetForeground(std::uint8_t inColor, bool inFlash) {
    // 01rr ggbb: opacity code 1 is flashing; 00rr ggbb solid.
    const std::uint8_t color = static_cast<std::uint8_t>((inColor & 0x3F) | (inFlash ? 0x40 : 0x00));
    mEditor.GetTextAttributes().SetForegroundColor(CaptionColor(color));
}

}  // namespace krocaptioning
