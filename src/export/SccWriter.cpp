// The Scenarist SCC writer: the 608 pairs of one field, one pair per frame,
// as lines of consecutive frames.
#include "export/ExportFrames.h"

#include "decode608/PairClassification.h"
#include "payload/FrameSpacing.h"
#include "payload/PayloadReaders.h"

#include <krocaptioning/CaptionImport>

#include <functional>
#include <iterator>
#include <map>

namespace krocaptioning {
namespace {

using kromediatypes::TimeDisplay;

constexpr char kSCCHeader[] = "Scenarist_SCC V1.0\n";

// What one frame of the file holds.
struct SccFrame {
    std::uint8_t mPair[2] = {0x80, 0x80};
    bool mNull = true;      // a null pair: written only inside a run
    bool mCopy = false;     // the second copy of a doubled control code
};
using SccFrames = std::map<std::int64_t, SccFrame>;

bool SamePair(const SccFrame& inA, const SccFrame& inB) {
    return inA.mPair[0] == inB.mPair[0] && inA.mPair[1] == inB.mPair[1];
}

// Codes that open a caption (resume caption loading, roll-up 2-4, resume
// direct captioning, text restart, resume text display), in either data
// channel. A run that holds one starts a new line there: readers that take
// a line's pairs as one packet at its timecode then see each caption apart,
// as the file's author wrote it, and the pairs keep their frames.
struct CaptionStartRow {
    std::uint8_t mFirst;   // parity stripped, data channel bit folded away (14 or 1C -> 14)
    std::uint8_t mSecond;
};
constexpr CaptionStartRow kCaptionStarts[] = {
    {0x14, 0x20},  // RCL
    {0x14, 0x25},  // RU2
    {0x14, 0x26},  // RU3
    {0x14, 0x27},  // RU4
    {0x14, 0x29},  // RDC
    {0x14, 0x2A},  // TR
    {0x14, 0x2B},  // RTD
};

bool StartsCaption(const std::uint8_t (&inPair)[2]) {
    const std::uint8_t first = inPair[0] & 0x77;  // 0111 0111: parity and data channel bit dropped
    const std::uint8_t second = inPair[1] & 0x7F;
    for (const CaptionStartRow& row : kCaptionStarts) {
        if (row.mFirst == first && row.mSecond == second) return true;
    }
    return false;
}

// The rates an SCC file has: 29.97 frames per second, drop-frame or not.
bool IsSCCDisplay(TimeDisplay inDisplay) {
    return inDisplay == kromediatypes::kTimeDisplay_30DropTimecode ||
           inDisplay == kromediatypes::kTimeDisplay_30Timecode;
}

// The pairs of one field of a chunk: a 608 track's slot for the field (field
// 1 first, as stored), a 708 track's triplets of the field's cc_type. False
// when the chunk holds no pair of the field at all (a 708 packet of padding).
bool FieldPairs(const Data& inData, const BinaryData& inPayload, std::int32_t inField, BinaryData& outPairs) {
    outPairs.clear();
    if (inData.GetFormat() == Data::kDataFormat_608) {
        const std::size_t at = inField == 2 ? 2 : 0;
        if (inPayload.size() >= at + 2) outPairs.assign(inPayload.begin() + at, inPayload.begin() + at + 2);
        return true;
    }
    return Extract608FieldFromPayload(inPayload, inField, outPairs);
}

std::int64_t CountDataPairs(const BinaryData& inPairs) {
    std::int64_t count = 0;
    for (std::size_t i = 0; i + 1 < inPairs.size(); i += 2) count += IsNullPair(inPairs[i], inPairs[i + 1]) ? 0 : 1;
    return count;
}

// Lays the pairs out on frames. A chunk's pairs start at its own frame; a
// pair that finds its frame taken by an earlier pair goes to the next free
// one, so that the order of pairs is kept (608 carries one pair per frame).
SccFrames PlaceFrames(const Data& inData, const FrameClock& inClock, std::int32_t inField,
                      CaptionExportReport& ioReport, bool inNoteBeforeZero = true) {
    SccFrames frames;
    const std::int32_t otherField = inField == 2 ? 1 : 2;
    std::int64_t lastPairFrame = INT64_MIN;
    TickTime lastPairTime;
    std::uint8_t lastPair[2] = {0, 0};
    BinaryData pairs;
    BinaryData other;
    ForEachExportChunk(inData, ioReport, [&](const TickTime& inTime, const BinaryData& inPayload) {
        const std::int64_t frame = inClock.FrameOf(inTime);
        FieldPairs(inData, inPayload, otherField, other);
        ioReport.mOtherFieldPairs += CountDataPairs(other);
        const bool present = FieldPairs(inData, inPayload, inField, pairs);
        bool placed = false;
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
            if (IsNullPair(pairs[i], pairs[i + 1])) continue;
            // The copy of the pair just placed, sent in the next frame of the
            // track, stays in the next frame of the file, so that it still
            // reads as the redundant copy at a different rate.
            const bool copy = lastPairFrame != INT64_MIN && pairs[i] == lastPair[0] && pairs[i + 1] == lastPair[1] &&
                              FollowsWithinAFrame(lastPairTime, inTime);
            const std::int64_t at = frame > lastPairFrame && !copy ? frame : lastPairFrame + 1;
            if (at != frame) ++ioReport.mMovedPairs;
            SccFrame& slot = frames[at];
            slot.mPair[0] = pairs[i];
            slot.mPair[1] = pairs[i + 1];
            slot.mNull = false;
            lastPairFrame = at;
            lastPairTime = inTime;
            lastPair[0] = pairs[i];
            lastPair[1] = pairs[i + 1];
            placed = true;
        }
        // A chunk with no pair of the field still marks its frame as part of a run.
        if (present && !placed && frame > lastPairFrame) frames.emplace(frame, SccFrame());
    }, inNoteBeforeZero);
    return frames;
}

// A control code followed by a null pair in the next frame goes out twice:
// the track stored the second copy of a doubled code as a null pair. A code
// that already is the second copy of the one before it (a 708 track keeps
// both) gets no third.
void DoubleControlCodes(SccFrames& ioFrames) {
    bool firstOpen = false;  // the frame before holds a first copy still without its second
    for (auto it = ioFrames.begin(); it != ioFrames.end(); ++it) {
        const SccFrame& frame = it->second;
        const bool follows = it != ioFrames.begin() && std::prev(it)->first == it->first - 1;
        const bool isCode = !frame.mNull && !frame.mCopy && IsDoubled608ControlCode(frame.mPair[0], frame.mPair[1]);
        if (!isCode || (follows && firstOpen && SamePair(std::prev(it)->second, frame))) {
            firstOpen = false;
            continue;
        }
        const auto next = std::next(it);
        firstOpen = true;
        if (next == ioFrames.end() || next->first != it->first + 1 || !next->second.mNull) continue;
        next->second = frame;
        next->second.mCopy = true;
    }
}

void AppendPair(std::string& ioText, const SccFrame& inFrame) {
    BinaryData bytes(inFrame.mPair, 2);
    std::u16string hex;
    EncodeHex(bytes, hex);
    ioText += krocore::UTF16to8(hex);
}

void AppendLine(const FrameClock& inClock, SccFrames::const_iterator inFirst, SccFrames::const_iterator inEnd,
                ExportOutput& ioOutput, CaptionExportReport& ioReport) {
    std::string& ioText = ioOutput.Text();
    ioText += '\n';
    ioText += inClock.TimecodeOf(inFirst->first);
    ioText += '\t';
    for (auto frame = inFirst; frame != inEnd; ++frame) {
        if (frame != inFirst) ioText += ' ';
        AppendPair(ioText, frame->second);
    }
    ioText += '\n';
    ++ioReport.mCaptionLines;
    ioOutput.Flush(ioReport);
}

// One line per run of consecutive frames, without the null pairs at its ends.
// The track's last frame is written even when it is null, so that the track
// keeps its length (the last caption ends there), unless inKeepLength is
// false (a slice that more slices follow).
void WriteLines(const SccFrames& inFrames, const FrameClock& inClock, bool inKeepLength, ExportOutput& ioText,
                CaptionExportReport& ioReport) {
    bool lastWritten = false;
    auto it = inFrames.begin();
    while (it != inFrames.end()) {
        auto runEnd = std::next(it);
        while (runEnd != inFrames.end() && runEnd->first == std::prev(runEnd)->first + 1) ++runEnd;
        auto first = it;
        while (first != runEnd && first->second.mNull) ++first;
        auto last = runEnd;
        while (last != first && std::prev(last)->second.mNull) --last;
        // Lines of the run: a new one at each code that opens a caption
        // (its first copy), without the null pairs before it.
        auto lineStart = first;
        for (auto frame = first; frame != last; ++frame) {
            if (frame == lineStart || frame->second.mCopy || !StartsCaption(frame->second.mPair)) continue;
            if (SamePair(std::prev(frame)->second, frame->second)) continue;
            auto lineEnd = frame;
            while (lineEnd != lineStart && std::prev(lineEnd)->second.mNull) --lineEnd;
            AppendLine(inClock, lineStart, lineEnd, ioText, ioReport);
            lineStart = frame;
        }
        if (lineStart != last) {
            AppendLine(inClock, lineStart, last, ioText, ioReport);
            lastWritten = last == inFrames.end();
        }
        it = runEnd;
    }
    if (inKeepLength && !inFrames.empty() && !lastWritten) {
        AppendLine(inClock, std::prev(inFrames.end()), inFrames.end(), ioText, ioReport);
    }
}

// Why no track can go into an SCC file with these options; empty when one can.
const char* SCCOptionsRefusal(const CaptionExportOptions& inOptions) {
    if (!IsSCCDisplay(inOptions.mTimeDisplay)) return "SCC timecode is 29.97 frames per second: 30DF or 30";
    if (inOptions.mSCCField != 1 && inOptions.mSCCField != 2) return "the 608 field must be 1 or 2";
    return "";
}

// Why this track's format cannot go into an SCC file; empty when it can.
const char* SCCFormatRefusal(const Data& inData) {
    if (inData.GetFormat() == Data::kDataFormat_708) {
        if (inData.Get708Flavor() == Data::kDataFormat708Flavor_708Only) {
            return "the track holds 708 caption data only; SCC carries 608 pairs";
        }
    } else if (inData.GetFormat() != Data::kDataFormat_608) {
        return "the track has no data format (neither 608 nor 708)";
    }
    return "";
}

FrameClock SCCClock(const CaptionExportOptions& inOptions) {
    return FrameClock(kromediatypes::GetFrameRateForTimeDisplay(inOptions.mTimeDisplay, kromediatypes::kFrameRate_Zero),
                      inOptions.mTimeDisplay);
}

bool CarriesBoth(const Data& inData) {
    return inData.GetFormat() == Data::kDataFormat_708 && inData.Get708Flavor() == Data::kDataFormat708Flavor_Both;
}

bool FailNoCaptions(const CaptionExportOptions& inOptions, CaptionExportReport& ioReport) {
    const std::string field = inOptions.mSCCField == 1 ? "field 1 (CC1/CC2)" : "field 2 (CC3/CC4)";
    const std::string other = inOptions.mSCCField == 1 ? "field 2" : "field 1";
    return Fail(ioReport, "the track holds no 608 captions in " + field + " for an SCC file" +
                              (ioReport.mOtherFieldPairs != 0
                                   ? "; " + other + " holds 608 pairs: " + std::to_string(ioReport.mOtherFieldPairs)
                                   : std::string()));
}

void AddSCCNotes(const CaptionExportOptions& inOptions, std::int64_t in708Chunks, CaptionExportReport& ioReport) {
    NoteCount(ioReport, ioReport.mOtherFieldPairs,
              inOptions.mSCCField == 1 ? " field-2 pairs (CC3/CC4) left out: SCC carries one field"
                                       : " field-1 pairs (CC1/CC2) left out: SCC carries one field");
    NoteCount(ioReport, ioReport.mMovedPairs, " pairs moved to a later frame: SCC carries one pair per frame");
    NoteCount(ioReport, in708Chunks, " chunks of 708 caption data left out: SCC carries 608 pairs");
    NoteImportLosses(inOptions, ioReport);
}

// The chunks that carry 708 caption data (caption channel packet triplets).
std::int64_t Count708Chunks(const Data& inData) {
    std::int64_t count = 0;
    BinaryData payload;
    for (const ChunkView chunk : inData.GetChunks()) {
        bool has708 = false;
        bool has608 = false;
        bool wide = false;
        payload.assign(chunk.begin(), chunk.end());
        Analyze708Payload(payload, has708, has608, wide);
        count += has708 ? 1 : 0;
    }
    return count;
}

// Non-null pairs of the frames, which the written field carries.
std::int64_t CountFramePairs(const SccFrames& inFrames) {
    std::int64_t count = 0;
    for (const auto& frame : inFrames) count += frame.second.mNull ? 0 : 1;
    return count;
}

}  // namespace

bool WriteSCC(const Data& inData, const CaptionExportOptions& inOptions, ExportOutput& ioOutput,
              CaptionExportReport& outReport) {
    outReport = CaptionExportReport();
    if (*SCCOptionsRefusal(inOptions) != 0) return FailOptions(outReport, SCCOptionsRefusal(inOptions));
    if (*SCCFormatRefusal(inData) != 0) return Fail(outReport, SCCFormatRefusal(inData));

    const FrameClock clock = SCCClock(inOptions);
    SccFrames frames = PlaceFrames(inData, clock, inOptions.mSCCField, outReport);
    if (CountFramePairs(frames) == 0) return FailNoCaptions(inOptions, outReport);
    const auto pastEnd = frames.lower_bound(clock.EndFrame());
    if (pastEnd != frames.end()) return clock.FailPastEnd(pastEnd->first, outReport);
    DoubleControlCodes(frames);
    ioOutput.Text() += kSCCHeader;
    WriteLines(frames, clock, true, ioOutput, outReport);
    if (!ioOutput.Flush(outReport)) return false;
    AddSCCNotes(inOptions, CarriesBoth(inData) ? Count708Chunks(inData) : 0, outReport);
    return true;
}

bool WriteSCCText(const Data& inData, const CaptionExportOptions& inOptions, std::string& outText,
                  CaptionExportReport& outReport) {
    outText.clear();
    ExportOutput output(outText);
    if (WriteSCC(inData, inOptions, output, outReport)) return true;
    outText.clear();
    return false;
}

bool WriteSCCTextInSlices(const std::function<bool(Data&)>& inNextSlice, const CaptionExportOptions& inOptions,
                          std::string& outText, CaptionExportReport& outReport) {
    outText.clear();
    outReport = CaptionExportReport();
    if (*SCCOptionsRefusal(inOptions) != 0) return FailOptions(outReport, SCCOptionsRefusal(inOptions));
    DataPtr slice(new Data);
    bool have = inNextSlice(*slice);
    if (have && *SCCFormatRefusal(*slice) != 0) return Fail(outReport, SCCFormatRefusal(*slice));
    const FrameClock clock = SCCClock(inOptions);
    ExportOutput output(outText);
    output.Text() += kSCCHeader;
    std::int64_t pairs = 0;
    std::int64_t chunks708 = 0;
    while (have) {
        // The next slice is read first: only the last keeps the track's length.
        DataPtr next(new Data);
        const bool more = inNextSlice(*next);
        // Chunks before zero are counted over every slice and noted once.
        SccFrames frames = PlaceFrames(*slice, clock, inOptions.mSCCField, outReport, false);
        pairs += CountFramePairs(frames);
        const auto pastEnd = frames.lower_bound(clock.EndFrame());
        if (pastEnd != frames.end()) {
            outText.clear();
            return clock.FailPastEnd(pastEnd->first, outReport);
        }
        DoubleControlCodes(frames);
        WriteLines(frames, clock, !more, output, outReport);
        if (CarriesBoth(*slice)) chunks708 += Count708Chunks(*slice);
        slice = next;
        have = more;
    }
    if (pairs == 0) {
        outText.clear();
        return FailNoCaptions(inOptions, outReport);
    }
    NoteCount(outReport, outReport.mChunksBeforeZero, " chunks before time zero left out (a timecode cannot be negative)");
    AddSCCNotes(inOptions, chunks708, outReport);
    return true;
}

}  // namespace krocaptioning
