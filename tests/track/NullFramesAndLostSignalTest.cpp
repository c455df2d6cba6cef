// Frames without data: a code is redundant only when its copy comes in the
// very next frame (frames an SCC file leaves out and null frames count), and
// a long run of pairs of two zero bytes is a lost signal that erases the
// screen, while text written without parity bits is not.
#include "support/TimedTrack.h"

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
        {"a caption after the loss shows once the display is back",
         [](TimedTrack& t) {
             t.Add(PopOnHi()).Add(P().Code(Misc(kEOC))).Zeros(60).Nulls(15).Add(PopOnHi()).Add(P().Code(Misc(kEOC)));
         },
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
    track.Nulls(15).Add(P().Code(Misc(kEOC, 2)));
    const DataPtr data = track.Track608();
    ExpectScreens(*data, DecodeStream::kDecode608Stream_CC1, {{shown, {"15:HI"}}, {lost, {}}}, "CC1");
    ExpectScreens(*data, DecodeStream::kDecode608Stream_CC2, {{shown, {"1:HOLA"}}, {lost, {}}, {track.Last(), {"2:LUEGO"}}},
                  "CC2");
}

// In a 708 track a frame without a valid field-1 pair (cc_valid 0, or no
// field-1 triplet at all) counts as a pair of two zero bytes; the 608 track
// beside it has those pairs.
TEST(LostSignal, FramesWithoutValidDataCountAsZeroPairs) {
    const TrackCase cases[] = {
        {"44 frames not valid", [](TimedTrack& t) { t.Add(PopOnHi()).Add(P().Code(Misc(kEOC))).Lost(44); }, {"15:HI"}},
        {"45 frames not valid", [](TimedTrack& t) { t.Add(PopOnHi()).Add(P().Code(Misc(kEOC))).Lost(45); }, {}},
        {"45 frames without a field-1 triplet",
         [](TimedTrack& t) { t.Add(PopOnHi()).Add(P().Code(Misc(kEOC))).Lost(45, Carried::kAbsent); }, {}},
        {"20 not valid, 25 without a triplet",
         [](TimedTrack& t) { t.Add(PopOnHi()).Add(P().Code(Misc(kEOC))).Lost(20).Lost(25, Carried::kAbsent); }, {}},
        {"30 not valid, 15 of two zero bytes",
         [](TimedTrack& t) { t.Add(PopOnHi()).Add(P().Code(Misc(kEOC))).Lost(30).Zeros(15); }, {}},
        {"44, a valid null, 44",
         [](TimedTrack& t) { t.Add(PopOnHi()).Add(P().Code(Misc(kEOC))).Lost(44).Nulls(1).Lost(44); }, {"15:HI"}},
        {"40, ten frames left out, 40",
         [](TimedTrack& t) { t.Add(PopOnHi()).Add(P().Code(Misc(kEOC))).Lost(40).Skip(10).Lost(40); }, {"15:HI"}},
    };
    for (const TrackCase& c : cases) CheckBothTracks(c, DecodeStream::kDecode608Stream_CC1);
}

TEST(LostSignal, TwoRunsOf44EndedByAValidPairNeverEraseAThirdOf45Does) {
    TimedTrack track;
    track.Nulls(3).Add(PopOnHi()).Add(P().Code(Misc(kEOC)));
    const std::int64_t shown = track.Last();
    track.Lost(44).Nulls(1).Lost(44).Add(P().Code(0x80, 0x80)).Lost(44);
    const std::int64_t third44 = track.Last();
    track.Lost(1);
    const std::int64_t third45 = track.Last();
    track.Nulls(3);
    const std::vector<ScreenAt> expected = {{shown, {"15:HI"}}, {third44, {"15:HI"}}, {third45, {}}, {track.Last(), {}}};
    ExpectScreens(*track.Track608(), DecodeStream::kDecode608Stream_CC1, expected, "608 track");
    ExpectScreens(*track.Track708(), DecodeStream::kDecode608Stream_CC1, expected, "708 track");
}

// After a loss the screen stays blank until 15 valid frames in a row have
// come; a caption completed meanwhile is decoded and shows then.
TEST(LostSignal, TheDisplayComesBackOnTheFifteenthValidFrame) {
    struct Case {
        const char* mName;
        Carried mLoss;
        std::function<void(TimedTrack&)> mBefore;  // between the loss and the 15 valid frames that end it
    };
    const Case cases[] = {
        {"right after the loss", Carried::kNotValid, [](TimedTrack&) {}},
        {"right after a loss without triplets", Carried::kAbsent, [](TimedTrack&) {}},
        {"after 10 valid frames and one not valid", Carried::kNotValid, [](TimedTrack& t) { t.Nulls(10).Lost(1); }},
        {"after 14 valid frames and one of two zero bytes", Carried::kNotValid, [](TimedTrack& t) { t.Nulls(14).Zeros(1); }},
    };
    for (const Case& c : cases) {
        TimedTrack track;
        track.Nulls(3).Add(PopOnHi()).Add(P().Code(Misc(kEOC))).Lost(45, c.mLoss);
        const std::int64_t lost = track.Last();
        c.mBefore(track);
        const std::int64_t start = track.Last();
        // Valid frames 1-9: nulls, then a caption completed on the 9th.
        track.Nulls(5).Add(P().Code(Misc(kRCL)).Code(Pac(15)).Text("OK").Code(Misc(kEOC))).Nulls(10);
        const std::vector<ScreenAt> expected = {
            {lost, {}}, {start + 9, {}}, {start + 14, {}}, {start + 15, {"15:OK"}}, {track.Last(), {"15:OK"}}};
        ExpectScreens(*track.Track608(), DecodeStream::kDecode608Stream_CC1, expected, std::string(c.mName) + ", 608 track");
        ExpectScreens(*track.Track708(), DecodeStream::kDecode608Stream_CC1, expected, std::string(c.mName) + ", 708 track");
    }
}

TEST(LostSignal, FramesLeftOutCountAsValidFrames) {
    TimedTrack track;
    track.Nulls(3).Add(PopOnHi()).Add(P().Code(Misc(kEOC))).Lost(45);
    track.Add(P().Code(Misc(kRCL)).Code(Pac(15)).Text("OK").Code(Misc(kEOC)));
    const std::int64_t completed = track.Last();  // the 4th valid frame
    track.Skip(5).Nulls(1);
    const std::int64_t afterFive = track.Last();  // 4 + 5 left out + 1
    track.Skip(9).Nulls(1);
    const std::int64_t afterNine = track.Last();  // 10 + 9 left out + 1
    const std::vector<ScreenAt> expected = {{completed, {}}, {afterFive, {}}, {afterNine, {"15:OK"}}};
    ExpectScreens(*track.Track608(), DecodeStream::kDecode608Stream_CC1, expected, "608 track");
    ExpectScreens(*track.Track708(), DecodeStream::kDecode608Stream_CC1, expected, "708 track");
}

// The decoder on its own: a chunk without a pair is a frame without data.
// One call, one chunk per call and a clone taken while the display is off
// give the same model.
TEST(LostSignal, TheDecoderKeepsTheCountInTheModel) {
    DataChunkList chunks;
    std::int64_t frame = 0;
    const auto add = [&](const BinaryData& inBytes) { chunks.push_back(MakeChunk(NtscFrame(frame++), inBytes)); };
    const BinaryData caption = PopOnHi().Code(Misc(kEOC)).Bytes();
    for (std::size_t i = 0; i + 1 < caption.size(); i += 2) add({caption[i], caption[i + 1]});
    for (int i = 0; i < 45; ++i) add({});
    const BinaryData next = P().Code(Misc(kRCL)).Code(Pac(15)).Text("OK").Code(Misc(kEOC)).Bytes();
    for (std::size_t i = 0; i + 1 < next.size(); i += 2) add({next[i], next[i + 1]});
    const std::size_t whileOff = chunks.size();
    for (int i = 0; i < 11; ++i) add({0x80, 0x80});
    const DecodeStream stream = Stream(DecodeStream::kDecode608Stream_CC1);

    CaptioningModelPtr oneCall;
    Decode608Data(chunks, stream, oneCall);
    EXPECT_EQ(Screen(oneCall), Screenful{"15:OK"});
    CaptioningModelPtr perCall;
    CaptioningModelPtr clone;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (i == whileOff) {
            EXPECT_EQ(Screen(perCall), Screenful{}) << "the display is off";
            clone = perCall->Clone();
        }
        Decode608Data(DataChunkList{chunks[i]}, stream, perCall);
    }
    Decode608Data(DataChunkList(chunks.begin() + static_cast<std::ptrdiff_t>(whileOff), chunks.end()), stream, clone);
    EXPECT_EQ(DumpModel(perCall), DumpModel(oneCall));
    EXPECT_EQ(DumpModel(clone), DumpModel(oneCall));
}

// A loss on field 2 alone: CC3 is erased, CC1 stays.
TEST(LostSignal, OnlyTheFieldWithoutValidDataIsErased) {
    for (const std::int64_t lostFrames : {44, 45}) {
        std::vector<std::pair<std::int64_t, BinaryData>> frames;
        const auto add = [&](const Triplets& inTriplets) {
            frames.emplace_back(static_cast<std::int64_t>(frames.size()), MakeCdpPayload(inTriplets));
        };
        const BinaryData field1 = P().Code(Misc(kRCL)).Code(Pac(15)).Text("HI").Code(Misc(kEOC)).Bytes();
        const BinaryData field2 = P().Code(Misc(kRCL, 1, 2)).Code(Pac(15)).Text("HO").Code(Misc(kEOC, 1, 2)).Bytes();
        for (std::size_t i = 0; i + 1 < field1.size(); i += 2) {
            add({{kMarkerField1, field1[i], field1[i + 1]}, {kMarkerField2, field2[i], field2[i + 1]}});
        }
        const std::int64_t shown = static_cast<std::int64_t>(frames.size()) - 1;
        for (std::int64_t i = 0; i < lostFrames; ++i) add({{kMarkerField1, 0x80, 0x80}, {kMarkerNotValidField2, 0x80, 0x80}});
        const std::int64_t lost = static_cast<std::int64_t>(frames.size()) - 1;
        for (int i = 0; i < 5; ++i) add({{kMarkerField1, 0x80, 0x80}, {kMarkerField2, 0x80, 0x80}});
        const DataPtr track = MakeTrack(Data::kDataFormat_708, frames, kNtscFrameTicks);
        const std::string name = std::to_string(lostFrames) + " frames";
        ExpectScreens(*track, DecodeStream::kDecode608Stream_CC1, {{shown, {"15:HI"}}, {lost, {"15:HI"}}}, name + ", CC1");
        const Screenful field2Screen = lostFrames < 45 ? Screenful{"15:HO"} : Screenful{};
        ExpectScreens(*track, DecodeStream::kDecode608Stream_CC3,
                      {{shown, {"15:HO"}}, {lost, field2Screen}, {static_cast<std::int64_t>(frames.size()) - 1, field2Screen}},
                      name + ", CC3");
    }
}

// At 59.94 frames per second a field's pairs come every other frame: the
// frames between, without a triplet of the field, are no loss; a real loss
// counts one frame per 29.97 frame, and 15 valid pairs bring the display back.
TEST(LostSignal, FieldsTakingTurnsAtSixtyFrames) {
    constexpr std::int64_t kFrame60 = kNtscFrameTicks / 2;
    std::vector<std::pair<std::int64_t, BinaryData>> frames;
    std::int64_t next = 0;
    // One field-1 pair every other frame, the frame between holds field 2.
    const auto add = [&](const Pairs& inPairs) {
        const BinaryData& bytes = inPairs.Bytes();
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            frames.emplace_back(next++, MakeCdpPayload({{kMarkerField1, bytes[i], bytes[i + 1]}}));
            frames.emplace_back(next++, MakeCdpPayload({{kMarkerField2, 0x80, 0x80}}));
        }
    };
    const auto nulls = [&](int inCount) {
        for (int i = 0; i < inCount; ++i) add(P().Null());
    };
    nulls(3);
    add(PopOnHi().Code(Misc(kEOC)));
    nulls(300);  // ten seconds: 300 frames without field 1, in turns
    const std::int64_t kept = next - 1;
    for (int i = 0; i < 90; ++i) frames.emplace_back(next++, MakeCdpPayload({{kMarkerField2, 0x80, 0x80}}));
    const std::int64_t lost = next - 1;  // 45 frames at 29.97
    add(P().Code(Misc(kRCL)).Code(Pac(15)).Text("OK").Code(Misc(kEOC)));
    nulls(10);
    const std::int64_t fourteen = next - 1;
    nulls(1);
    const std::int64_t fifteen = next - 1;
    const DataPtr track = MakeTrack(Data::kDataFormat_708, frames, kFrame60);
    const std::vector<std::pair<std::int64_t, Screenful>> expected = {
        {kept, {"15:HI"}}, {lost, {}}, {fourteen, {}}, {fifteen, {"15:OK"}}};
    for (const auto& [frame, screen] : expected) {
        CaptioningModelPtr scratch;
        GetModelFromData(*track, TickTime(), Ticks(frame * kFrame60), Stream(DecodeStream::kDecode608Stream_CC1), scratch);
        EXPECT_EQ(Screen(scratch), screen) << "from scratch at frame " << frame;
    }
    std::map<std::int64_t, Screenful> forward;
    CaptioningModelPtr model;
    DecodeModelForward(*track, TickTime(), Ticks(fifteen * kFrame60), Stream(DecodeStream::kDecode608Stream_CC1), model,
                       [&](const TickTime& inTime, const ChunkView&, bool) { forward[inTime.GetTicks() / kFrame60] = Screen(model); });
    for (const auto& [frame, screen] : expected) EXPECT_EQ(forward[frame], screen) << "forward at frame " << frame;
}

// Decodes from scratch agree with the forward decode inside a loss, while the
// display is off and after it is back.
void ExpectScratchAgreesWithForward(const TimedTrack& inTrack, DecodeStream::Decode608Stream inStream) {
    for (const DataPtr& data : {inTrack.Track608(), inTrack.Track708()}) {
        const std::string name = data->GetFormat() == Data::kDataFormat_608 ? "608 track" : "708 track";
        DecodeForward(*data, inStream, inTrack.Last(), [&](std::int64_t inFrame, const CaptioningModelPtr& inForward) {
            CaptioningModelPtr scratch;
            GetModelFromData(*data, TickTime(), NtscFrame(inFrame), Stream(inStream), scratch);
            EXPECT_EQ(Screen(scratch), Screen(inForward)) << name << " at frame " << inFrame;
            const Caption608State& a = CaptioningModelEditor(scratch).Get608State();
            const Caption608State& b = CaptioningModelEditor(inForward).Get608State();
            EXPECT_EQ(a.mDisplayOff, b.mDisplayOff) << name << " at frame " << inFrame;
            EXPECT_EQ(a.mZeroPairRun, b.mZeroPairRun) << name << " at frame " << inFrame;
        });
    }
}

TEST(LostSignal, FromScratchDecodesAgreeAcrossALoss) {
    TimedTrack track;
    track.Nulls(3).Add(PopOnHi()).Add(P().Code(Misc(kEOC))).Nulls(3).Lost(30).Zeros(20);
    track.Nulls(2).Add(P().Code(Misc(kRCL)).Code(Pac(15)).Text("OK").Code(Misc(kEOC))).Nulls(15);
    track.Add(P().Code(Misc(kRCL)).Code(Pac(14)).Text("NEXT").Code(Misc(kEOC))).Nulls(3);
    ExpectScratchAgreesWithForward(track, DecodeStream::kDecode608Stream_CC1);
}

// A text restart (a strong reset point) while the display is off is no reset
// point: a decode from it would show the text at once. One after the display
// is back is.
TEST(LostSignal, NoResetPointWhileTheDisplayIsOff) {
    TimedTrack track;
    track.Nulls(3).Add(P().Code(Misc(kTR)).Text("AB"));
    const std::int64_t first = 3;
    track.Nulls(3).Lost(45).Nulls(2);
    const std::int64_t whileOff = track.Last() + 1;
    track.Add(P().Code(Misc(kTR)).Text("CD")).Nulls(15);
    const std::int64_t afterBack = track.Last() + 1;
    track.Add(P().Code(Misc(kTR)).Text("EF")).Nulls(3);
    for (const DataPtr& data : {track.Track608(), track.Track708()}) {
        const std::string name = data->GetFormat() == Data::kDataFormat_608 ? "608 track" : "708 track";
        const DecodeStream stream = Stream(DecodeStream::kDecode608Stream_T1);
        EXPECT_EQ(data->FindResetPoint(NtscFrame(whileOff + 2), stream), NtscFrame(first)) << name;
        EXPECT_EQ(data->FindResetPoint(NtscFrame(afterBack + 2), stream), NtscFrame(afterBack)) << name;
    }
    ExpectScratchAgreesWithForward(track, DecodeStream::kDecode608Stream_T1);
}

}  // namespace
}  // namespace krocaptioning
