// FilterChunkForStream on 708 tracks whose caption channel packets are cut
// over consecutive frames: each chunk filtered alone sees what a pass from
// the start gives it.
#include "support/CaptionPackets.h"
#include "support/ReadersForTests.h"
#include "support/Tracks.h"
#include "track/StreamChunkFilter.h"

#include <gtest/gtest.h>

namespace {

using namespace kro_test;

const Bytes kHello = {0x98, 0x20, 0x00, 0x00, 0x00, 0x1F, 0x09, 'H', 'E', 'L', 'L', 'O'};
const Bytes kWorld = {'W', 'O', 'R', 'L', 'D', ' ', 'O', 'F', ' ', 'T', 'E', 'S', 'T', 'S', '!', '!'};

class PacketTrack : public ::testing::Test {
protected:
    // Frames 0-1: packet A whole; frames 2-4: packet B cut in three; frame 5: nothing.
    void SetUp() override {
        Triplets frames[6];
        frames[0] = PacketTriplets(MakePacket({{1, {'A'}}}));
        frames[0].push_back({kMarkerField1, 0x80, 0x80});  // a 608 pair makes flavour 3
        const std::vector<Triplets> b = SplitTriplets(PacketTriplets(MakePacket({{1, kHello}, {1, kWorld}}, 1)), 6);
        ASSERT_EQ(b.size(), 3u);
        frames[2] = b[0];
        frames[3] = b[1];
        frames[4] = b[2];
        frames[5] = {{kMarkerPadding, 0, 0}};
        std::vector<std::pair<std::int64_t, BinaryData>> track;
        for (std::int64_t i = 0; i < 6; ++i) track.emplace_back(i, MakeCdpPayload(frames[i]));
        mData = MakeTrack(Data::kDataFormat_708, track);
        ASSERT_EQ(mData->Get708Flavor(), Data::kDataFormat708Flavor_Both);
    }

    Bytes FilterAt(std::int64_t inFrame, bool& outFound) const {
        DataChunkPtr chunk;
        EXPECT_TRUE(mData->GetDataChunk(Frame(inFrame), chunk));
        DataChunk target;
        outFound = FilterChunkForStream(*mData, DecodeStream(), chunk, target);
        EXPECT_EQ(target.mTime, Frame(inFrame));
        return ToBytes(target.mData);
    }

    DataPtr mData;
};

// Each chunk filtered alone sees exactly what a pass from the start gives it:
// the packet begun two frames before is completed by looking back.
TEST_F(PacketTrack, FilterChunkForStreamLooksBackToThePacketStart) {
    const Bytes expected[6] = {{'A'}, {}, {}, {}, Concat({kHello, kWorld}), {}};
    for (std::int64_t frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        bool found = false;
        EXPECT_EQ(FilterAt(frame, found), expected[frame]);
        EXPECT_EQ(found, !expected[frame].empty());
    }
}

TEST_F(PacketTrack, FilterPassPrimedInsidePacketMatchesPassFromStart) {
    const TrackChunks& map = mData->GetChunks();
    for (std::int64_t first = 0; first < 6; ++first) {
        SCOPED_TRACE(first);
        StreamChunkFilter fromStart(*mData, DecodeStream());
        StreamChunkFilter primed(*mData, DecodeStream());
        auto begin = map.find(Frame(first));
        primed.PrimeBefore(begin);
        for (auto position = map.begin(); position != map.end(); ++position) {
            BinaryData expected;
            fromStart.Append(*position, expected);
            if (position.Time() < Frame(first)) continue;
            BinaryData actual;
            primed.Append(*position, actual);
            EXPECT_EQ(ToBytes(actual), ToBytes(expected));
        }
    }
}

TEST_F(PacketTrack, OtherServiceGetsNothing) {
    const DecodeStream service2(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_Service2);
    for (const ChunkView chunk : mData->GetChunks()) {
        DataChunk target;
        EXPECT_FALSE(FilterChunkForStream(*mData, service2, MakeChunk(chunk.mTime, chunk.CopyBytes()), target));
        EXPECT_TRUE(target.mData.empty());
    }
}

}  // namespace
