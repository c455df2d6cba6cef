// Cues to a 708 caption service. Each caption has a window where its
// placement puts its lines on the caption grid; windows 0 and 1 take turns,
// so that a caption is loaded hidden while the one before it is shown and
// goes on screen with one code on its start frame.
#include "encode/Grid708.h"
#include "encode/Layout608.h"
#include "encode/ScreenWriter708.h"
#include "encode/ServiceTrack708.h"

#include <krocaptioning/CaptionEncode>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <functional>

namespace krocaptioning {
namespace {

constexpr std::int32_t kCaptionWindows = 2;

// The 708 colour bytes (00 rr gg bb, solid) of the cue colours, in their order.
constexpr std::uint8_t kCueColors[] = {
    0x3F,  // white
    0x0C,  // green
    0x03,  // blue
    0x0F,  // cyan
    0x30,  // red
    0x3C,  // yellow
    0x33,  // magenta
    0x00,  // black
};

// A character of a cue and its span's style, held apart from the cues.
struct CueCell {
    char16_t mUnit = u' ';
    std::uint8_t mColor = kCaptionCueColor_White;
    bool mItalic = false;
    bool mUnderline = false;
};
using CueCells = std::vector<CueCell>;

struct LaidCaption {
    std::int64_t mStart = 0;  // frames
    std::int64_t mEnd = 0;
    std::int32_t mTop = 0;    // grid row and column of the window
    std::int32_t mLeft = 0;
    std::int32_t mColumns = 1;
    std::vector<std::int32_t> mColumnOf;  // each row's first column in the window
    std::vector<CueCells> mRows;
};

bool IsSurrogate(char16_t inUnit) { return inUnit >= 0xD800 && inUnit <= 0xDFFF; }

// The line's characters as cells 708 can show: a character no code set
// holds becomes the one its look-alike code shows.
CueCells LineCells(const CaptionCueLine& inLine, CaptionEncodeReport& ioReport) {
    CueCells cells;
    for (const CaptionCueSpan& span : inLine) {
        const std::u16string& text = span.mText;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char16_t unit = text[i] == u'\t' ? u' ' : text[i];
            Code708 code;
            const bool pair = IsSurrogate(unit) && unit < 0xDC00 && i + 1 < text.size() && IsSurrogate(text[i + 1]);
            if (IsSurrogate(unit) || !Encode708Character(unit, code)) {
                ++ioReport.mReplacedCharacters;
                if (ioReport.mReplacedExamples.find(unit) == std::u16string::npos &&
                    ioReport.mReplacedExamples.size() < 32) {
                    ioReport.mReplacedExamples += unit;
                }
                if (pair) ++i;
                unit = IsSurrogate(unit) ? u' ' : Get708ShownCharacter(code);
            }
            const std::int32_t color = span.mColor;
            cells.push_back(CueCell{unit, static_cast<std::uint8_t>(color >= 0 && color <= 7 ? color : 0), span.mItalic,
                                    span.mUnderline});
        }
    }
    return cells;
}

// The line cut into rows of at most 32 cells at spaces (a word longer than a
// row is cut), without spaces at the ends of rows.
void WrapLine(const CueCells& inCells, std::vector<CueCells>& ioRows, CaptionEncodeReport& ioReport) {
    std::size_t begin = 0;
    bool cutWord = false;
    for (;;) {
        while (begin < inCells.size() && inCells[begin].mUnit == u' ') ++begin;
        if (begin >= inCells.size()) return;
        std::size_t end = begin;
        for (std::size_t at = begin + 1; at <= inCells.size() && at - begin <= kGridColumns; ++at) {
            if (at == inCells.size() || inCells[at].mUnit == u' ') end = at;
        }
        const bool cut = end == begin;
        if (cut) end = std::min(inCells.size(), begin + kGridColumns);
        if (cut && !cutWord) ++ioReport.mCutWords;
        cutWord = cut;
        std::size_t last = end;
        while (last > begin && inCells[last - 1].mUnit == u' ') --last;
        ioRows.emplace_back(inCells.begin() + static_cast<std::ptrdiff_t>(begin),
                            inCells.begin() + static_cast<std::ptrdiff_t>(last));
        begin = end;
    }
}

std::int64_t FrameOf(const TickTime& inTime, std::int64_t inFrameTicks) {
    return (inTime.GetTicks() + inFrameTicks / 2) / inFrameTicks;
}

std::int32_t CellCount(const std::vector<CueCells>& inRows, std::size_t inEnd) {
    std::int32_t count = 0;
    for (std::size_t row = 0; row < inEnd; ++row) count += static_cast<std::int32_t>(inRows[row].size());
    return count;
}

// Rows and columns of a caption's window as its placement puts them.
void Place(const CaptionCuePlacement& inPlacement, LaidCaption& ioCaption) {
    const std::int32_t count = static_cast<std::int32_t>(ioCaption.mRows.size());
    // The placement rule of the 608 layout, on the same grid (its rows count from 1).
    ioCaption.mTop = RollUpBaseRow(inPlacement, count) - count;
    std::int32_t left = kGridColumns;
    std::int32_t right = 0;
    std::vector<std::int32_t> columns;
    for (const CueCells& row : ioCaption.mRows) {
        const std::int32_t width = static_cast<std::int32_t>(row.size());
        const std::int32_t column = PlaceColumn(inPlacement, width);
        columns.push_back(column);
        left = std::min(left, column);
        right = std::max(right, column + width);
    }
    ioCaption.mLeft = left;
    ioCaption.mColumns = std::max(1, right - left);
    ioCaption.mColumnOf.clear();
    for (const std::int32_t column : columns) ioCaption.mColumnOf.push_back(column - left);
}

// A caption of more rows than a window holds becomes consecutive captions,
// sharing its frames in proportion to their characters.
void AddCaption(LaidCaption&& inCaption, const CaptionCuePlacement& inPlacement, std::vector<LaidCaption>& ioCaptions,
                CaptionEncodeReport& ioReport) {
    const std::size_t rows = inCaption.mRows.size();
    const std::size_t parts = std::min<std::size_t>((rows + kGridRows - 1) / kGridRows,
                                                    static_cast<std::size_t>(inCaption.mEnd - inCaption.mStart));
    if (parts <= 1) {
        if (rows > static_cast<std::size_t>(kGridRows)) inCaption.mRows.resize(kGridRows);
        Place(inPlacement, inCaption);
        ioCaptions.push_back(std::move(inCaption));
        return;
    }
    ++ioReport.mSplitCues;
    const std::size_t perPart = (rows + parts - 1) / parts;
    const std::int32_t total = std::max(1, CellCount(inCaption.mRows, rows));
    const std::int64_t span = inCaption.mEnd - inCaption.mStart;
    std::int64_t start = inCaption.mStart;
    for (std::size_t first = 0; first < rows; first += perPart) {
        const std::size_t last = std::min(rows, first + perPart);
        LaidCaption part;
        part.mRows.assign(inCaption.mRows.begin() + static_cast<std::ptrdiff_t>(first),
                          inCaption.mRows.begin() + static_cast<std::ptrdiff_t>(last));
        part.mStart = start;
        part.mEnd = last == rows ? inCaption.mEnd : inCaption.mStart + span * CellCount(inCaption.mRows, last) / total;
        part.mEnd = std::max(part.mEnd, part.mStart + 1);
        start = part.mEnd;
        Place(inPlacement, part);
        ioCaptions.push_back(std::move(part));
    }
}

void LayOut(const std::vector<CaptionCue>& inCues, std::int64_t inFrameTicks, std::vector<LaidCaption>& outCaptions,
            CaptionEncodeReport& ioReport) {
    std::vector<const CaptionCue*> cues;
    cues.reserve(inCues.size());
    for (const CaptionCue& cue : inCues) cues.push_back(&cue);
    std::stable_sort(cues.begin(), cues.end(),
                     [](const CaptionCue* inA, const CaptionCue* inB) { return inA->mStart < inB->mStart; });
    outCaptions.reserve(cues.size());
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const CaptionCue& cue = *cues[i];
        LaidCaption caption;
        caption.mStart = FrameOf(cue.mStart, inFrameTicks);
        caption.mEnd = FrameOf(cue.mEnd, inFrameTicks);
        if (i + 1 < cues.size()) caption.mEnd = std::min(caption.mEnd, FrameOf(cues[i + 1]->mStart, inFrameTicks));
        for (const CaptionCueLine& line : cue.mLines) WrapLine(LineCells(line, ioReport), caption.mRows, ioReport);
        if (cue.mStart < kromediatypes::kTime_Zero || caption.mEnd <= caption.mStart || caption.mRows.empty()) {
            ++ioReport.mSkippedCues;
            continue;
        }
        AddCaption(std::move(caption), cue.mPlacement, outCaptions, ioReport);
    }
}

TextAttributes CellAttributes(const CueCell& inCell) {
    TextAttributes attributes;
    attributes.SetForegroundColor(CaptionColor(kCueColors[inCell.mColor]));
    attributes.SetBackgroundColor(CaptionColor(0x00));  // solid black, as the default pen style has it
    attributes.SetItalic(inCell.mItalic);
    attributes.SetUnderlined(inCell.mUnderline);
    return attributes;
}

// A window of its own for captions' cells, which the screen writer copies.
CaptioningModelWindowPtr MakeCaptionWindow() {
    CaptioningModelPtr scratch(new CaptioningModel());
    scratch->DefineWindow(0);
    return scratch->GetWindow(0);
}

// The caption's cells in ioWindow (rows and columns from its upper-left
// corner), in place of the cells it held: its rows and cells are reused, so
// that a day of captions does not make and free each cell anew.
void FillCaptionWindow(const LaidCaption& inCaption, CaptioningModelWindow& ioWindow) {
    for (std::int32_t rowID = 0; rowID < kRowSlots; ++rowID) {
        if (const CaptioningModelRowPtr row = ioWindow.GetRow(rowID)) row->DeleteAllCells();
    }
    for (std::size_t row = 0; row < inCaption.mRows.size(); ++row) {
        const std::int32_t rowID = static_cast<std::int32_t>(row);
        if (!ioWindow.PeekRow(rowID)) ioWindow.CreateRow(rowID);
        const CaptioningModelRowPtr cells = ioWindow.GetRow(rowID);
        std::int32_t column = inCaption.mColumnOf[row];
        for (const CueCell& cell : inCaption.mRows[row]) {
            cells->CreateCell(column);
            cells->GetCell(column)->SetCharacter(cell.mUnit, CellAttributes(cell));
            ++column;
        }
    }
}

TargetWindow708 CaptionTarget(const LaidCaption& inCaption, const CaptioningModelWindow& inWindow, bool inVisible) {
    TargetWindow708 target;
    target.mSource = &inWindow;
    target.mTop = inCaption.mTop;
    target.mLeft = inCaption.mLeft;
    target.mRows = static_cast<std::int32_t>(inCaption.mRows.size());
    target.mColumns = inCaption.mColumns;
    target.mVisible = inVisible;
    return target;
}

}  // namespace

// The encoding between slices: the captions, where the frames stand, the
// windows and the service's queue.
struct Sliced708Encoding::State {
    std::function<bool(Data&)> mNext608;
    CaptionEncodeReport mReport;
    bool mStarted = false;
    bool mDone = false;
    ServiceTrack708 mService;
    // The bytes of the 608 chunk of the frame being written.
    BinaryData mFrame608;
    std::int64_t mFrameTicks = 1;
    std::vector<LaidCaption> mCaptions;
    ScreenWriter708 mWriter;
    Codes708 mCodes;
    CaptioningModelWindowPtr mWindows[kCaptionWindows];
    std::size_t mWindowCaption[kCaptionWindows] = {0, 0};
    std::size_t mLoaded = 0;  // captions whose load frame has come
    std::int64_t mFrame = 0;  // the next frame to look at

    // Caption i is loaded once caption i - 1 is on screen (its window held
    // caption i - 2, which has ended by then), the first at frame 0.
    std::int64_t LoadFrame(std::size_t inIndex) const { return inIndex == 0 ? 0 : mCaptions[inIndex - 1].mStart; }

    void Update(std::int64_t inFrame, bool inLoad, const TickTime& inTime);
    // Encodes the frames up to the last chunk of in608 (every frame left
    // when inLast), the chunks' pairs beside the codes.
    void Run(const Data* in608, bool inLast);
};

void Sliced708Encoding::State::Update(std::int64_t inFrame, bool inLoad, const TickTime& inTime) {
    if (inLoad) {
        while (mLoaded < mCaptions.size() && LoadFrame(mLoaded) <= inFrame) ++mLoaded;
    }
    TargetScreen708 target;
    bool seen = false;
    for (std::size_t i = mLoaded >= 2 ? mLoaded - 2 : 0; i < mLoaded; ++i) {
        const LaidCaption& caption = mCaptions[i];
        if (caption.mStart == inFrame || caption.mEnd == inFrame) seen = true;
        if (inFrame >= caption.mEnd) continue;
        const std::size_t id = i % kCaptionWindows;
        if (!mWindows[id] || mWindowCaption[id] != i) {
            if (!mWindows[id]) mWindows[id] = MakeCaptionWindow();
            FillCaptionWindow(caption, *mWindows[id]);
            mWindowCaption[id] = i;
        }
        target[id] = CaptionTarget(caption, *mWindows[id], inFrame >= caption.mStart);
    }
    mCodes.clear();
    mWriter.Update(target, mCodes);
    mService.Queue(mCodes, inTime, !inLoad && seen);
}

void Sliced708Encoding::State::Run(const Data* in608, bool inLast) {
    const TrackChunks* pairs = in608 && in608->GetFormat() == Data::kDataFormat_608 ? &in608->GetChunks() : nullptr;
    // Once 608 pairs go beside the service, its frames between them carry null pairs.
    if (pairs && !pairs->empty()) mService.SetNullPairsBetween(true);
    TrackChunks::const_iterator chunk;
    std::int64_t limit = inLast ? INT64_MAX : INT64_MIN;
    if (pairs) {
        chunk = pairs->begin();
        if (!pairs->empty() && !inLast) limit = FrameOf((--pairs->end()).Time() - in608->GetTimeOffset(), mFrameTicks);
    }
    const auto chunkFrame = [&]() { return FrameOf(chunk.Time() - in608->GetTimeOffset(), mFrameTicks); };
    for (;;) {
        // The next frame where the screen changes or a 608 pair is sent.
        std::int64_t event = INT64_MAX;
        if (mLoaded < mCaptions.size()) event = std::min(event, LoadFrame(mLoaded));
        for (std::size_t i = mLoaded >= 2 ? mLoaded - 2 : 0; i < mLoaded; ++i) {
            if (mCaptions[i].mStart >= mFrame) event = std::min(event, mCaptions[i].mStart);
            if (mCaptions[i].mEnd >= mFrame) event = std::min(event, mCaptions[i].mEnd);
        }
        const bool hasChunk = pairs && chunk != pairs->end();
        const std::int64_t next = std::max(mFrame, hasChunk ? std::min(event, chunkFrame()) : event);
        if (next == INT64_MAX || next > limit) break;
        mFrame = next;
        const TickTime time = TickTime::TicksToTime(mFrame * mFrameTicks);
        mService.DrainBefore(time);
        if (event <= mFrame) {
            // What a viewer sees changes first and is timed; the caption
            // loaded off screen for later follows it.
            bool seen = false;
            for (std::size_t i = mLoaded >= 2 ? mLoaded - 2 : 0; i < mLoaded; ++i) {
                seen = seen || mCaptions[i].mStart == mFrame || mCaptions[i].mEnd == mFrame;
            }
            if (seen) Update(mFrame, false, time);
            if (mLoaded < mCaptions.size() && LoadFrame(mLoaded) <= mFrame) Update(mFrame, true, time);
        }
        bool has608 = false;
        while (hasChunk && chunk != pairs->end() && chunkFrame() <= mFrame) {
            mFrame608.assign(chunk->begin(), chunk->end());
            has608 = true;
            ++chunk;
        }
        mService.AddFrame(time, has608 ? &mFrame608 : nullptr);
        ++mFrame;
    }
    if (inLast) mService.DrainAll();
}

Sliced708Encoding::Sliced708Encoding(const std::vector<CaptionCue>& inCues, const Caption708EncodeOptions& inOptions,
                                     const std::function<bool(Data&)>& inNext608Slice)
    : mState(new State) {
    mState->mNext608 = inNext608Slice;
    if (!mState->mService.Start(inOptions, mState->mReport)) {
        mState->mDone = true;
        return;
    }
    mState->mFrameTicks = mState->mService.GetFrameDuration().GetTicks();
    LayOut(inCues, mState->mFrameTicks, mState->mCaptions, mState->mReport);
}

Sliced708Encoding::~Sliced708Encoding() { delete mState; }

const CaptionEncodeReport& Sliced708Encoding::GetReport() const { return mState->mReport; }

bool Sliced708Encoding::HasNextSlice() const { return !mState->mDone; }

bool Sliced708Encoding::NextSlice(Data& outData) {
    State& state = *mState;
    if (state.mDone) return false;
    DataPtr pairs(new Data);
    const bool more = state.mNext608 && state.mNext608(*pairs);
    state.Run(more ? pairs.get() : nullptr, !more);
    outData = Data();
    state.mService.TakeFrames(outData);
    if (outData.GetFormat() != Data::kDataFormat_708) outData.SetData(Data::kDataFormat_708, DataChunkList());
    outData.SetTimeOffset(TickTime());
    if (!more) {
        state.mDone = true;
        state.mService.AddDelays(state.mReport);
    }
    return true;
}

bool Encode708Track(const std::vector<CaptionCue>& inCues, const Data& in608Pairs,
                    const Caption708EncodeOptions& inOptions, Data& outTrack, CaptionEncodeReport& outReport) {
    bool given = false;
    Sliced708Encoding encoding(inCues, inOptions, [&](Data& outSlice) {
        if (given) return false;
        given = true;
        outSlice = in608Pairs;
        outSlice.SetTimeOffset(in608Pairs.GetTimeOffset());
        return true;
    });
    if (!encoding.GetReport().mError.empty()) {
        outReport = encoding.GetReport();
        return false;
    }
    DataChunkList chunks;
    Data slice;
    while (encoding.NextSlice(slice)) slice.GetData(chunks);
    outTrack = Data();
    outTrack.SetData(Data::kDataFormat_708, chunks);
    outReport = encoding.GetReport();
    return true;
}

}  // namespace krocaptioning
