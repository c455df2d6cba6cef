// Cues to a 608 track: the cues laid out as captions, their codes placed on
// frames by the style's schedule, the frames stored as chunks.
#include "encode/FrameWriter608.h"
#include "encode/Layout608.h"

#include <krocaptioning/CaptionEncode>

#include <algorithm>
#include <cmath>

namespace krocaptioning {
namespace {

// A caption to show: its rows and the frames it is shown in, [mStart, mEnd).
struct TimedCaption {
    std::int64_t mStart = 0;
    std::int64_t mEnd = 0;
    std::vector<StyledCells> mRows;
    CaptionCuePlacement mPlacement;
};

// What the schedules share.
struct Encoding {
    Channel608 mChannel;
    FrameWriter608 mWriter;
    CaptionEncodeReport& mReport;

    void NoteDelay(std::int64_t inShown, std::int64_t inAsked) {
        if (inShown <= inAsked) return;
        ++mReport.mDelayedCaptions;
        mReport.mLargestDelayFrames =
            std::max<std::int32_t>(mReport.mLargestDelayFrames, static_cast<std::int32_t>(inShown - inAsked));
    }
};

// How much a caption's codes may leave out when the frames before its start
// are too few: first the mode code that the decoder is already in (sent
// again for a receiver that tunes in), then the tab offsets (each row then
// starts at the nearest indent).
enum class Thrift { kNone, kNoRepeatedMode, kNoTabOffsets };
constexpr Thrift kThrifts[] = {Thrift::kNone, Thrift::kNoRepeatedMode, Thrift::kNoTabOffsets};

// The column nearest inColumn that is a multiple of 4 and leaves the row on screen.
std::int32_t IndentColumn(std::int32_t inColumn, std::int32_t inWidth) {
    std::int32_t column = (inColumn + 2) / 4 * 4;
    while (column > 0 && column + inWidth > kColumns608) column -= 4;
    return column;
}

void AppendRow(std::int32_t inRow, std::int32_t inColumn, const StyledCells& inCells, Thrift inThrift,
               const Channel608& inChannel, Units608& ioUnits) {
    const std::int32_t width = RowWidth(inCells.data(), inCells.data() + inCells.size());
    const std::int32_t column = inThrift == Thrift::kNoTabOffsets ? IndentColumn(inColumn, width) : inColumn;
    AppendRowUnits(inRow, column, inCells, inChannel, ioUnits);
}

void AppendCaptionRows(const TimedCaption& inCaption, Thrift inThrift, const Channel608& inChannel,
                       Units608& ioUnits) {
    std::vector<LaidRow> rows;
    PlaceRows(inCaption.mPlacement, inCaption.mRows, rows);
    for (const LaidRow& row : rows) AppendRow(row.mRow, row.mColumn, row.mCells, inThrift, inChannel, ioUnits);
}

// The caption's codes, leaving out no more than needed to fit inFrames
// (everything it may leave out when even that does not fit).
template <class Build>
void BuildToFit(std::int64_t inFrames, Units608& outUnits, Build&& inBuild) {
    for (const Thrift thrift : kThrifts) {
        outUnits.clear();
        inBuild(thrift, outUnits);
        if (FrameWriter608::FramesOf(outUnits) <= inFrames) return;
    }
}

// Pop-on: each caption loads into the hidden memory as soon as the one before
// it is shown, and end of caption shows it on its start frame; the screen is
// erased on a caption's end frame unless the next one replaces it there.
void SchedulePopOn(const std::vector<TimedCaption>& inCaptions, std::int32_t, Encoding& ioEncoding) {
    FrameWriter608& writer = ioEncoding.mWriter;
    const Channel608& channel = ioEncoding.mChannel;
    Units608 units;
    std::int64_t shownAt = -1;  // end of caption frame of the caption before
    // Whether the memory that end of caption hides next was erased while it
    // was shown: then the caption after it loads into empty memory.
    bool shownWasErased = false;
    for (std::size_t i = 0; i < inCaptions.size(); ++i) {
        const TimedCaption& caption = inCaptions[i];
        const bool hiddenIsEmpty = i == 1 || (i > 1 && shownWasErased);
        std::int64_t reserved = 0;
        shownWasErased = false;
        if (i > 0) {
            const std::int64_t erase = std::max(inCaptions[i - 1].mEnd, shownAt + 2);
            if (caption.mStart > erase + 1) {
                writer.Reserve(MiscUnit(kMisc608_EDM, channel), erase);
                reserved = 2;
                shownWasErased = true;
            }
        }
        BuildToFit(caption.mStart - writer.GetNextFree() - reserved, units, [&](Thrift inThrift, Units608& ioUnits) {
            if (i == 0 || inThrift == Thrift::kNone) ioUnits.push_back(MiscUnit(kMisc608_RCL, channel));
            if (!hiddenIsEmpty) ioUnits.push_back(MiscUnit(kMisc608_ENM, channel));
            AppendCaptionRows(caption, inThrift, channel, ioUnits);
        });
        writer.PlaceAll(units, 0);
        shownAt = writer.Place(MiscUnit(kMisc608_EOC, channel), caption.mStart);
        ioEncoding.NoteDelay(shownAt, caption.mStart);
    }
    if (!inCaptions.empty()) writer.Place(MiscUnit(kMisc608_EDM, channel), std::max(inCaptions.back().mEnd, shownAt + 2));
}

// Roll-up and paint-on: each caption's codes end on its start frame (later
// when the frames before are taken), so that its lines are complete then;
// the screen is erased at a caption's end unless the next starts there.
void ScheduleTyped(const std::vector<TimedCaption>& inCaptions, std::int32_t inRollUpDepth, Encoding& ioEncoding) {
    FrameWriter608& writer = ioEncoding.mWriter;
    const Channel608& channel = ioEncoding.mChannel;
    constexpr MiscCode608 kRollUpCodes[3] = {kMisc608_RU2, kMisc608_RU3, kMisc608_RU4};
    Units608 units;
    std::int64_t complete = -1;
    bool screenHoldsText = false;
    for (std::size_t i = 0; i < inCaptions.size(); ++i) {
        const TimedCaption& caption = inCaptions[i];
        if (i > 0 && caption.mStart > inCaptions[i - 1].mEnd) {
            writer.Place(MiscUnit(kMisc608_EDM, channel), std::max(inCaptions[i - 1].mEnd, complete + 1));
            screenHoldsText = false;
        }
        BuildToFit(caption.mStart - writer.GetNextFree() + 1, units, [&](Thrift inThrift, Units608& ioUnits) {
            const bool mode = i == 0 || inThrift == Thrift::kNone;
            if (inRollUpDepth > 0) {
                if (mode) ioUnits.push_back(MiscUnit(kRollUpCodes[inRollUpDepth - 2], channel));
                const std::int32_t baseRow = RollUpBaseRow(caption.mPlacement, inRollUpDepth);
                for (const StyledCells& row : caption.mRows) {
                    ioUnits.push_back(MiscUnit(kMisc608_CR, channel));
                    const std::int32_t width = RowWidth(row.data(), row.data() + row.size());
                    AppendRow(baseRow, PlaceColumn(caption.mPlacement, width), row, inThrift, channel, ioUnits);
                }
            } else {
                if (mode) ioUnits.push_back(MiscUnit(kMisc608_RDC, channel));
                if (screenHoldsText) ioUnits.push_back(MiscUnit(kMisc608_EDM, channel));
                AppendCaptionRows(caption, inThrift, channel, ioUnits);
            }
        });
        const std::int64_t frames = FrameWriter608::FramesOf(units);
        complete = writer.PlaceAll(units, caption.mStart - frames + 1);
        ioEncoding.NoteDelay(complete, caption.mStart);
        screenHoldsText = true;
    }
    if (!inCaptions.empty()) writer.Place(MiscUnit(kMisc608_EDM, channel), std::max(inCaptions.back().mEnd, complete + 1));
}

using Schedule = void (*)(const std::vector<TimedCaption>&, std::int32_t, Encoding&);

struct StyleRow {
    Caption608EncodeOptions::Style mStyle;
    std::int32_t mRollUpDepth;  // 0: not roll-up
    std::int32_t mMaxRows;      // rows of one caption; 0: any (roll-up lines scroll)
    Schedule mSchedule;
};

constexpr StyleRow kStyles[] = {
    {Caption608EncodeOptions::kStyle_PopOn, 0, 4, SchedulePopOn},
    {Caption608EncodeOptions::kStyle_RollUp2, 2, 0, ScheduleTyped},
    {Caption608EncodeOptions::kStyle_RollUp3, 3, 0, ScheduleTyped},
    {Caption608EncodeOptions::kStyle_RollUp4, 4, 0, ScheduleTyped},
    {Caption608EncodeOptions::kStyle_PaintOn, 0, 4, ScheduleTyped},
};

std::int32_t CellCount(const std::vector<StyledCells>& inRows, std::size_t inBegin, std::size_t inEnd) {
    std::int32_t count = 0;
    for (std::size_t i = inBegin; i < inEnd; ++i) count += static_cast<std::int32_t>(inRows[i].size());
    return count;
}

// A caption of more rows than inMaxRows becomes consecutive captions of at
// most that many rows, sharing its frames in proportion to their characters.
void AddCaption(TimedCaption&& inCaption, std::int32_t inMaxRows, std::vector<TimedCaption>& ioCaptions,
                CaptionEncodeReport& ioReport) {
    const std::size_t rows = inCaption.mRows.size();
    const std::size_t limit = inMaxRows > 0 ? static_cast<std::size_t>(inMaxRows) : rows;
    const std::size_t parts = std::min<std::size_t>((rows + limit - 1) / limit,
                                                    static_cast<std::size_t>(inCaption.mEnd - inCaption.mStart));
    if (parts <= 1) {
        if (rows > limit) inCaption.mRows.resize(limit);  // a one-frame cue: its first rows
        ioCaptions.push_back(std::move(inCaption));
        return;
    }
    ++ioReport.mSplitCues;
    const std::size_t perPart = (rows + parts - 1) / parts;
    const std::int32_t total = std::max(1, CellCount(inCaption.mRows, 0, rows));
    const std::int64_t span = inCaption.mEnd - inCaption.mStart;
    std::int64_t start = inCaption.mStart;
    for (std::size_t first = 0; first < rows; first += perPart) {
        const std::size_t last = std::min(rows, first + perPart);
        TimedCaption part;
        part.mPlacement = inCaption.mPlacement;
        part.mRows.assign(inCaption.mRows.begin() + static_cast<std::ptrdiff_t>(first),
                          inCaption.mRows.begin() + static_cast<std::ptrdiff_t>(last));
        part.mStart = start;
        part.mEnd = last == rows ? inCaption.mEnd
                                 : inCaption.mStart + span * CellCount(inCaption.mRows, 0, last) / total;
        part.mEnd = std::max(part.mEnd, part.mStart + 1);
        start = part.mEnd;
        ioCaptions.push_back(std::move(part));
    }
}

std::int64_t FrameOf(const TickTime& inTime, std::int64_t inFrameTicks) {
    const std::int64_t ticks = inTime.GetTicks();
    return (ticks + inFrameTicks / 2) / inFrameTicks;
}

const StyleRow* FindStyle(Caption608EncodeOptions::Style inStyle) {
    for (const StyleRow& row : kStyles) {
        if (row.mStyle == inStyle) return &row;
    }
    return nullptr;
}

// Odd parity in bit 7 of each byte, as line 21 carries it.
std::uint8_t WithParity(std::uint8_t inByte) {
    const std::uint8_t low = inByte & 0x7F;
    return (__builtin_popcount(low) & 1) ? low : static_cast<std::uint8_t>(low | 0x80);
}

}  // namespace

bool Encode608Track(const std::vector<CaptionCue>& inCues, const Caption608EncodeOptions& inOptions, Data& outTrack,
                    CaptionEncodeReport& outReport) {
    outReport = CaptionEncodeReport();
    const StyleRow* style = FindStyle(inOptions.mStyle);
    const DecodeStream stream(inOptions.mStream, DecodeStream::kDecode708Stream_None);
    const std::int64_t frameTicks = TickTime::FrameDuration(inOptions.mFrameRate).GetTicks();
    if (!style) {
        outReport.mError = "no such 608 caption style";
        return false;
    }
    if (inOptions.mStream < DecodeStream::kDecode608Stream_CC1 || inOptions.mStream > DecodeStream::kDecode608Stream_CC4) {
        outReport.mError = "608 captions go to CC1, CC2, CC3 or CC4";
        return false;
    }
    if (inOptions.mFrameRate.IsZero() || frameTicks <= 0) {
        outReport.mError = "no frame rate";
        return false;
    }

    // Cues in time order, each cut short by the one after it.
    std::vector<const CaptionCue*> cues;
    cues.reserve(inCues.size());
    for (const CaptionCue& cue : inCues) cues.push_back(&cue);
    std::stable_sort(cues.begin(), cues.end(),
                     [](const CaptionCue* a, const CaptionCue* b) { return a->mStart < b->mStart; });
    LayoutCounts counts;
    std::vector<TimedCaption> captions;
    captions.reserve(cues.size());
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const CaptionCue& cue = *cues[i];
        TimedCaption caption;
        caption.mStart = FrameOf(cue.mStart, frameTicks);
        caption.mEnd = FrameOf(cue.mEnd, frameTicks);
        if (i + 1 < cues.size()) caption.mEnd = std::min(caption.mEnd, FrameOf(cues[i + 1]->mStart, frameTicks));
        caption.mPlacement = cue.mPlacement;
        WrapCueLines(cue, caption.mRows, counts);
        if (cue.mStart < kromediatypes::kTime_Zero || caption.mEnd <= caption.mStart || caption.mRows.empty()) {
            ++outReport.mSkippedCues;
            continue;
        }
        AddCaption(std::move(caption), style->mMaxRows, captions, outReport);
    }
    outReport.mReplacedCharacters = counts.mReplacedCharacters;
    outReport.mReplacedExamples = counts.mReplacedExamples;
    outReport.mCutWords = counts.mCutWords;

    Encoding encoding{Channel608{stream.Get608Field(), stream.Get608DataChannel()}, FrameWriter608(), outReport};
    style->mSchedule(captions, style->mRollUpDepth, encoding);
    const std::vector<FramePair>& pairs = encoding.mWriter.Finish();

    DataChunkList chunks;
    chunks.reserve(pairs.size());
    BinaryData bytes;
    for (const FramePair& pair : pairs) {
        bytes.assign({WithParity(pair.mFirst), WithParity(pair.mSecond)});
        chunks.push_back(DataChunkPtr(new DataChunk(TickTime::TicksToTime(pair.mFrame * frameTicks), bytes)));
    }
    outTrack = Data();
    outTrack.SetData(Data::kDataFormat_608, chunks);
    return true;
}

}  // namespace krocaptioning
