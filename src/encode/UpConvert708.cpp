// 608 to 708 up-conversion: the 608 stream decoded forward by the library's
// own decoder, and after every frame it changed, the 708 service brought to
// show what the stream's memories hold.
#include "encode/Grid708.h"
#include "encode/ScreenWriter708.h"
#include "encode/ServiceTrack708.h"
#include "payload/PayloadReaders.h"

#include <krocaptioning/Caption608>
#include <krocaptioning/CaptionEncode>

#include <algorithm>

namespace krocaptioning {
namespace {

// The 708 windows of the service: the channel's two caption memories, the
// roll-up rows of the memory on screen, and the text window.
constexpr std::int32_t kMemoryAWindow = 0;
constexpr std::int32_t kMemoryBWindow = 1;
constexpr std::int32_t kTextWindow = 3;
// Roll-up rows stand in a window of the deepest roll-up (four rows, fewer
// near the top of the screen) ending at the base row, so that a change of
// depth needs no other window. Windows 2 and 4 take turns when the window
// must have another size: the new one is built while the old one still
// shows the rows.
constexpr std::int32_t kRollUpWindows[2] = {2, 4};

struct ChannelWindows608 {
    std::int32_t mMemoryA;
    std::int32_t mMemoryB;
    std::int32_t mText;
};

constexpr ChannelWindows608 kChannelWindows[] = {
    {k608Window_Channel1MemoryA, k608Window_Channel1MemoryB, k608Window_Channel1Text},
    {k608Window_Channel2MemoryA, k608Window_Channel2MemoryB, k608Window_Channel2Text},
};

// The rows of the roll-up painting styles; other styles have none.
struct RollUpStyle {
    PaintingStyle mStyle;
    std::int32_t mRows;
};
constexpr RollUpStyle kRollUpStyles[] = {
    {kPaintingStyle_RollUp2, 2},
    {kPaintingStyle_RollUp3, 3},
    {kPaintingStyle_RollUp4, 4},
};

std::int32_t RollUpRows(PaintingStyle inStyle) {
    for (const RollUpStyle& style : kRollUpStyles) {
        if (style.mStyle == inStyle) return style.mRows;
    }
    return 0;
}

// A window showing the whole grid of a 608 window.
TargetWindow708 WholeGrid(const CaptioningModelWindow& inWindow) {
    TargetWindow708 target;
    target.mSource = &inWindow;
    target.mRows = kGridRows;
    target.mColumns = kGridColumns;
    target.mVisible = inWindow.GetVisible();
    return target;
}

constexpr std::int32_t kRollUpWindowRows = 4;

// Which roll-up window the rows stand in, and its rows.
struct RollUpPlace {
    std::int32_t mTurn = 0;
    std::int32_t mRows = 0;
};

void MakeTarget(const CaptioningModel& inModel, const ChannelWindows608& inWindows, RollUpPlace& ioRollUp,
                TargetScreen708& outTarget) {
    outTarget = TargetScreen708();
    const std::int32_t memories[2][2] = {{inWindows.mMemoryA, kMemoryAWindow}, {inWindows.mMemoryB, kMemoryBWindow}};
    for (const auto& memory : memories) {
        const CaptioningModelWindow* window = inModel.PeekWindow(memory[0]);
        if (!window) continue;
        TargetWindow708& target = outTarget[static_cast<std::size_t>(memory[1])];
        target = WholeGrid(*window);
        const std::int32_t depth = RollUpRows(window->GetPaintingStyle());
        if (depth == 0 || !window->GetVisible()) continue;
        // The roll-up rows stand in a window of their own that rolls up with
        // them; the memory's window keeps whatever stands outside them.
        const std::int32_t base = std::min(std::max(window->GetPenState().GetYPosition(), depth - 1), kGridRows - 1);
        const std::int32_t rows = std::min(kRollUpWindowRows, base + 1);
        if (ioRollUp.mRows != rows) {
            if (ioRollUp.mRows != 0) ioRollUp.mTurn ^= 1;
            ioRollUp.mRows = rows;
        }
        TargetWindow708& rollUp = outTarget[static_cast<std::size_t>(kRollUpWindows[ioRollUp.mTurn])];
        rollUp = WholeGrid(*window);
        rollUp.mSourceRow = base - rows + 1;
        rollUp.mTop = rollUp.mSourceRow;
        rollUp.mRows = rows;
        target.mSkipFirst = rollUp.mSourceRow;
        target.mSkipLast = base;
    }
    if (const CaptioningModelWindow* window = inModel.PeekWindow(inWindows.mText)) {
        outTarget[kTextWindow] = WholeGrid(*window);
    }
}

// The chunk's 608 pairs, field 1 then field 2; false when it holds none.
bool PairsOf(const ChunkView& inChunk, bool in608Track, BinaryData& outPairs) {
    if (in608Track) {
        outPairs.assign(inChunk.begin(), inChunk.end());
        return true;
    }
    const BinaryData payload(inChunk.CopyBytes());
    outPairs.assign(4, 0x80);
    bool found = false;
    BinaryData field;
    for (std::int32_t number = 1; number <= 2; ++number) {
        if (!Extract608FieldFromPayload(payload, number, field) || field.size() < 2) continue;
        outPairs[static_cast<std::size_t>(2 * (number - 1))] = field[0];
        outPairs[static_cast<std::size_t>(2 * (number - 1) + 1)] = field[1];
        found = true;
    }
    return found;
}

bool Fail(CaptionEncodeReport& ioReport, const char* inWhy) {
    ioReport.mError = inWhy;
    return false;
}

}  // namespace

bool UpConvert608To708(const Data& inTrack, DecodeStream::Decode608Stream in608Stream,
                       const Caption708EncodeOptions& inOptions, Data& outTrack, CaptionEncodeReport& outReport) {
    outReport = CaptionEncodeReport();
    if (in608Stream < DecodeStream::kDecode608Stream_CC1 || in608Stream > DecodeStream::kDecode608Stream_T4) {
        return Fail(outReport, "the 608 stream to up-convert is one of CC1-CC4 and T1-T4");
    }
    const bool is608 = inTrack.GetFormat() == Data::kDataFormat_608;
    const Data::DataFormat708Flavor flavor = inTrack.Get708Flavor();
    if (!is608 && !(inTrack.GetFormat() == Data::kDataFormat_708 &&
                    (flavor == Data::kDataFormat708Flavor_608Only || flavor == Data::kDataFormat708Flavor_Both))) {
        return Fail(outReport, "the track holds no 608 pairs to up-convert");
    }
    ServiceTrack708 service;
    if (!service.Start(inOptions, outReport)) return false;
    service.SetNullPairsBetween(true);

    const DecodeStream stream(in608Stream, DecodeStream::kDecode708Stream_None);
    const ChannelWindows608& windows = kChannelWindows[stream.Get608DataChannel() == 2 ? 1 : 0];
    ScreenWriter708 writer;
    TargetScreen708 target;
    RollUpPlace rollUp;
    Codes708 codes;
    BinaryData pairs;
    CaptioningModelPtr model;
    std::uint64_t revision = 0;
    TickTime first = kromediatypes::kTime_Min;
    DataChunkPtr firstChunk;
    if (inTrack.GetNextDataChunk(first, firstChunk)) {
        DecodeModelForward(inTrack, first, kromediatypes::kTime_Max, stream, model,
                           [&](const TickTime&, const ChunkView& inChunk, bool inDecoded) {
                               service.DrainBefore(inChunk.mTime);
                               if (inDecoded && model) {
                                   MakeTarget(*model, windows, rollUp, target);
                                   codes.clear();
                                   writer.Update(target, codes);
                                   // Loading a hidden memory is not seen until it is shown.
                                   const std::uint64_t shown = model->GetRevision();
                                   service.Queue(codes, inChunk.mTime, shown != revision);
                                   revision = shown;
                               }
                               const bool hasPairs = PairsOf(inChunk, is608, pairs);
                               service.AddFrame(inChunk.mTime, hasPairs ? &pairs : nullptr);
                           });
    }
    DataPtr result(new Data);
    service.Finish(*result, outReport);
    if (result->GetFormat() != Data::kDataFormat_708) result->SetData(Data::kDataFormat_708, DataChunkList());
    outReport.mReplacedCharacters = writer.GetReplacedCharacters();
    outReport.mReplacedExamples = writer.GetReplacedExamples();
    outTrack = *result;
    outTrack.SetTimeOffset(inTrack.GetTimeOffset());
    return true;
}

}  // namespace krocaptioning
