// Cues to 608 pairs: the cues laid out as captions, their codes placed on
// frames by the style's schedule.
#include "encode/Encode608Pairs.h"
#include "encode/FrameWriter608.h"
#include "encode/Layout608.h"

#include <krocaptioning/CaptionEncode>

#include <algorithm>
#include <cmath>
#include <deque>

namespace krocaptioning {
namespace {

// A caption to show: its rows and the frames it is shown in, [mStart, mEnd).
struct TimedCaption {
    std::int64_t mStart = 0;
    std::int64_t mEnd = 0;
    std::vector<StyledCells> mRows;
    CaptionCuePlacement mPlacement;
};

// The captions of the cues in time order, laid out one cue at a time.
class CaptionSource {
public:
    CaptionSource(const std::vector<const CaptionCue*>& inCues, std::int64_t inFrameTicks, std::int32_t inMaxRows,
                  CaptionEncodeReport& ioReport, LayoutCounts& ioCounts)
        : mCues(inCues), mFrameTicks(inFrameTicks), mMaxRows(inMaxRows), mReport(ioReport), mCounts(ioCounts) {}
    // The next caption; false after the last.
    bool Next(TimedCaption& outCaption);

private:
    const std::vector<const CaptionCue*>& mCues;
    std::int64_t mFrameTicks;
    std::int32_t mMaxRows;
    CaptionEncodeReport& mReport;
    LayoutCounts& mCounts;
    std::size_t mNextCue = 0;
    std::deque<TimedCaption> mPending;  // the parts of a cue cut into several captions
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
void SchedulePopOn(CaptionSource& ioCaptions, std::int32_t, Encoding& ioEncoding) {
    FrameWriter608& writer = ioEncoding.mWriter;
    const Channel608& channel = ioEncoding.mChannel;
    Units608 units;
    std::int64_t shownAt = -1;  // end of caption frame of the caption before
    std::int64_t previousEnd = 0;
    // Whether the memory that end of caption hides next was erased while it
    // was shown: then the caption after it loads into empty memory.
    bool shownWasErased = false;
    TimedCaption caption;
    std::size_t i = 0;
    for (; ioCaptions.Next(caption); ++i) {
        const bool hiddenIsEmpty = i == 1 || (i > 1 && shownWasErased);
        std::int64_t reserved = 0;
        shownWasErased = false;
        if (i > 0) {
            const std::int64_t erase = std::max(previousEnd, shownAt + 2);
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
        previousEnd = caption.mEnd;
    }
    if (i > 0) writer.Place(MiscUnit(kMisc608_EDM, channel), std::max(previousEnd, shownAt + 2));
}

// Roll-up and paint-on: each caption's codes end on its start frame (later
// when the frames before are taken), so that its lines are complete then;
// the screen is erased at a caption's end unless the next starts there.
void ScheduleTyped(CaptionSource& ioCaptions, std::int32_t inRollUpDepth, Encoding& ioEncoding) {
    FrameWriter608& writer = ioEncoding.mWriter;
    const Channel608& channel = ioEncoding.mChannel;
    constexpr MiscCode608 kRollUpCodes[3] = {kMisc608_RU2, kMisc608_RU3, kMisc608_RU4};
    Units608 units;
    std::int64_t complete = -1;
    std::int64_t previousEnd = 0;
    bool screenHoldsText = false;
    TimedCaption caption;
    std::size_t i = 0;
    for (; ioCaptions.Next(caption); ++i) {
        if (i > 0 && caption.mStart > previousEnd) {
            writer.Place(MiscUnit(kMisc608_EDM, channel), std::max(previousEnd, complete + 1));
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
        previousEnd = caption.mEnd;
    }
    if (i > 0) writer.Place(MiscUnit(kMisc608_EDM, channel), std::max(previousEnd, complete + 1));
}

using Schedule = void (*)(CaptionSource&, std::int32_t, Encoding&);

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
void AddCaption(TimedCaption&& inCaption, std::int32_t inMaxRows, std::deque<TimedCaption>& ioCaptions,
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

bool CaptionSource::Next(TimedCaption& outCaption) {
    while (mPending.empty() && mNextCue < mCues.size()) {
        const std::size_t i = mNextCue++;
        const CaptionCue& cue = *mCues[i];
        TimedCaption caption;
        caption.mStart = FrameOf(cue.mStart, mFrameTicks);
        caption.mEnd = FrameOf(cue.mEnd, mFrameTicks);
        if (i + 1 < mCues.size()) caption.mEnd = std::min(caption.mEnd, FrameOf(mCues[i + 1]->mStart, mFrameTicks));
        caption.mPlacement = cue.mPlacement;
        WrapCueLines(cue, caption.mRows, mCounts);
        if (cue.mStart < kromediatypes::kTime_Zero || caption.mEnd <= caption.mStart || caption.mRows.empty()) {
            ++mReport.mSkippedCues;
            continue;
        }
        AddCaption(std::move(caption), mMaxRows, mPending, mReport);
    }
    if (mPending.empty()) return false;
    outCaption = std::move(mPending.front());
    mPending.pop_front();
    return true;
}

}  // namespace

bool Encode608Pairs(const std::vector<CaptionCue>& inCues, const Caption608EncodeOptions& inOptions,
                    std::vector<FramePair>& outPairs, std::int64_t& outFrameTicks, CaptionEncodeReport& outReport) {
    outReport = CaptionEncodeReport();
    outPairs.clear();
    const StyleRow* style = FindStyle(inOptions.mStyle);
    const DecodeStream stream(inOptions.mStream, DecodeStream::kDecode708Stream_None);
    const std::int64_t frameTicks = TickTime::FrameDuration(inOptions.mFrameRate).GetTicks();
    outFrameTicks = frameTicks;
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
    CaptionSource captions(cues, frameTicks, style->mMaxRows, outReport, counts);
    Encoding encoding{Channel608{stream.Get608Field(), stream.Get608DataChannel()}, FrameWriter608(), outReport};
    style->mSchedule(captions, style->mRollUpDepth, encoding);
    outReport.mReplacedCharacters = counts.mReplacedCharacters;
    outReport.mReplacedExamples = counts.mReplacedExamples;
    outReport.mCutWords = counts.mCutWords;
    outPairs.swap(encoding.mWriter.Finish());
    for (FramePair& pair : outPairs) {
        pair.mFirst = WithParity(pair.mFirst);
        pair.mSecond = WithParity(pair.mSecond);
    }
    return true;
}

}  // namespace krocaptioning
