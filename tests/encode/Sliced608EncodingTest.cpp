// The encoding in slices: the slices hold the whole track's chunks, cut only
// between runs of frames, and written one after another they make the SCC
// text of the whole track.
#include <krocaptioning/Captioning>

#include "support/Tracks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krocaptioning {
namespace {

// Encodes made-up cues twice, as one track by Encode608Track and piece by piece by
// Sliced608Encoding, and checks that both give the same chunks and the same SCC text. Cue i runs
// from frame 60 + 90i to frame 120 + 90i at 900900 ticks a frame, which leaves 30 frames between
// captions. Reading uses a Sliced608Encoding up: NextSlice fills the caller's Data and returns
// false at the end, so each pass needs its own object. WriteSCCTextInSlices pulls slices through a
// callback with that same contract.
std::vector<CaptionCue> ManyCues(int inCount) {
    std::vector<CaptionCue> cues;
    for (int i = 0; i < inCount; ++i) {
        CaptionCue cue;
        // The 90LL makes the product 64 bits wide: cue 59 starts at frame 5370, which is
        // 4837833000 ticks and beyond a 32-bit int.
        cue.mStart = TickTime::TicksToTime((60 + 90LL * i) * 900900);
        cue.mEnd = TickTime::TicksToTime((120 + 90LL * i) * 900900);
        CaptionCueSpan span;
        // Together with the italics of even cues, all four mixes of accented or plain and italic
        // or upright text come up in cues 0 to 3.
        span.mText = krocore::UTF8to16("Cue " + std::to_string(i) + (i % 3 == 0 ? " \xC3\xA0 la carte" : ""));
        span.mItalic = i % 2 == 0;
        cue.mLines.push_back(CaptionCueLine{span});
        cues.push_back(cue);
    }
    return cues;
}

// "ticks=bytes;" for every chunk.
std::string ChunkText(const Data& inTrack) {
    std::string text;
    for (const auto& entry : kro_test::ChunkBytesOf(inTrack)) {
        text += std::to_string(entry.first.GetTicks()) + "=";
        // to_string gives the byte as a decimal number: bytes 0x94 0x20 at tick 900900 become
        // "900900=148,32,;".
        for (const std::uint8_t byte : entry.second) text += std::to_string(byte) + ",";
        text += ";";
    }
    return text;
}

TEST(Sliced608EncodingTest, SlicesMakeTheWholeTrackAndItsSCCText) {
    const std::vector<CaptionCue> cues = ManyCues(60);
    for (const auto stream : {DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode608Stream_CC3}) {
        for (const auto style : {Caption608EncodeOptions::kStyle_PopOn, Caption608EncodeOptions::kStyle_RollUp2}) {
            SCOPED_TRACE(std::to_string(stream) + " style " + std::to_string(style));
            Caption608EncodeOptions options;
            options.mStream = stream;
            options.mStyle = style;
            Data whole;
            CaptionEncodeReport report;
            ASSERT_TRUE(Encode608Track(cues, options, whole, report));

            Sliced608Encoding sliced(cues, options, 50);
            // Read before the first NextSlice, so the count of delayed captions must be complete
            // once the object is constructed.
            EXPECT_EQ(sliced.GetReport().mDelayedCaptions, report.mDelayedCaptions);
            std::string chunks;
            int slices = 0;
            for (Data slice; sliced.NextSlice(slice); ++slices) {
                ASSERT_GT(slice.GetChunkCount(), 0u);
                chunks += ChunkText(slice);
            }
            // An encoding that handed everything over in one slice would pass the comparison below
            // without a single cut.
            EXPECT_GT(slices, 10);
            EXPECT_FALSE(sliced.HasNextSlice());
            EXPECT_EQ(chunks, ChunkText(whole));

            CaptionExportOptions exportOptions;
            exportOptions.mSCCField = stream == DecodeStream::kDecode608Stream_CC3 ? 2 : 1;
            std::string wholeText;
            std::string slicedText;
            CaptionExportReport exportReport;
            ASSERT_TRUE(WriteSCCText(whole, exportOptions, wholeText, exportReport));
            // The first object is drained by now, so the text needs a fresh one with the same cues
            // and options.
            Sliced608Encoding again(cues, options, 50);
            ASSERT_TRUE(WriteSCCTextInSlices([&](Data& outSlice) { return again.NextSlice(outSlice); }, exportOptions,
                                             slicedText, exportReport));
            EXPECT_EQ(slicedText, wholeText);
            EXPECT_GT(exportReport.mCaptionLines, 60);
        }
    }
}

// Chunks moved before time zero are left out of every slice and noted once,
// as for the whole track.
TEST(Sliced608EncodingTest, ChunksBeforeZeroAreNotedOnceOverTheSlices) {
    const std::vector<CaptionCue> cues = ManyCues(60);
    // Twenty seconds are about 599 NTSC frames, so cues 0 to 5, starting at frames 60 to 510, fall
    // before zero.
    const TickTime shift = TickTime::SecondsToTime(20.0);
    Data whole;
    CaptionEncodeReport report;
    ASSERT_TRUE(Encode608Track(cues, Caption608EncodeOptions(), whole, report));
    whole.SetTimeOffset(shift);
    std::string wholeText;
    CaptionExportReport wholeReport;
    ASSERT_TRUE(WriteSCCText(whole, CaptionExportOptions(), wholeText, wholeReport));
    ASSERT_GT(wholeReport.mChunksBeforeZero, 0);

    Sliced608Encoding sliced(cues, Caption608EncodeOptions(), 50);
    std::string slicedText;
    CaptionExportReport slicedReport;
    // Each slice gets the offset the whole track got, and only after NextSlice has filled it.
    const auto next = [&](Data& outSlice) {
        if (!sliced.NextSlice(outSlice)) return false;
        outSlice.SetTimeOffset(shift);
        return true;
    };
    ASSERT_TRUE(WriteSCCTextInSlices(next, CaptionExportOptions(), slicedText, slicedReport));
    EXPECT_EQ(slicedText, wholeText);
    EXPECT_EQ(slicedReport.mChunksBeforeZero, wholeReport.mChunksBeforeZero);
    EXPECT_EQ(slicedReport.mNotes, wholeReport.mNotes);
}

TEST(Sliced608EncodingTest, NoCuesGiveOneEmptySliceAndRefusedOptionsNone) {
    Sliced608Encoding empty({}, Caption608EncodeOptions());
    Data slice;
    // An empty cue list still gives a slice, so a chunk count of zero does not mean the end; the
    // return value does.
    EXPECT_TRUE(empty.NextSlice(slice));
    EXPECT_EQ(slice.GetChunkCount(), 0u);
    EXPECT_FALSE(empty.NextSlice(slice));
    Caption608EncodeOptions options;
    options.mStream = DecodeStream::kDecode608Stream_T2;
    Sliced608Encoding refused(ManyCues(2), options);
    // A constructor cannot return false, so the refusal shows in the report and in there being no
    // slice at all.
    EXPECT_FALSE(refused.GetReport().mError.empty());
    EXPECT_FALSE(refused.HasNextSlice());
    EXPECT_FALSE(refused.NextSlice(slice));
    // The writer refuses what WriteSCCText refuses, with or without slices.
    std::string text;
    CaptionExportReport report;
    CaptionExportOptions exportOptions;
    exportOptions.mTimeDisplay = kromediatypes::kTimeDisplay_25Timecode;
    EXPECT_FALSE(WriteSCCTextInSlices([](Data&) { return false; }, exportOptions, text, report));
    EXPECT_FALSE(report.mError.empty());
    // No captions at all: refused like a whole track without 608 captions.
    EXPECT_FALSE(WriteSCCTextInSlices([](Data&) { return false; }, CaptionExportOptions(), text, report));
    EXPECT_TRUE(text.empty());
    EXPECT_NE(report.mError.find("no 608 captions"), std::string::npos) << report.mError;
}

}  // namespace
}  // namespace krocaptioning
