#include "decode608/Caption608Decoder.h"

#include <krocaptioning/Caption608>

#include <iterator>

namespace krocaptioning {

namespace {

// T1-T4 read a channel's text service; every other value its captions.
Caption608State::ChannelMode ServiceModeOf(const DecodeStream& inStream) {
    const DecodeStream::Decode608Stream stream = inStream.GetDecode608Stream();
    const bool text = stream >= DecodeStream::kDecode608Stream_T1 && stream <= DecodeStream::kDecode608Stream_T4;
    return text ? Caption608State::kChannelMode_Text : Caption608State::kChannelMode_Caption;
}

}  // namespace

Caption608Decoder::Caption608Decoder(const CaptioningModelPtr& inModel, const DecodeStream& inStream)
    : mModel(inModel),
      mEditor(inModel),
      mField(inStream.Get608Field()),
      mChannel(inStream.Get608DataChannel()),
      mServiceMode(ServiceModeOf(inStream)) {}

void Caption608Decoder::DecodeChunk(const DataChunk& inChunk) {
    const BinaryData& bytes = inChunk.mData;
    const bool hasPairs = bytes.size() >= 2;
    SignalChange change = SignalChange::kNone;
    const LostSignal::ChunkStart start = LostSignal(mEditor.Get608State()).StartChunk(inChunk.mTime, hasPairs, change);
    if (start == LostSignal::ChunkStart::kSkipped) {
        return;
    }
    if (start == LostSignal::ChunkStart::kAfterGap) {
        // The frames left out held valid null pairs: they end a doubling.
        mEditor.SetLast608Pair(0);
    }
    OnSignalChange(change);
    if (!hasPairs) {
        DecodePair(0, 0);  // no valid data in the frame: as a receiver reads a lost signal
        return;
    }
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        DecodePair(bytes[i], bytes[i + 1]);
    }
}

void Caption608Decoder::DecodePair(std::uint8_t inFirst, std::uint8_t inSecond) {
    // 0000 0000 0000 0000 fails parity twice: the receiver reads no signal.
    const bool withoutData = inFirst == 0 && inSecond == 0;
    LostSignal signal(mEditor.Get608State());
    const bool wasOff = signal.DisplayOff();
    // Off screen, the codes still act on the windows as shown.
    if (wasOff && !withoutData) {
        ShowWindows();
    }
    DecodeCodes(inFirst, inSecond);
    OnSignalChange(signal.CountPair(withoutData));
    if (signal.DisplayOff() && (!wasOff || !withoutData)) {
        HideWindows();
    }
}

void Caption608Decoder::OnSignalChange(SignalChange inChange) {
    if (inChange == SignalChange::kLost) {
        EraseMemory(1, true);
        EraseMemory(2, true);
    } else if (inChange == SignalChange::kBack) {
        ShowWindows();
    }
}

void Caption608Decoder::ShowWindows() {
    const std::uint8_t shown = mEditor.Get608State().mShownWindows;
    for (std::int32_t id = k608Window_Channel1MemoryA; id <= k608Window_Channel2Text; ++id) {
        if (CaptioningModelWindow* window = Window(id)) {
            window->SetVisible((shown & (1u << id)) != 0);
        }
    }
}

void Caption608Decoder::HideWindows() {
    std::uint8_t shown = 0;
    for (std::int32_t id = k608Window_Channel1MemoryA; id <= k608Window_Channel2Text; ++id) {
        if (CaptioningModelWindow* window = Window(id)) {
            if (window->GetVisible()) shown = static_cast<std::uint8_t>(shown | (1u << id));
            window->SetVisible(false);
        }
    }
    mEditor.Get608State().mShownWindows = shown;
}

void Caption608Decoder::DecodeCodes(std::uint8_t inFirst, std::uint8_t inSecond) {
    const std::uint8_t first = inFirst & 0x7F;  // P bbb bbbb: parity bit dropped
    const std::uint8_t second = inSecond & 0x7F;
    const std::uint16_t pair = static_cast<std::uint16_t>((first << 8) | second);
    const std::uint16_t lastPair = mEditor.GetLast608Pair();
    if (pair == 0) {
        // Null padding: not decoded, but it separates two copies of a code.
        if (lastPair != 0) {
            mEditor.SetLast608Pair(0);
        }
        return;
    }
    const PairClass pairClass = k608PairClasses.Get(first, second);
    NoteUnusualPair(inFirst, inSecond, pairClass);
    if (IsRepeatedControlClass(pairClass) && pair == lastPair) {
        // The redundant second transmission: skipped once, so a third copy acts.
        mEditor.SetLast608Pair(0);
        return;
    }
    mEditor.SetLast608Pair(pair);

    const bool isControl = (first & 0x70) == 0x10;  // 0001 xxxx: the control code range
    Code code;
    code.mFirst = isControl ? static_cast<std::uint8_t>(first & 0x77) : first;  // 0001 C111: channel bit C cleared
    code.mSecond = second;
    code.mChannel = isControl && (first & 0x08) != 0 ? 2 : 1;
    code.mField = MiscControlField(first);
    (this->*HandlerFor(pairClass))(code);
}

Caption608Decoder::Handler Caption608Decoder::HandlerFor(PairClass inClass) {
    // The decoder's part of a class's facts, a row per class in PairClass order.
    struct HandlerRow {
        PairClass mClass;
        Handler mHandler;
    };
    static constexpr HandlerRow kHandlers[] = {
        {PairClass::kNone, &Caption608Decoder::HandleIgnored},
        {PairClass::kMidRow, &Caption608Decoder::HandleMidRow},
        {PairClass::kMiscControl, &Caption608Decoder::HandleMiscControl},
        {PairClass::kTabOffset, &Caption608Decoder::HandleTabOffset},
        {PairClass::kSpecialCharacter, &Caption608Decoder::HandleSpecialCharacter},
        {PairClass::kBackgroundAttribute, &Caption608Decoder::HandleAttribute},
        {PairClass::kTransparentOrBlack, &Caption608Decoder::HandleAttribute},
        {PairClass::kIgnoredCode, &Caption608Decoder::HandleIgnored},
        {PairClass::kExtendedCharacter, &Caption608Decoder::HandleExtendedCharacter},
        {PairClass::kExtendedDataService, &Caption608Decoder::HandleExtendedDataService},
        {PairClass::kCharacterPair, &Caption608Decoder::HandleCharacterPair},
        {PairClass::kPreambleAddress, &Caption608Decoder::HandlePreambleAddress},
    };
    static_assert(std::size(kHandlers) == static_cast<std::size_t>(PairClass::kCount), "one handler per pair class");
    static_assert([] {
        std::size_t index = 0;
        for (const HandlerRow& row : kHandlers) {
            if (static_cast<std::size_t>(row.mClass) != index++) return false;
        }
        return true;
    }(), "handler rows in PairClass order");
    return kHandlers[static_cast<std::size_t>(inClass)].mHandler;
}

void Caption608Decoder::HandleIgnored(const Code&) {}

void Caption608Decoder::HandleExtendedDataService(const Code&) {
    // XDS packets interleave with CC3/CC4 on field 2; their pairs are not
    // caption text. Like a code of another channel, they shut the channel out
    // until the next code addressed to it.
    mEditor.SetPaintingStyleValid(false);
}

bool Caption608Decoder::Serves(std::int32_t inChannel) {
    return IsSelected(inChannel) && mEditor.Get608State().mChannelMode[inChannel - 1] == mServiceMode;
}

bool Caption608Decoder::Address(std::int32_t inChannel) {
    // Characters carry no channel: they go wherever the last code addressed.
    const bool serves = Serves(inChannel);
    mEditor.SetPaintingStyleValid(serves);
    return serves;
}

bool Caption608Decoder::PaintConditionHolds() const {
    return mEditor.GetPaintingStyleValid() && mEditor.PeekCurrentWindow() != nullptr;
}

CaptioningModelWindow* Caption608Decoder::Window(std::int32_t inID) const { return mModel->PeekWindow(inID); }

void Caption608Decoder::HideAllWindows() {
    for (std::int32_t id = k608Window_Channel1MemoryA; id <= k608Window_Channel2Text; ++id) {
        if (CaptioningModelWindow* window = Window(id)) {
            window->SetVisible(false);
        }
    }
}

void Caption608Decoder::MarkReset(Data::ResetWeight inWeight) {
    mResetSeen = true;
    mResetWeight = inWeight;
}

}  // namespace krocaptioning
