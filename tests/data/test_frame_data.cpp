// Raw frame data: GetNext608Data, GetPrevious608Data, GetNext708Data and
// GetPrevious708Data.
#include "TrackBuilders.h"

#include "payload/PayloadReaders.h"

#include <gtest/gtest.h>

namespace {

using namespace kro_test;
using kromediatypes::kTime_Max;
using kromediatypes::kTime_Min;
using kromediatypes::kTime_Zero;

using Step = bool (*)(const Data&, TickTime&, BinaryData&);

// Gives a payload the type that the pair helpers return, so both sides of a comparison match.
Bytes ToBytes(const BinaryData& inData) { return Bytes(inData.begin(), inData.end()); }

// A 608 track with chunks at 0, 1 and 2 seconds.
DataPtr Make608Track() {
    // The first number of an entry is a frame, 30 to the second, so frame 60 lies at Seconds(2).
    // Each chunk is given one pair only, yet it reads back with a null pair for the second field
    // behind it.
    return MakeTrack(Data::kDataFormat_608, {{0, ToBinary(Rcl())}, {30, ToBinary(Text('H', 'I'))}, {60, ToBinary(Eoc())}});
}

// Every time a step function visits, from inStart until it returns false.
std::vector<TickTime> Walk(const Data& inData, Step inStep, TickTime inStart, std::int32_t& outTrue) {
    std::vector<TickTime> times;
    outTrue = 0;
    TickTime time = inStart;
    // The bound turns a step that never reaches an end into a failed comparison instead of a hang.
    for (int guard = 0; guard < 1000; ++guard) {
        BinaryData out;
        const bool found = inStep(inData, time, out);
        // The time marks the end, not the returned value: a step also returns false on a chunk
        // that lacks the wanted kind, and the walk has to go on past it.
        if (time == kTime_Max || time == kTime_Min) break;
        times.push_back(time);
        outTrue += found ? 1 : 0;
    }
    return times;
}

TEST(FrameData, Next608StepsFromChunkToChunk) {
    const DataPtr data = Make608Track();
    // A step looks strictly after the given time, so a start at zero would pass over the first
    // chunk.
    TickTime time = Seconds(-1);
    BinaryData out;
    ASSERT_TRUE(GetNext608Data(*data, time, out));
    EXPECT_EQ(time, kTime_Zero);
    EXPECT_EQ(ToBytes(out), Concat({Rcl(), NullPair()}));  // both fields, as stored
    ASSERT_TRUE(GetNext608Data(*data, time, out));
    EXPECT_EQ(time, Seconds(1));
    EXPECT_EQ(ToBytes(out), Concat({Text('H', 'I'), NullPair()}));

    time = Seconds(2);
    // Filled beforehand so that an output cleared on failure would show.
    out = ToBinary({1, 2, 3});
    EXPECT_FALSE(GetNext608Data(*data, time, out));
    EXPECT_EQ(time, kTime_Max);
    EXPECT_EQ(ToBytes(out), (Bytes{1, 2, 3}));  // untouched on false
}

TEST(FrameData, PreviousEndsAtTheFirstChunkAndFindsTheLastFromAfterIt) {
    const DataPtr data = Make608Track();
    // Exactly on the first chunk, which does not count as earlier than itself.
    TickTime time = kTime_Zero;
    BinaryData out;
    EXPECT_FALSE(GetPrevious608Data(*data, time, out));
    EXPECT_EQ(time, kTime_Min);

    for (const Step step : {&GetPrevious608Data, &GetPrevious708Data}) {
        // Set anew for each function, since a step overwrites the time it is given.
        time = Seconds(10);
        ASSERT_TRUE(step(*data, time, out));
        EXPECT_EQ(time, Seconds(2));
    }
}

TEST(FrameData, SteppingVisitsEveryChunkOnceInOrder) {
    const DataPtr data = Make608Track();
    const std::vector<TickTime> forward = {kTime_Zero, Seconds(1), Seconds(2)};
    const std::vector<TickTime> backward = {Seconds(2), Seconds(1), kTime_Zero};
    std::int32_t found = 0;
    // The 708 functions find something in all three chunks too, because they wrap the 608 pairs in
    // a packet.
    for (const Step step : {&GetNext608Data, &GetNext708Data}) {
        EXPECT_EQ(Walk(*data, step, kTime_Min, found), forward);
        EXPECT_EQ(found, 3);
    }
    for (const Step step : {&GetPrevious608Data, &GetPrevious708Data}) {
        EXPECT_EQ(Walk(*data, step, kTime_Max, found), backward);
        EXPECT_EQ(found, 3);
    }
}

// A 608 chunk asked for 708 data: the 77-byte packet of its two pairs, which
// the payload readers take apart again.
TEST(FrameData, Next708OnA608TrackWrapsBothPairs) {
    const DataPtr data = Make608Track();
    TickTime time = Seconds(0);
    BinaryData out;
    ASSERT_TRUE(GetNext708Data(*data, time, out));
    EXPECT_EQ(time, Seconds(1));
    // Has to stop the test on a mismatch, as the slice and back() below need a filled buffer.
    ASSERT_EQ(out.size(), 77u);
    // 0x49 is 73: with these three bytes in front and the one checked last, that makes 77.
    EXPECT_EQ(ToBytes(BinaryData(out.begin(), out.begin() + 3)), (Bytes{0x61, 0x01, 0x49}));
    EXPECT_EQ(out.back(), 0xAB);
    BinaryData field1;
    BinaryData field2;
    ASSERT_TRUE(Extract608FieldFromPayload(out, 1, field1));
    ASSERT_TRUE(Extract608FieldFromPayload(out, 2, field2));
    EXPECT_EQ(ToBytes(field1), Text('H', 'I'));
    EXPECT_EQ(ToBytes(field2), NullPair());
}

// Frame 1 lacks the 608 pairs and frame 2 the packet as well, which separates moving to a chunk
// from finding data in it.
class Track708 : public ::testing::Test {
protected:
    // Frame 0: 608 pairs of both fields and a packet; frame 1: a packet only;
    // frame 2: padding only.
    void SetUp() override {
        mPacket = PacketTriplets(MakePacket({{1, {'A'}}}));
        Triplets withPairs = {{kMarkerField1, 0x94, 0x20}, {kMarkerField2, 0x15, 0x20}};
        withPairs.insert(withPairs.end(), mPacket.begin(), mPacket.end());
        mFrames = {MakeCdpPayload(withPairs), MakeCdpPayload(mPacket), MakeCdpPayload({{kMarkerPadding, 0, 0}})};
        mData = MakeTrack(Data::kDataFormat_708, {{0, mFrames[0]}, {1, mFrames[1]}, {2, mFrames[2]}});
        // The flavour belongs to the whole track: frame 0 alone holds both kinds, and that is
        // enough.
        ASSERT_EQ(mData->Get708Flavor(), Data::kDataFormat708Flavor_Both);
    }

    Triplets mPacket;
    std::vector<BinaryData> mFrames;
    DataPtr mData;
};

TEST_F(Track708, Next708HandsOutStoredPayloads) {
    TickTime time = kTime_Min;
    for (std::size_t i = 0; i < mFrames.size(); ++i) {
        BinaryData out;
        // True even for the padding of frame 2, since a stored 708 payload is handed out whether
        // or not it holds a packet.
        ASSERT_TRUE(GetNext708Data(*mData, time, out));
        EXPECT_EQ(time, Frame(static_cast<std::int64_t>(i)));
        EXPECT_EQ(ToBytes(out), ToBytes(mFrames[i]));
    }
}

// Both fields' pairs in triplet order where there are any; false (and out
// untouched) for a packet without pairs, while the time still moves on.
TEST_F(Track708, Next608GivesPairsOrFalse) {
    TickTime time = kTime_Min;
    BinaryData out;
    ASSERT_TRUE(GetNext608Data(*mData, time, out));
    EXPECT_EQ(ToBytes(out), (Bytes{0x94, 0x20, 0x15, 0x20}));
    out = ToBinary({9});
    EXPECT_FALSE(GetNext608Data(*mData, time, out));
    EXPECT_EQ(time, Frame(1));
    EXPECT_EQ(ToBytes(out), Bytes{9});
    EXPECT_FALSE(GetNext608Data(*mData, time, out));
    EXPECT_EQ(time, Frame(2));
    // Going back from frame 2 stops at frame 1 and reports false there; it does not skip ahead to
    // the pairs of frame 0.
    EXPECT_FALSE(GetPrevious608Data(*mData, time, out));
    EXPECT_EQ(time, Frame(1));
    ASSERT_TRUE(GetPrevious608Data(*mData, time, out));
    EXPECT_EQ(time, kTime_Zero);
    EXPECT_EQ(ToBytes(out), (Bytes{0x94, 0x20, 0x15, 0x20}));
}

TEST(FrameData, TracksWithoutTheWantedKindReturnFalse) {
    const BinaryData packetOnly = MakeCdpPayload(PacketTriplets(MakePacket({{1, {'A'}}})));
    const DataPtr only708 = MakeTrack(Data::kDataFormat_708, {{0, packetOnly}, {1, packetOnly}});
    ASSERT_EQ(only708->Get708Flavor(), Data::kDataFormat708Flavor_708Only);
    std::int32_t found = 0;
    // Both times are visited although nothing is found, so a caller must compare the time with the
    // end values to know when to stop.
    EXPECT_EQ(Walk(*only708, &GetNext608Data, kTime_Min, found), (std::vector<TickTime>{Frame(0), Frame(1)}));
    EXPECT_EQ(found, 0);

    // A format that is neither 608 nor 708: the time still moves to the chunk, but neither
    // function gets data from it.
    const DataPtr noFormat = MakeTrack(static_cast<Data::DataFormat>(0), {{0, packetOnly}});
    EXPECT_EQ(Walk(*noFormat, &GetNext708Data, kTime_Min, found), std::vector<TickTime>{Frame(0)});
    EXPECT_EQ(found, 0);
    EXPECT_EQ(Walk(*noFormat, &GetNext608Data, kTime_Min, found), std::vector<TickTime>{Frame(0)});
    EXPECT_EQ(found, 0);
}

TEST(FrameData, TimesAreCallerTimes) {
    // Frame 450 is stored at 15 seconds; with the offset of 10 the caller sees it at 5.
    const DataPtr data = MakeTrack(Data::kDataFormat_608, {{15 * 30, ToBinary(Rcl())}});
    data->SetTimeOffset(Seconds(10));
    TickTime time = kTime_Zero;
    BinaryData out;
    ASSERT_TRUE(GetNext608Data(*data, time, out));
    EXPECT_EQ(time, Seconds(5));
    time = Seconds(6);
    ASSERT_TRUE(GetPrevious708Data(*data, time, out));
    EXPECT_EQ(time, Seconds(5));
    time = Seconds(5);
    // The given time is shifted as well: read as a stored time, 5 seconds would lie before the
    // chunk at 15 and the step would find it.
    EXPECT_FALSE(GetNext708Data(*data, time, out));
}

}  // namespace
