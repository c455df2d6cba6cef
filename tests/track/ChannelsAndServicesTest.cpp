// Bilingual and text-service traffic: every code of a channel addresses it,
// a caption stream ignores its channel's text service and a text stream its
// captions, and a stream's reset points are codes of its own channel and
// service. Each case is decoded from scratch after every step and forward
// one frame per call, alone and with other traffic between its steps.
#include "support/TimedTrack.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace krocaptioning {
namespace {

using namespace kro_test;

const ChannelCase kCc1Cases[] = {
    {"backspace",
     {{P().Code(Misc(kRDC)).Code(Pac(3)).Text("ABCD"), {"3:ABCD"}},
      {P().Code(Misc(kBS)), {"3:ABC"}},
      {P().Code(Misc(kBS)).Text("X"), {"3:ABX"}}}},
    {"delete to end of row",
     {{P().Code(Misc(kRDC)).Code(Pac(4)).Text("ABCDEFGH"), {"4:ABCDEFGH"}},
      {P().Code(Pac(4, 0x12)), {"4:ABCDEFGH"}},  // indent 4
      {P().Code(Misc(kDER)), {"4:ABCD"}}}},
    {"roll-up carriage returns",
     {{P().Code(Misc(kRU2)).Code(Pac(15)).Text("L1"), {"15:L1"}},
      {P().Code(Misc(kCR)).Text("L2"), {"14:L1", "15:L2"}},
      {P().Code(Misc(kCR)).Text("L3"), {"14:L2", "15:L3"}}}},
    {"a PAC moves the roll-up window",
     {{P().Code(Misc(kRU3)).Code(Pac(15)).Text("L1").Code(Misc(kCR)).Text("L2").Code(Misc(kCR)).Text("L3"),
       {"13:L1", "14:L2", "15:L3"}},
      {P().Code(Pac(8)), {"6:L1", "7:L2", "8:L3"}},
      {P().Code(Misc(kCR)).Code(Pac(8)).Text("L4"), {"6:L2", "7:L3", "8:L4"}}}},
    {"mid-row codes",
     {{P().Code(Misc(kRDC)).Code(Pac(2)).Text("ab"), {"2:ab"}},
      {P().Code(0x11, 0x2E).Text("c"), {"2:ab c"}},   // italics
      {P().Code(0x11, 0x22).Text("d"), {"2:ab c d"}}}},  // green
    {"tab offsets and special characters",
     {{P().Code(Misc(kRDC)).Code(Pac(5)).Text("a"), {"5:a"}},
      {P().Code(0x17, 0x22).Text("b"), {"5:a  b"}},
      {P().Code(0x11, 0x37), {"5:a  b\u266A"}}}},
    {"pop-on captions",
     {{P().Code(Misc(kRCL)).Code(Misc(kENM)).Code(Pac(14)).Text("FIRST").Code(Misc(kEOC)), {"14:FIRST"}},
      {P().Code(Misc(kRCL)).Code(Pac(15)).Text("SECOND"), {"14:FIRST"}},
      {P().Code(Misc(kEOC)), {"15:SECOND"}},
      {P().Code(Misc(kEDM)), {}}}},
    {"a roll-up resumes where it stood",
     {{P().Code(Misc(kRU2)).Code(Pac(10)).Text("A").Code(Misc(kCR)).Text("B"), {"9:A", "10:B"}},
      {P().Code(Misc(kRU2)).Code(Misc(kCR)).Text("C"), {"9:B", "10:C"}}}},
};

TEST(ChannelAddressing, Cc1CodesActWhateverComesBetween) {
    for (const ChannelCase& c : kCc1Cases) {
        for (const Between between : {Between::kNothing, Between::kChannel2Caption}) {
            Check(c, between, DecodeStream::kDecode608Stream_CC1);
        }
    }
}

TEST(ChannelAddressing, TheCc2CaptionBetweenIsCc2s) {
    // The traffic itself, seen on CC2: its caption and its typed line.
    TimedTrack track;
    track.Nulls(2).Add(P().Code(Misc(kRDC)).Code(Pac(3)).Text("ABCD")).Add(Channel2Caption()).Add(P().Code(Misc(kBS)));
    ExpectScreens(*track.Track608(), DecodeStream::kDecode608Stream_CC2, {{track.Last(), {"1:OTRO"}}}, "CC2");
    // MAS went into CC2's hidden memory; CC1's backspace did not reach it.
    ExpectScreens(*track.Track608(), DecodeStream::kDecode608Stream_CC1, {{track.Last(), {"3:ABC"}}}, "CC1");
}

TEST(ChannelAddressing, XdsClosesTheGateUntilTheNextCodeOfTheChannel) {
    TimedTrack track;
    track.Nulls(2).Add(P().Code(Misc(kRDC)).Code(Pac(1)).Text("AB"));
    track.Add(P().Code(0x01, 0x03).Code(0x41, 0x42).Code(0x0F, 0x1D));  // XDS start, data, end
    track.Add(P().Text("CD"));                                          // still shut out
    track.Add(P().Code(0x11, 0x20).Text("EF"));                         // a mid-row code opens again
    ExpectScreens(*track.Track608(), DecodeStream::kDecode608Stream_CC1, {{track.Last(), {"1:AB EF"}}}, "XDS");
}

// The channel's text service leaves a caption stream as it was.
const ChannelCase kCaptionAndTextCases[] = {
    {"a pop-on caption stays on screen",
     {{P().Code(Misc(kRCL)).Code(Pac(15)).Text("CAPTION").Code(Misc(kEOC)), {"15:CAPTION"}},
      {Text1(), {"15:CAPTION"}},
      {P().Code(Misc(kTR)).Code(Pac(15)).Code(Misc(kDER)).Text("T"), {"15:CAPTION"}},
      {P().Code(Misc(kRCL)).Code(Pac(14)).Text("NEXT").Code(Misc(kEOC)), {"14:NEXT"}}}},
    {"a roll-up keeps its rows and base row",
     {{P().Code(Misc(kRU2)).Code(Pac(12)).Text("R1").Code(Misc(kCR)).Text("R2"), {"11:R1", "12:R2"}},
      {Text1(), {"11:R1", "12:R2"}},
      {P().Code(Misc(kRU2)).Code(Misc(kCR)).Text("R3"), {"11:R2", "12:R3"}}}},
    {"paint-on keeps its pen",
     {{P().Code(Misc(kRDC)).Code(Pac(6)).Text("PAI"), {"6:PAI"}},
      {Text1(), {"6:PAI"}},
      {P().Code(Misc(kRDC)).Text("NT"), {"6:PAINT"}}}},
};

TEST(TextService, LeavesTheCaptionStreamAsItWas) {
    // Each step after text begins with a caption-mode code: until one comes,
    // the channel's codes belong to its text service.
    for (const ChannelCase& c : kCaptionAndTextCases) {
        for (const Between between : {Between::kNothing, Between::kChannel2Caption, Between::kText1}) {
            Check(c, between, DecodeStream::kDecode608Stream_CC1);
        }
    }
}

TEST(TextService, CaptionsLeaveTheTextStreamAsItWas) {
    // T1 between CC1 captions: the text window keeps its text and pen.
    const ChannelCase c = {
        "text between captions",
        {{P().Code(Misc(kTR)).Text("HELLO"), {"1:HELLO"}},
         {P().Code(Misc(kRCL)).Code(Pac(15)).Text("CAPTION").Code(Misc(kEOC)), {"1:HELLO"}},
         {P().Code(Misc(kRU2)).Code(Pac(15)).Text("ROLL").Code(Misc(kCR)), {"1:HELLO"}},
         {P().Code(Misc(kRTD)).Text(" WORLD"), {"1:HELLO WORLD"}},
         {P().Code(Misc(kCR)).Text("NEXT"), {"1:HELLO WORLD", "2:NEXT"}}}};
    Check(c, Between::kNothing, DecodeStream::kDecode608Stream_T1);
    Check(c, Between::kChannel2Caption, DecodeStream::kDecode608Stream_T1);
}

TEST(ResetPoints, ComeFromTheStreamsOwnChannelAndService) {
    struct Case {
        const char* mName;
        Pairs mPairs;
        DecodeStream::Decode608Stream mStream;
        bool mReset;
    };
    const Case cases[] = {
        {"CC1 resume caption loading for CC1", P().Code(Misc(kRCL)), DecodeStream::kDecode608Stream_CC1, true},
        {"CC2 resume caption loading for CC1", P().Code(Misc(kRCL, 2)), DecodeStream::kDecode608Stream_CC1, false},
        {"CC1 resume caption loading for CC2", P().Code(Misc(kRCL)), DecodeStream::kDecode608Stream_CC2, false},
        {"CC2 resume caption loading for CC2", P().Code(Misc(kRCL, 2)), DecodeStream::kDecode608Stream_CC2, true},
        {"T1 text restart for CC1", P().Code(Misc(kTR)), DecodeStream::kDecode608Stream_CC1, false},
        {"T1 text restart for T1", P().Code(Misc(kTR)), DecodeStream::kDecode608Stream_T1, true},
        {"T2 text restart for T1", P().Code(Misc(kTR, 2)), DecodeStream::kDecode608Stream_T1, false},
        {"CC1 resume caption loading for T1", P().Code(Misc(kRCL)), DecodeStream::kDecode608Stream_T1, false},
    };
    for (const Case& c : cases) {
        // The code every 50 frames: a search from after the sixth finds a
        // point after frame 0 only when they are points of the stream.
        TimedTrack track;
        for (int i = 0; i < 6; ++i) track.Nulls(49).Add(c.mPairs);
        track.Nulls(20);
        const DataPtr data = track.Track608();
        const TickTime found = data->FindResetPoint(NtscFrame(track.Last()), Stream(c.mStream));
        EXPECT_EQ(found != TickTime(), c.mReset) << c.mName;
    }
}

// A CC1 roll-up programme, a line a second, that names its mode every twelve
// lines, with a CC2 caption every two seconds: the CC2 captions are no place
// to start CC1 afresh (a start there would miss the roll-up code and show
// nothing), so a decode from scratch at any frame shows what the forward
// decode shows.
TEST(ResetPoints, Cc1RollUpWithCc2CaptionsFromScratchAtEveryFrame) {
    TimedTrack track;
    const int kRows[] = {15, 15, 15, 8, 8, 15, 4, 4, 4, 15, 15, 12};
    for (int line = 0; line < 80; ++line) {
        track.To(30 * line + 5);
        char text[16];
        std::snprintf(text, sizeof text, "LINE %d", line);
        const int row = kRows[line % 12];
        if (line % 12 == 0) track.Add(P().Code(Misc(line % 24 == 0 ? kRU2 : kRU3)));
        track.Add(P().Code(Misc(kCR)).Code(Pac(row)).Text(text));
        if (line % 5 == 2) track.Add(P().Code(Misc(kBS)).Code(0x11, 0x2A).Text("Y"));
        if (line % 2 == 0) track.Nulls(2).Add(Channel2Caption());
    }
    const DataPtr data = track.Track608();
    const auto cc1 = Stream(DecodeStream::kDecode608Stream_CC1);
    CaptioningModelPtr forward;
    TickTime previous = TickTime::TicksToTime(-1);
    int mismatches = 0;
    int shown = 0;
    for (std::int64_t frame = 0; frame <= track.Last(); ++frame) {
        GetModelFromData(*data, previous + TickTime::TicksToTime(1), NtscFrame(frame), cc1, forward);
        previous = NtscFrame(frame);
        CaptioningModelPtr scratch;
        GetModelFromData(*data, TickTime(), NtscFrame(frame), cc1, scratch);
        shown += Screen(forward).empty() ? 0 : 1;
        if (Screen(scratch) != Screen(forward) && ++mismatches <= 3) {
            ADD_FAILURE() << "frame " << frame << ": scratch " << ::testing::PrintToString(Screen(scratch))
                          << " forward " << ::testing::PrintToString(Screen(forward));
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(shown, 30 * 75);  // the roll-up is on the air nearly all the time
}

}  // namespace
}  // namespace krocaptioning
