// Data::FindResetPoint: the reset map of a stream, the step back over weak
// points, the 16-second floor where it cannot change the model, the time
// offset and the per-stream cache.
#include "support/CaptionPackets.h"
#include "support/ModelDump.h"
#include "support/Pairs608.h"
#include "support/Tracks.h"

#include <gtest/gtest.h>

#include <ostream>

#include <map>

namespace {

using namespace kro_test;
using kromediatypes::kTime_Zero;

// A 608 track with one chunk per frame (30 per second) up to inSeconds, null
// pairs except for the codes at the given frames. Each code is followed by a
// character pair so that the track's clean-up never blanks a later equal code.
DataPtr Make608Track(std::int64_t inSeconds, const std::map<std::int64_t, Bytes>& inCodes) {
    std::vector<std::pair<std::int64_t, BinaryData>> frames;
    for (std::int64_t frame = 0; frame <= inSeconds * 30; ++frame) {
        const auto code = inCodes.find(frame);
        const auto before = inCodes.find(frame - 1);
        if (code != inCodes.end()) {
            frames.emplace_back(frame, ToBinary(code->second));
        } else if (before != inCodes.end()) {
            frames.emplace_back(frame, ToBinary(Text('A', 'B')));
        } else {
            frames.emplace_back(frame, ToBinary(NullPair()));
        }
    }
    return MakeTrack(Data::kDataFormat_608, frames);
}

std::int64_t AtSecond(std::int64_t inSeconds) { return inSeconds * 30; }

const DecodeStream kCC1;
const DecodeStream kCC3(DecodeStream::kDecode608Stream_CC3, DecodeStream::kDecode708Stream_Service1);
// Text restart is a reset point of the text streams only.
const DecodeStream kT1(DecodeStream::kDecode608Stream_T1, DecodeStream::kDecode708Stream_Service1);
const DecodeStream kT3(DecodeStream::kDecode608Stream_T3, DecodeStream::kDecode708Stream_Service1);

struct SearchCase {
    const char* mName;
    std::map<std::int64_t, Bytes> mCodes;  // frame -> code
    TickTime mTime;
    TickTime mExpected;
    DecodeStream mStream = kCC1;
};

class ResetSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(ResetSearch, FindsStart) {
    const SearchCase& c = GetParam();
    const DataPtr data = Make608Track(120, c.mCodes);
    EXPECT_EQ(data->FindResetPoint(c.mTime, c.mStream).GetTicks(), c.mExpected.GetTicks());
}

// Resume caption loading is a weak reset point of a caption stream, text
// restart a strong one of a text stream. Cases print as their names in test
// output.
void PrintTo(const SearchCase& inCase, std::ostream* outStream) { *outStream << inCase.mName; }

INSTANTIATE_TEST_SUITE_P(
    Examples, ResetSearch,
    ::testing::Values(
        SearchCase{"StepsBackOverWeakPointsToZero", {{AtSecond(4), Rcl()}, {AtSecond(8), Rcl()}}, Seconds(12), kTime_Zero},
        SearchCase{"TextStreamStopsOnItsTextRestart",
                   {{AtSecond(2), Rtc()}, {AtSecond(4), Rcl()}, {AtSecond(8), Rcl()}},
                   Seconds(12),
                   Seconds(2),
                   kT1},
        SearchCase{"CaptionStreamStepsBackOverATextRestart",
                   {{AtSecond(2), Rtc()}, {AtSecond(4), Rcl()}, {AtSecond(8), Rcl()}},
                   Seconds(12),
                   kTime_Zero},
        SearchCase{"StepsBackAtMostFourTimes",
                   {{AtSecond(1), Rcl()},
                    {AtSecond(2), Rcl()},
                    {AtSecond(3), Rcl()},
                    {AtSecond(4), Rcl()},
                    {AtSecond(5), Rcl()},
                    {AtSecond(6), Rcl()}},
                   Seconds(7),
                   Seconds(2)},
        SearchCase{"PointAtTheTimeIsNotUsed", {{AtSecond(5), Rtc()}, {AtSecond(10), Rtc()}}, Seconds(10), Seconds(5), kT1},
        SearchCase{"PointOneTickBeforeTheTimeIsUsed",
                   {{AtSecond(5), Rtc()}, {AtSecond(10), Rtc()}},
                   Seconds(10) + Ticks(1),
                   Seconds(10),
                   kT1},
        SearchCase{"NoResetWithinLookBack", {}, Seconds(10), kTime_Zero},
        SearchCase{"FloorOnAChunk", {}, Seconds(100), Seconds(84)},
        SearchCase{"FloorBetweenChunksTakesTheChunkBefore", {}, Seconds(100) + Ticks(1), Seconds(84)},
        SearchCase{"FloorJustAfterAFrame", {}, Seconds(100) + Frame(1) - Ticks(1), Seconds(84)},
        SearchCase{"FloorOfACaptionStreamBesideText", {{AtSecond(5), Rtc()}}, Seconds(30), Seconds(14), kCC1},
        // The text after the text restart is on screen at 30 s: decoding from
        // the floor would lose it, so the point stays.
        SearchCase{"StrongPointTooFarBackKeepsItsText", {{AtSecond(5), Rtc()}}, Seconds(30), Seconds(5), kT1},
        // A caption shown at 2 s and still on screen; five captions loaded
        // but never shown after it. The floor and the point after four steps
        // back (20 s) would both lose it: decoding starts at the track.
        SearchCase{"ShownCaptionOlderThanEveryStartStartsAtTheTrack",
                   {{AtSecond(1), Rcl()},
                    {AtSecond(2), Eoc()},
                    {AtSecond(20), Rcl()},
                    {AtSecond(21), Rcl()},
                    {AtSecond(22), Rcl()},
                    {AtSecond(23), Rcl()},
                    {AtSecond(24), Rcl()}},
                   Seconds(60),
                   kTime_Zero},
        SearchCase{"ExactlySixteenSecondsIsNotTooFar", {{AtSecond(5), Rtc()}}, Seconds(21), Seconds(5), kT1},
        SearchCase{"StepBackPastTheFloorIsMovedUp",
                   {{AtSecond(50), Rtc()}, {AtSecond(60), Rcl()}, {AtSecond(70), Rcl()}},
                   Seconds(75),
                   Seconds(59)},
        SearchCase{"TimeBeforeZero", {{AtSecond(5), Rtc()}}, Seconds(-3), kTime_Zero, kT1},
        SearchCase{"OtherFieldCodesAreNoResetPoints", {{AtSecond(5), Rtc(2)}}, Seconds(10), kTime_Zero, kT1}),
    [](const ::testing::TestParamInfo<SearchCase>& inInfo) { return std::string(inInfo.param.mName); });

TEST(ResetPoints, FloorPastTheLastChunkKeepsTheResetPoint) {
    const DataPtr data = Make608Track(10, {{AtSecond(5), Rtc()}});
    EXPECT_EQ(data->FindResetPoint(Seconds(40), kT1), Seconds(5));
}

TEST(ResetPoints, FloorBeforeTheFirstChunkKeepsTheResetPoint) {
    // Chunks only from 30 s on: the floor chunk of t = 40 s is the first chunk.
    std::vector<std::pair<std::int64_t, BinaryData>> frames;
    for (std::int64_t frame = AtSecond(30) + 15; frame <= AtSecond(50); ++frame) {
        frames.emplace_back(frame, ToBinary(NullPair()));
    }
    const DataPtr data = MakeTrack(Data::kDataFormat_608, frames);
    EXPECT_EQ(data->FindResetPoint(Seconds(40), kCC1), kTime_Zero);
    EXPECT_EQ(data->FindResetPoint(Seconds(50), kCC1), Seconds(34));
}

TEST(ResetPoints, TimeOffsetIsAppliedBothWays) {
    const DataPtr data = Make608Track(40, {{AtSecond(12), Rtc()}});
    data->SetTimeOffset(Seconds(2));
    // Caller 10 s is track 12 s: the point at 12 s is not strictly before it.
    EXPECT_EQ(data->FindResetPoint(Seconds(10), kT1), Seconds(-2));
    EXPECT_EQ(data->FindResetPoint(Seconds(11), kT1), Seconds(10));
    // The floor of caller 30 s would lose the text shown since track 12 s.
    EXPECT_EQ(data->FindResetPoint(Seconds(30), kT1), Seconds(10));
    // The floor: caller 30 s is track 32 s, floor 16 s, reported as 14 s.
    const DataPtr padding = Make608Track(40, {});
    padding->SetTimeOffset(Seconds(2));
    EXPECT_EQ(padding->FindResetPoint(Seconds(30), kT1), Seconds(14));
}

TEST(ResetPoints, EachStreamHasItsOwnMap) {
    const DataPtr data = Make608Track(30, {{AtSecond(5), Rtc(1)}, {AtSecond(8), Rtc(2)}});
    EXPECT_EQ(data->FindResetPoint(Seconds(10), kT1), Seconds(5));
    EXPECT_EQ(data->FindResetPoint(Seconds(10), kT3), Seconds(8));
    EXPECT_EQ(data->FindResetPoint(Seconds(10), kT1), Seconds(5));
}

// A cached map that outlived a change of chunks would give the old answer.
TEST(ResetPoints, MapIsRebuiltAfterSetData) {
    const DataPtr data = Make608Track(30, {});
    EXPECT_EQ(data->FindResetPoint(Seconds(25), kT1), Seconds(9));
    DataChunkList added = {MakeChunk(Frame(AtSecond(20)) + Ticks(1), ToBinary(Rtc()))};
    data->SetData(Data::kDataFormat_608, added);
    EXPECT_EQ(data->FindResetPoint(Seconds(25), kT1), Seconds(20) + Ticks(1));
}

TEST(ResetPoints, MapIsRebuiltAfterSerializeIn) {
    const DataPtr withReset = Make608Track(30, {{AtSecond(20), Rtc()}});
    std::u16string text;
    withReset->SerializeOutToString(text);

    const DataPtr data = Make608Track(30, {});
    EXPECT_EQ(data->FindResetPoint(Seconds(25), kT1), Seconds(9));
    data->SerializeInFromString(text);
    EXPECT_EQ(data->FindResetPoint(Seconds(25), kT1), Seconds(20));
}

TEST(ResetPoints, CopiesCarryTheCache) {
    const DataPtr data = Make608Track(30, {{AtSecond(20), Rtc()}});
    EXPECT_EQ(data->FindResetPoint(Seconds(25), kT1), Seconds(20));
    Data copy(*data);
    EXPECT_EQ(copy.FindResetPoint(Seconds(25), kT1), Seconds(20));
}

TEST(ResetPoints, TracksThatDecodeNothingStartAtZero) {
    Data empty;
    EXPECT_EQ(empty.FindResetPoint(Seconds(100), kCC1), kTime_Zero);
}

// 708 tracks: clear or delete of all windows is a weak point; a packet split
// over frames counts in the frame of its last byte. Five points, so that the
// search steps back four times and stops on the first.
TEST(ResetPoints, Track708PointsAtTheFrameThatCompletesThePacket) {
    const Bytes deleteAll = {0x8C, 0xFF};
    std::vector<std::pair<std::int64_t, BinaryData>> frames;
    for (std::int64_t frame = 0; frame < AtSecond(20); ++frame) {
        frames.emplace_back(frame, MakeCdpPayload({{kMarkerPadding, 0, 0}}));
    }
    const Bytes filler(20, 'x');
    const std::vector<Triplets> parts =
        SplitTriplets(PacketTriplets(MakePacket({{1, filler}, {1, deleteAll}})), 7);
    ASSERT_EQ(parts.size(), 2u);
    for (std::int64_t second = 1; second <= 5; ++second) {
        frames[AtSecond(second)].second = MakeCdpPayload(parts[0]);
        frames[AtSecond(second) + 1].second = MakeCdpPayload(parts[1]);
    }
    const DataPtr data = MakeTrack(Data::kDataFormat_708, frames);
    ASSERT_EQ(data->Get708Flavor(), Data::kDataFormat708Flavor_708Only);
    EXPECT_EQ(data->FindResetPoint(Seconds(6), kCC1), Frame(AtSecond(1) + 1));
    EXPECT_EQ(data->FindResetPoint(Frame(AtSecond(5) + 1), kCC1), kTime_Zero);
    const DecodeStream service2(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_Service2);
    EXPECT_EQ(data->FindResetPoint(Seconds(6), service2), kTime_Zero);
}

}  // namespace
