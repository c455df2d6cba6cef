// Frames without data: a code is redundant only when its copy comes in the
// very next frame (frames an SCC file leaves out and null frames count), and
// a long run of pairs of two zero bytes is a lost signal that erases the
// screen, while text written without parity bits is not.
#include "decode608/TimedTrack.h"

#include <gtest/gtest.h>

#include <functional>

namespace krocaptioning {
namespace {

using namespace kro_test;

struct TrackCase {
    const char* mName;
    std::function<void(TimedTrack&)> mBuild;
    Screenful mScreen;  // at the last frame
};

// Both kinds of track: a 608 track (whose store blanks copies) and 608 pairs
// inside a 708 track (which reach the decoder as sent).
void CheckBothTracks(const TrackCase& inCase, DecodeStream::Decode608Stream inStream) {
    TimedTrack track;
    track.Nulls(3);
    inCase.mBuild(track);
    track.Nulls(3);
    ExpectScreens(*track.Track608(), inStream, {{track.Last(), inCase.mScreen}}, std::string(inCase.mName) + ", 608 track");
    ExpectScreens(*track.Track708(), inStream, {{track.Last(), inCase.mScreen}}, std::string(inCase.mName) + ", 708 track");
}

Pairs PaintAbcd() { return P().Code(Misc(kRDC)).Code(Pac(2)).Text("ABCD"); }
Pairs PopOnHi() { return P().Code(Misc(kRCL)).Code(Pac(15)).Text("HI"); }

TEST(NullFrames, ACopyIsRedundantOnlyInTheNextFrame) {
    const TrackCase cases[] = {
        {"backspace in two consecutive frames",
         [](TimedTrack& t) { t.Add(PaintAbcd()).Add(P().Code(Misc(kBS)).Code(Misc(kBS))); }, {"2:ABC"}},
        {"backspace, a frame left out, backspace",
         [](TimedTrack& t) { t.Add(PaintAbcd()).Add(P().Code(Misc(kBS))).Skip(1).Add(P().Code(Misc(kBS))); }, {"2:AB"}},
        {"backspace, a null frame, backspace",
         [](TimedTrack& t) { t.Add(PaintAbcd()).Add(P().Code(Misc(kBS))).Nulls(1).Add(P().Code(Misc(kBS))); }, {"2:AB"}},
        {"backspace, ten seconds left out, backspace",
         [](TimedTrack& t) { t.Add(PaintAbcd()).Add(P().Code(Misc(kBS))).Skip(300).Add(P().Code(Misc(kBS))); }, {"2:AB"}},
        {"end of caption in two consecutive frames",
         [](TimedTrack& t) { t.Add(PopOnHi()).Add(P().Code(Misc(kEOC)).Code(Misc(kEOC))); }, {"15:HI"}},
        {"end of caption, two frames left out, end of caption",
         [](TimedTrack& t) { t.Add(PopOnHi()).Add(P().Code(Misc(kEOC))).Skip(2).Add(P().Code(Misc(kEOC))); }, {}},
        {"a tab offset after a frame left out",
         [](TimedTrack& t) { t.Add(PaintAbcd()).Add(P().Code(0x17, 0x21)).Skip(1).Add(P().Code(0x17, 0x21).Text("E")); },
         {"2:ABCD  E"}},
        {"a special character after a frame left out",
         [](TimedTrack& t) { t.Add(PaintAbcd()).Add(P().Code(0x11, 0x37)).Skip(1).Add(P().Code(0x11, 0x37)); },
         {"2:ABCD\u266A\u266A"}},
        {"a special character doubled",
         [](TimedTrack& t) { t.Add(PaintAbcd()).Add(P().Code(0x11, 0x37).Code(0x11, 0x37)); }, {"2:ABCD\u266A"}},
    };
    for (const TrackCase& c : cases) CheckBothTracks(c, DecodeStream::kDecode608Stream_CC1);
}

// The decoder on its own: chunks a host hands in, in one call or one per call.
TEST(NullFrames, TheDecoderReadsTheGapBetweenChunkTimes) {
    struct Case {
        const char* mName;
        std::int64_t mGapTicks;  // from the first backspace's chunk to the second's
        const char* mRow;
    };
    const Case cases[] = {
        {"the next frame at 29.97", 900900, "ABC"},
        {"exactly 50 ms", 1350000, "ABC"},
        {"just over 50 ms", 1350001, "AB"},
        {"two frames at 29.97", 1801800, "AB"},
        {"the next frame at 23.976", 1126125, "ABC"},
        {"the same time", 0, "ABC"},
        {"an earlier time", -900900, "AB"},
    };
    const std::int64_t start = 10 * kNtscFrameTicks;
    for (const Case& c : cases) {
        const DataChunkPtr text(new DataChunk(TickTime::TicksToTime(0), PaintAbcd().Bytes()));
        const DataChunkPtr first(new DataChunk(TickTime::TicksToTime(start), P().Code(Misc(kBS)).Bytes()));
        const DataChunkPtr second(new DataChunk(TickTime::TicksToTime(start + c.mGapTicks), P().Code(Misc(kBS)).Bytes()));
        CaptioningModelPtr oneCall;
        Decode608Data(DataChunkList{text, first, second}, Stream(DecodeStream::kDecode608Stream_CC1), oneCall);
        EXPECT_EQ(RowText(oneCall, 0, 1), c.mRow) << c.mName << ", one call";
        CaptioningModelPtr perCall;
        for (const DataChunkPtr& chunk : {text, first, second}) {
            Decode608Data(DataChunkList{chunk}, Stream(DecodeStream::kDecode608Stream_CC1), perCall);
        }
        EXPECT_EQ(RowText(perCall, 0, 1), c.mRow) << c.mName << ", one chunk per call";
        EXPECT_EQ(DumpModel(perCall), DumpModel(oneCall)) << c.mName;
        // A clone carries what the decoder remembers.
        CaptioningModelPtr before;
        Decode608Data(DataChunkList{text, first}, Stream(DecodeStream::kDecode608Stream_CC1), before);
        CaptioningModelPtr clone = before->Clone();
        Decode608Data(DataChunkList{second}, Stream(DecodeStream::kDecode608Stream_CC1), clone);
        EXPECT_EQ(RowText(clone, 0, 1), c.mRow) << c.mName << ", clone";
    }
}

// A caption on screen, then what follows it: a lost signal erases it, text
// without parity bits and interrupted or left-out runs do not.
TEST(LostSignal, FortyFiveFramesOfZeroBytesEraseTheScreen) {
    const TrackCase cases[] = {
        {"44 frames", [](TimedTrack& t) { t.Add(PopOnHi()).Add(P().Code(Misc(kEOC))).Zeros(44); }, {"15:HI"}},
        {"45 frames", [](TimedTrack& t) { t.Add(PopOnHi()).Add(P().Code(Misc(kEOC))).Zeros(45); }, {}},
        {"300 frames", [](TimedTrack& t) { t.Add(PopOnHi()).Add(P().Code(Misc(kEOC))).Zeros(300); }, {}},
        {"40, a null frame, 40",
         [](TimedTrack& t) { t.Add(PopOnHi()).Add(P().Code(Misc(kEOC))).Zeros(40).Nulls(1).Zeros(40); }, {"15:HI"}},
        {"40, ten frames left out, 40",
         [](TimedTrack& t) { t.Add(PopOnHi()).Add(P().Code(Misc(kEOC))).Zeros(40).Skip(10).Zeros(40); }, {"15:HI"}},
        {"44, a character, 44",
         [](TimedTrack& t) { t.Add(PopOnHi()).Add(P().Code(Misc(kEOC))).Zeros(44).Add(P().Code(0x61, 0x00)).Zeros(44); },
         {"15:HI"}},
        {"a roll-up", [](TimedTrack& t) { t.Add(P().Code(Misc(kRU2)).Code(Pac(15)).Text("ROLL")).Zeros(45); }, {}},
        {"a caption after the loss shows",
         [](TimedTrack& t) { t.Add(PopOnHi()).Add(P().Code(Misc(kEOC))).Zeros(60).Add(PopOnHi()).Add(P().Code(Misc(kEOC))); },
         {"15:HI"}},
        // 0x63 'c' and 0x00 both fail odd parity when bit 7 is left clear.
        {"paint-on text without parity bits stays",
         [](TimedTrack& t) {
             t.Add(P().Code(Misc(kRDC)).Code(Pac(4)));
             for (int i = 0; i < 100; ++i) t.Add(P().Code(0x63, i < 15 ? 0x63 : 0x00));
         },
         {"4:" + std::string(32, 'c')}},
        {"pop-on text without parity bits stays",
         [](TimedTrack& t) {
             t.Add(PopOnHi()).Add(P().Code(Misc(kEOC))).Add(P().Code(Misc(kRCL)).Code(Pac(1)));
             for (int i = 0; i < 100; ++i) t.Add(P().Code(0x63, 0x00));
         },
         {"15:HI"}},
    };
    for (const TrackCase& c : cases) CheckBothTracks(c, DecodeStream::kDecode608Stream_CC1);
}

TEST(LostSignal, ErasesTheDisplayedMemoriesOfBothChannels) {
    // CC1 and CC2 captions on screen; CC2's hidden memory holds the next one.
    TimedTrack track;
    track.Nulls(3).Add(PopOnHi()).Add(P().Code(Misc(kEOC)));
    track.Add(P().Code(Misc(kRCL, 2)).Code(Pac(1, 0, 2)).Text("HOLA").Code(Misc(kEOC, 2)));
    track.Add(P().Code(Misc(kRCL, 2)).Code(Pac(2, 0, 2)).Text("LUEGO"));
    const std::int64_t shown = track.Last();
    track.Zeros(45);
    const std::int64_t lost = track.Last();
    track.Add(P().Code(Misc(kEOC, 2)));
    const DataPtr data = track.Track608();
    ExpectScreens(*data, DecodeStream::kDecode608Stream_CC1, {{shown, {"15:HI"}}, {lost, {}}}, "CC1");
    ExpectScreens(*data, DecodeStream::kDecode608Stream_CC2, {{shown, {"1:HOLA"}}, {lost, {}}, {track.Last(), {"2:LUEGO"}}},
                  "CC2");
}

}  // namespace
}  // namespace krocaptioning
