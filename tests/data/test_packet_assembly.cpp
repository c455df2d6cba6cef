// Caption channel packets cut over consecutive frames: the reassembly layer
// and FilterChunkForStream on 708 tracks.
#include "TrackBuilders.h"

#include "track/StreamChunkFilter.h"
#include "payload/PacketAssembly.h"
#include "payload/PayloadReaders.h"
#include "support/ReadersForTests.h"

#include <gtest/gtest.h>

namespace {

using namespace kro_test;

const Bytes kHello = {0x98, 0x20, 0x00, 0x00, 0x00, 0x1F, 0x09, 'H', 'E', 'L', 'L', 'O'};
const Bytes kWorld = {'W', 'O', 'R', 'L', 'D', ' ', 'O', 'F', ' ', 'T', 'E', 'S', 'T', 'S', '!', '!'};

Bytes ToBytes(const BinaryData& inData) { return Bytes(inData.begin(), inData.end()); }

// Feeds every payload to one assembler; the blocks handed out per chunk.
std::vector<Bytes> Assemble(const std::vector<BinaryData>& inPayloads, std::int32_t inService = 1) {
    PacketAssembler assembler(inService);
    std::vector<Bytes> out;
    for (const BinaryData& payload : inPayloads) {
        BinaryData blocks;
        assembler.AddChunk(payload, blocks);
        out.push_back(ToBytes(blocks));
    }
    return out;
}

std::vector<BinaryData> Payloads(const std::vector<Triplets>& inFrames) {
    std::vector<BinaryData> payloads;
    for (const Triplets& frame : inFrames) payloads.push_back(MakeCdpPayload(frame));
    return payloads;
}

Bytes Joined(const Bytes& inA, const Bytes& inB) { return Concat({inA, inB}); }

Triplets InOrder(std::initializer_list<Triplets> inParts) {
    Triplets all;
    for (const Triplets& part : inParts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(PacketAssembly, WholePacketInOneChunkMatchesSingleChunkReader) {
    const Bytes packet = MakePacket({{1, kHello}, {2, kWorld}});
    const BinaryData payload = MakeCdpPayload(PacketTriplets(packet));
    BinaryData single;
    ASSERT_TRUE(Extract708ServiceBlock(payload, DecodeStream(), single));
    EXPECT_EQ(Assemble({payload}), std::vector<Bytes>{ToBytes(single)});
    EXPECT_EQ(Assemble({payload})[0], kHello);
    EXPECT_EQ(Assemble({payload}, 2)[0], kWorld);
}

// One packet cut over two and three frames, 608 triplets and padding mixed in:
// its blocks come out in the frame of its last byte only.
TEST(PacketAssembly, PacketSplitOverFramesBelongsToItsLastFrame) {
    const Bytes packet = MakePacket({{1, kHello}, {1, kWorld}});
    const Triplets triplets = PacketTriplets(packet);  // 16 triplets
    for (const std::size_t perFrame : {8u, 6u}) {
        SCOPED_TRACE(perFrame);
        std::vector<Triplets> frames = SplitTriplets(triplets, perFrame);
        for (Triplets& frame : frames) {
            frame.insert(frame.begin(), {kMarkerField1, 0x80, 0x80});
            frame.push_back({kMarkerPadding, 0x00, 0x00});
        }
        const std::vector<Bytes> out = Assemble(Payloads(frames));
        ASSERT_EQ(out.size(), frames.size());
        for (std::size_t i = 0; i + 1 < out.size(); ++i) EXPECT_TRUE(out[i].empty()) << i;
        EXPECT_EQ(out.back(), Joined(kHello, kWorld));
    }
}

// A packet that ends in a frame that also starts the next packet, which ends
// in the frame after.
TEST(PacketAssembly, PacketsRunningOnAcrossFrameBoundaries) {
    Triplets all = PacketTriplets(MakePacket({{1, kHello}}));
    const Triplets second = PacketTriplets(MakePacket({{1, kWorld}}, 1));
    all.insert(all.end(), second.begin(), second.end());
    ASSERT_EQ(all.size(), 7u + 9u);
    // Frame 0: all of the first packet and the start of the second.
    std::vector<Bytes> out = Assemble(Payloads(SplitTriplets(all, 10)));
    EXPECT_EQ(out, (std::vector<Bytes>{kHello, kWorld}));
    // Frame 0 ends inside the first packet; frame 1 completes it and the second.
    out = Assemble(Payloads(SplitTriplets(all, 5)));
    EXPECT_EQ(out, (std::vector<Bytes>{{}, kHello, {}, kWorld}));
}

TEST(PacketAssembly, NewPacketStartDropsIncompletePacket) {
    const Triplets interrupted = PacketTriplets(MakePacket({{1, kWorld}}));
    const Triplets next = PacketTriplets(MakePacket({{1, kHello}}, 1));
    const std::vector<Triplets> frames = {
        Triplets(interrupted.begin(), interrupted.begin() + 4),
        next,
        Triplets(interrupted.begin() + 4, interrupted.end()),  // the rest, after the drop
    };
    const std::vector<Bytes> out = Assemble(Payloads(frames));
    EXPECT_EQ(out, (std::vector<Bytes>{{}, kHello, {}}));
}

TEST(PacketAssembly, ContinuationWithoutStartAndUnreadablePayloadsGiveNothing) {
    const Triplets packet = PacketTriplets(MakePacket({{1, kHello}}));
    const Triplets tail(packet.begin() + 1, packet.end());
    EXPECT_EQ(Assemble(Payloads({tail})), std::vector<Bytes>{{}});

    // A payload that is no ancillary packet between the parts of a packet
    // neither completes nor drops it.
    const std::vector<Triplets> halves = SplitTriplets(packet, 4);
    const std::vector<BinaryData> payloads = {MakeCdpPayload(halves[0]), ToBinary({0x41, 0x01, 0x00}),
                                              MakeCdpPayload(halves[1])};
    EXPECT_EQ(Assemble(payloads), (std::vector<Bytes>{{}, {}, kHello}));
}

// Continuation triplets after a completed packet, before the next packet
// start, belong to no packet: here they would make a packet of their own
// (header 02, a service 1 block "XY") if they were read as a start.
TEST(PacketAssembly, StrayContinuationTripletsAreDropped) {
    const Triplets stray = {{kMarkerPacketData, 0x02, 0x22}, {kMarkerPacketData, 'X', 'Y'}};
    const Triplets hello = PacketTriplets(MakePacket({{1, kHello}}));
    const Triplets world = PacketTriplets(MakePacket({{1, kWorld}}, 1));
    struct Case {
        const char* mName;
        std::vector<Triplets> mFrames;
        std::vector<Bytes> mBlocks;  // per frame
    };
    const Case cases[] = {
        {"after a packet in its frame", {InOrder({hello, stray})}, {kHello}},
        {"alone in the next frame", {hello, stray}, {kHello, {}}},
        {"between two packets", {InOrder({hello, stray, world})}, {Joined(kHello, kWorld)}},
        {"before any packet start", {InOrder({stray, hello})}, {kHello}},
        {"as a real start they make a packet", {{{kMarkerPacketStart, 0x02, 0x22}, {kMarkerPacketData, 'X', 'Y'}}},
         {{'X', 'Y'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(Assemble(Payloads(c.mFrames)), c.mBlocks);
        // Each payload read alone by the single-chunk reader.
        for (std::size_t i = 0; i < c.mFrames.size(); ++i) {
            BinaryData single;
            const bool found = Extract708ServiceBlock(MakeCdpPayload(c.mFrames[i]), DecodeStream(), single);
            EXPECT_EQ(found, !c.mBlocks[i].empty()) << i;
            EXPECT_EQ(ToBytes(single), c.mBlocks[i]) << i;
        }
    }
}

TEST(PacketAssembly, MaximumPacketOfSizeCodeZero) {
    Bytes blocks;
    std::vector<ServiceBlock> list;
    for (int i = 0; i < 4; ++i) {
        const Bytes text(i < 3 ? 31 : 30, static_cast<std::uint8_t>('a' + i));
        list.push_back({1, text});
        blocks.insert(blocks.end(), text.begin(), text.end());
    }
    const Bytes packet = MakePacket(list);  // header + 3 x 32 + 31 bytes
    ASSERT_EQ(packet.size(), 128u);
    ASSERT_EQ(packet[0] & 0x3F, 0);
    const std::vector<Bytes> out = Assemble(Payloads(SplitTriplets(PacketTriplets(packet), 20)));
    EXPECT_EQ(out, (std::vector<Bytes>{{}, {}, {}, blocks}));
}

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
    const Bytes expected[6] = {{'A'}, {}, {}, {}, Joined(kHello, kWorld), {}};
    for (std::int64_t frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        bool found = false;
        EXPECT_EQ(FilterAt(frame, found), expected[frame]);
        EXPECT_EQ(found, !expected[frame].empty());
    }
}

TEST_F(PacketTrack, FilterPassPrimedInsidePacketMatchesPassFromStart) {
    const Data::ChunkMap& map = mData->GetChunkMap();
    for (std::int64_t first = 0; first < 6; ++first) {
        SCOPED_TRACE(first);
        StreamChunkFilter fromStart(*mData, DecodeStream());
        StreamChunkFilter primed(*mData, DecodeStream());
        auto begin = map.find(Frame(first));
        primed.PrimeBefore(begin);
        for (auto position = map.begin(); position != map.end(); ++position) {
            BinaryData expected;
            fromStart.Append(*position->second, expected);
            if (position->first < Frame(first)) continue;
            BinaryData actual;
            primed.Append(*position->second, actual);
            EXPECT_EQ(ToBytes(actual), ToBytes(expected));
        }
    }
}

TEST_F(PacketTrack, OtherServiceGetsNothing) {
    const DecodeStream service2(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_Service2);
    for (const auto& [time, chunk] : mData->GetChunkMap()) {
        DataChunk target;
        EXPECT_FALSE(FilterChunkForStream(*mData, service2, chunk, target));
        EXPECT_TRUE(target.mData.empty());
    }
}

}  // namespace
