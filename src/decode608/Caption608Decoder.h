// The 608 pair decoder: classifies each byte pair and hands it to the handler
// of its class. It keeps no caption state of its own: everything that must
// survive to the next chunk (memories, pens, attributes, the last pair for the
// repeated-code rule, each channel's mode, the time of the last chunk, the
// lost-signal count and the display it turns off) lives in the model, so
// decoding in one call or in several calls on a handed-back model gives the
// same model.
#pragma once

#include "decode608/LostSignal.h"
#include "decode608/PairClassification.h"

#include <krocaptioning/CaptioningData>
#include <krocaptioning/CaptioningModelEditor>

#include <cstdint>

namespace krocaptioning {

class Caption608Decoder {
public:
    // Decodes into inModel (never null) for the field, data channel and
    // service (caption for CC1-CC4, text for T1-T4) of inStream.
    Caption608Decoder(const CaptioningModelPtr& inModel, const DecodeStream& inStream);

    // Decodes the chunk's payload as byte pairs in order; a trailing odd byte
    // is ignored. A chunk that does not follow the one decoded before it
    // within a frame stands after null frames. A chunk without a pair is a
    // frame without valid data for the field (a 708 track's frame without a
    // valid 608 triplet of the field): it counts as a pair of two zero bytes,
    // unless it comes within three quarters of a 29.97 frame after the last
    // frame, where it counts for nothing.
    void DecodeChunk(const DataChunk& inChunk);
    // Decodes one pair as transmitted (parity bits are stripped, not checked)
    // and counts it for the lost-signal rule.
    void DecodePair(std::uint8_t inFirst, std::uint8_t inSecond);
    // Decode notes of a pair as sent: parity errors and unknown control codes.
    void NoteUnusualPair(std::uint8_t inFirst, std::uint8_t inSecond, PairClass inClass);

    // Whether a reset code of the stream was decoded (resume caption loading
    // of the selected channel for a caption stream, text restart of it for a
    // text stream), and the weight of the last one (weak when none).
    bool GetResetSeen() const { return mResetSeen; }
    Data::ResetWeight GetResetWeight() const { return mResetWeight; }

    const CaptioningModelPtr& GetModel() const { return mModel; }

    // The mode a miscellaneous control code (second byte 0x20-0x2F, parity
    // bit stripped) puts its data channel in: caption (RCL, RU2-RU4, RDC),
    // text (TR, RTD) or none.
    static Caption608State::ChannelMode ModeOfMiscCode(std::uint8_t inSecond);

private:
    // A classified pair with the data channel bit folded out of the first byte.
    struct Code {
        std::uint8_t mFirst;    // channel-1 form: bit 3 cleared (0001 C xxx -> 0001 0 xxx)
        std::uint8_t mSecond;
        std::int32_t mChannel;  // 1 or 2, from bit 3 of the first byte
        std::int32_t mField;    // 1 or 2, from bit 0 (meaningful for miscellaneous codes only)
    };
    using Handler = void (Caption608Decoder::*)(const Code&);
    static Handler HandlerFor(PairClass inClass);

    // What a miscellaneous control code hands its action.
    struct MiscCall {
        std::int32_t mChannel;
        bool mServes;          // addressed to the selected channel in the stream's mode
        PaintingStyle mStyle;  // caption-mode codes only
    };
    using MiscAction = void (Caption608Decoder::*)(const MiscCall&);
    struct MiscCodes;  // the table of codes and their actions

    // Handlers, one per pair class.
    void HandleIgnored(const Code& inCode);
    void HandleMiscControl(const Code& inCode);
    void HandleTabOffset(const Code& inCode);
    void HandleSpecialCharacter(const Code& inCode);
    void HandleExtendedCharacter(const Code& inCode);
    void HandleCharacterPair(const Code& inCode);
    void HandleExtendedDataService(const Code& inCode);
    void HandlePreambleAddress(const Code& inCode);
    void HandleMidRow(const Code& inCode);
    void HandleAttribute(const Code& inCode);

    // A code that carries a data channel addresses it: the channel gate opens
    // when the code is for the selected channel in the stream's mode and
    // closes otherwise. True when the code is to act on the stream.
    bool Address(std::int32_t inChannel);
    bool Serves(std::int32_t inChannel);

    // Miscellaneous control codes, one action per code.
    void MiscIgnore(const MiscCall& inCall);
    void MiscCaptionMode(const MiscCall& inCall);
    void MiscBackspace(const MiscCall& inCall);
    void MiscDeleteToEndOfRow(const MiscCall& inCall);
    void MiscFlashOn(const MiscCall& inCall);
    void MiscTextRestart(const MiscCall& inCall);
    void MiscResumeTextDisplay(const MiscCall& inCall);
    void MiscEraseDisplayed(const MiscCall& inCall);
    void MiscCarriageReturn(const MiscCall& inCall);
    void MiscEraseNonDisplayed(const MiscCall& inCall);
    void MiscEndOfCaption(const MiscCall& inCall);

    void EnterCaptionMode(std::int32_t inChannel, PaintingStyle inStyle);
    void EnterTextMode(std::int32_t inChannel);
    void EraseMemory(std::int32_t inChannel, bool inDisplayed);
    void EndOfCaption(std::int32_t inChannel, bool inServes);
    void CarriageReturn();
    // White, not italic, not underlined, not flashing: the look of a new row.
    void StartPlainRow();
    // The foreground colour inColor, flashing or not as inFlash says.
    void SetForeground(std::uint8_t inColor, bool inFlash);

    // Roll-up window placement.
    std::int32_t CurrentRollUpDepth(std::int32_t inChannel) const;
    void MoveRollUpBlock(std::int32_t inDepth, std::int32_t inNewBaseRow);
    bool DisplayedMemoryIsEmpty(std::int32_t inChannel) const;

    // The pair's codes, without the lost-signal count.
    void DecodeCodes(std::uint8_t inFirst, std::uint8_t inSecond);
    // A lost signal erases the displayed memories of both channels; the
    // display stays off until the signal is back.
    void OnSignalChange(SignalChange inChange);
    // While the display is off the windows are hidden and the state keeps
    // which of them are shown: ShowWindows puts them back as the decode left
    // them, HideWindows notes them and hides them again.
    void ShowWindows();
    void HideWindows();

    bool IsSelected(std::int32_t inChannel) const { return inChannel == mChannel; }
    bool PaintConditionHolds() const;
    CaptioningModelWindow* Window(std::int32_t inID) const;
    void HideAllWindows();
    void MarkReset(Data::ResetWeight inWeight);

    CaptioningModelPtr mModel;
    CaptioningModelEditor mEditor;
    std::int32_t mField;
    std::int32_t mChannel;
    // The mode the selected channel must be in for its codes to serve the
    // stream: caption mode for CC1-CC4, text mode for T1-T4.
    Caption608State::ChannelMode mServiceMode;
    bool mResetSeen = false;
    Data::ResetWeight mResetWeight = Data::kResetWeight_Weak;
};

// The window ids of a data channel's caption memories and text window.
constexpr std::int32_t MemoryAWindow(std::int32_t inChannel) { return inChannel == 2 ? 2 : 0; }
constexpr std::int32_t MemoryBWindow(std::int32_t inChannel) { return inChannel == 2 ? 3 : 1; }
constexpr std::int32_t TextWindow(std::int32_t inChannel) { return inChannel == 2 ? 5 : 4; }

// Rows of a roll-up style: 2, 3 or 4; 0 for every other style.
constexpr std::int32_t RollUpDepth(PaintingStyle inStyle) {
    return inStyle == kPaintingStyle_RollUp2   ? 2
           : inStyle == kPaintingStyle_RollUp3 ? 3
           : inStyle == kPaintingStyle_RollUp4 ? 4
                                               : 0;
}

}  // namespace krocaptioning
