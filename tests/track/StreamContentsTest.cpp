// GetStreamDataAt and GetStreamsWithCaptions: a stream's bytes in one chunk,
// and which streams of a track carry captions.
#include <krocaptioning/Captioning>

#include "support/Bytes.h"
#include "support/CaptionPackets.h"
#include "support/Pairs608.h"
#include "support/Tracks.h"

#include <gtest/gtest.h>

namespace {

using namespace kro_test;

using Frames = std::vector<std::pair<std::int64_t, BinaryData>>;

DecodeStream Of608(DecodeStream::Decode608Stream inStream) {
    return DecodeStream(inStream, DecodeStream::kDecode708Stream_None);
}
DecodeStream OfService(std::int32_t inService) {
    return DecodeStream(DecodeStream::kDecode608Stream_None,
                        static_cast<DecodeStream::Decode708Stream>(DecodeStream::kDecode708Stream_Service1 + inService - 1));
}

// The names of the streams, CC1-CC4, T1-T4, S1-S6, in the order given.
std::string Names(const std::vector<DecodeStream>& inStreams) {
    static const char* const k608Names[] = {"CC1", "CC2", "CC3", "CC4", "T1", "T2", "T3", "T4"};
    std::string names;
    for (const DecodeStream& stream : inStreams) {
        if (!names.empty()) names += ' ';
        if (stream.GetDecode608Stream() <= DecodeStream::kDecode608Stream_T4) {
            names += k608Names[stream.GetDecode608Stream()];
            EXPECT_EQ(stream.GetDecode708Stream(), DecodeStream::kDecode708Stream_None);
        } else {
            names += "S" + std::to_string(stream.GetDecode708Stream() - DecodeStream::kDecode708Stream_Service1 + 1);
            EXPECT_EQ(stream.GetDecode608Stream(), DecodeStream::kDecode608Stream_None);
        }
    }
    return names;
}

// A 708 payload of one packet (its triplets) and 608 pairs before it.
BinaryData Payload708(const Triplets& inPairs, const std::vector<ServiceBlock>& inBlocks) {
    Triplets triplets = inPairs;
    if (!inBlocks.empty()) {
        const Triplets packet = PacketTriplets(MakePacket(inBlocks));
        triplets.insert(triplets.end(), packet.begin(), packet.end());
    }
    return MakeCdpPayload(triplets);
}

struct StreamsCase {
    const char* mName;
    Data::DataFormat mFormat;
    Frames mFrames;
    std::string mExpected;
};

TEST(GetStreamsWithCaptions, ModeCodesAndServiceBlocks) {
    const StreamsCase cases[] = {
        // A host hands a 608 track one pair per frame; the store lays it out by
        // the field its miscellaneous codes name (0x15/0x1D: field 2).
        {"rcl_field1_channel1", Data::kDataFormat_608, {{0, ToBinary(Rcl())}}, "CC1"},
        {"roll_up_channel2", Data::kDataFormat_608, {{0, ToBinary(PairBytes(0x1C, 0x25))}}, "CC2"},
        {"paint_on_field2_channel1", Data::kDataFormat_608, {{0, ToBinary(PairBytes(0x15, 0x29))}}, "CC3"},
        {"text_restart_and_resume_text", Data::kDataFormat_608,
         {{0, ToBinary(Rtc())}, {1, ToBinary(PairBytes(0x1D, 0x2B))}}, "T1 T4"},
        // End of caption and erase codes name no mode; text alone names no stream.
        {"codes_without_a_mode", Data::kDataFormat_608,
         {{0, ToBinary(Eoc())}, {1, ToBinary(Edm())}, {2, ToBinary(Text('H', 'I'))}}, ""},
        {"every_608_stream", Data::kDataFormat_608,
         {{0, ToBinary(Rcl())}, {1, ToBinary(PairBytes(0x1C, 0x20))}, {2, ToBinary(Rtc())}, {3, ToBinary(PairBytes(0x1C, 0x2A))},
          {4, ToBinary(Rcl(2))}, {5, ToBinary(PairBytes(0x1D, 0x20))}, {6, ToBinary(Rtc(2))}, {7, ToBinary(PairBytes(0x1D, 0x2A))}},
         "CC1 CC2 CC3 CC4 T1 T2 T3 T4"},
        // A code whose field bit names field 2, sent in a field-1 triplet, is
        // not field 1's (the decoder ignores it there).
        {"field_bit_of_the_other_field", Data::kDataFormat_708,
         {{0, Payload708({{kMarkerField1, WithParity(0x15), WithParity(0x20)}}, {})}}, ""},
        {"service_blocks", Data::kDataFormat_708, {{0, Payload708({}, {{1, {0x41}}, {3, {0x42, 0x43}}})}}, "S1 S3"},
        // An empty block is no caption.
        {"empty_block", Data::kDataFormat_708, {{0, Payload708({}, {{2, {}}, {6, {0x41}}})}}, "S6"},
        {"pairs_in_708_payloads", Data::kDataFormat_708,
         {{0, Payload708({{kMarkerField2, WithParity(0x1D), WithParity(0x20)}}, {{2, {0x41}}})}}, "CC4 S2"},
        {"pairs_only", Data::kDataFormat_708, {{0, Payload708({{kMarkerField1, WithParity(0x14), WithParity(0x25)}}, {})}}, "CC1"},
    };
    for (const StreamsCase& row : cases) {
        SCOPED_TRACE(row.mName);
        const DataPtr data = MakeTrack(row.mFormat, row.mFrames);
        std::vector<DecodeStream> streams = {Of608(DecodeStream::kDecode608Stream_CC1)};  // replaced
        GetStreamsWithCaptions(*data, streams);
        EXPECT_EQ(Names(streams), row.mExpected);
    }
}

TEST(GetStreamsWithCaptions, PacketSpanningFrames) {
    // A packet cut over three frames of two triplets each still counts.
    const std::vector<Triplets> frames =
        SplitTriplets(PacketTriplets(MakePacket({{5, {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47}}})), 2);
    ASSERT_GT(frames.size(), 2u);
    Frames payloads;
    for (std::size_t i = 0; i < frames.size(); ++i) payloads.push_back({static_cast<std::int64_t>(i), MakeCdpPayload(frames[i])});
    std::vector<DecodeStream> streams;
    GetStreamsWithCaptions(*MakeTrack(Data::kDataFormat_708, payloads), streams);
    EXPECT_EQ(Names(streams), "S5");
}

TEST(GetStreamsWithCaptions, EmptyTrack) {
    std::vector<DecodeStream> streams = {Of608(DecodeStream::kDecode608Stream_CC1)};
    GetStreamsWithCaptions(Data(), streams);
    EXPECT_TRUE(streams.empty());
}

TEST(GetStreamDataAt, The608PairsOfTheStreamsField) {
    // Stored as HI + null, then null + RCL of field 2.
    const DataPtr data = MakeTrack(Data::kDataFormat_608, {{0, ToBinary(Text('H', 'I'))}, {1, ToBinary(Rcl(2))}});
    BinaryData bytes;
    ASSERT_TRUE(GetStreamDataAt(*data, Of608(DecodeStream::kDecode608Stream_CC1), Frame(0), bytes));
    EXPECT_EQ(ToBytes(bytes), Text('H', 'I'));
    ASSERT_TRUE(GetStreamDataAt(*data, Of608(DecodeStream::kDecode608Stream_T3), Frame(1), bytes));
    EXPECT_EQ(ToBytes(bytes), Rcl(2));
    ASSERT_TRUE(GetStreamDataAt(*data, Of608(DecodeStream::kDecode608Stream_CC2), Frame(1), bytes));
    EXPECT_EQ(ToBytes(bytes), NullPair());
    // No chunk at that time.
    EXPECT_FALSE(GetStreamDataAt(*data, Of608(DecodeStream::kDecode608Stream_CC1), Frame(2), bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST(GetStreamDataAt, PairsOfOneFieldInA708Payload) {
    const DataPtr data = MakeTrack(
        Data::kDataFormat_708,
        {{0, Payload708({{kMarkerField1, WithParity('A'), WithParity('B')}, {kMarkerField2, WithParity('C'), WithParity('D')}}, {{1, {0x41}}})}});
    BinaryData bytes;
    ASSERT_TRUE(GetStreamDataAt(*data, Of608(DecodeStream::kDecode608Stream_CC3), Frame(0), bytes));
    EXPECT_EQ(ToBytes(bytes), PairBytes('C', 'D'));
    ASSERT_TRUE(GetStreamDataAt(*data, Of608(DecodeStream::kDecode608Stream_CC1), Frame(0), bytes));
    EXPECT_EQ(ToBytes(bytes), PairBytes('A', 'B'));
}

TEST(GetStreamDataAt, AFrameWithoutAValidPairOfTheFieldHoldsNoBytes) {
    // Frame 1: field 1 marked not valid, no field-2 triplet. For both fields
    // it is a frame without data, which the decoder still takes.
    const DataPtr data = MakeTrack(
        Data::kDataFormat_708, {{0, Payload708({{kMarkerField1, WithParity('A'), WithParity('B')}}, {})},
                                {1, Payload708({{kMarkerNotValidField1, WithParity('C'), WithParity('D')}}, {})}});
    for (const auto stream : {DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode608Stream_CC3}) {
        BinaryData bytes{0x01};
        EXPECT_TRUE(GetStreamDataAt(*data, Of608(stream), Frame(1), bytes)) << stream;
        EXPECT_TRUE(bytes.empty()) << stream;
        bool decoded = false;
        CaptioningModelPtr model;
        DecodeModelForward(*data, Frame(1), Frame(1), Of608(stream), model,
                           [&](const TickTime&, const ChunkView&, bool inDecoded) { decoded = inDecoded; });
        EXPECT_TRUE(decoded) << stream;
    }
}

TEST(GetStreamDataAt, ServiceBlocksOfThePacketCompletedInTheChunk) {
    const Bytes text = {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47};
    const std::vector<Triplets> frames = SplitTriplets(PacketTriplets(MakePacket({{2, text}, {1, {0x5A}}})), 3);
    ASSERT_EQ(frames.size(), 2u);
    const DataPtr data = MakeTrack(Data::kDataFormat_708, {{0, MakeCdpPayload(frames[0])}, {1, MakeCdpPayload(frames[1])}});
    BinaryData bytes;
    // The packet is not complete in its first frame.
    EXPECT_FALSE(GetStreamDataAt(*data, OfService(2), Frame(0), bytes));
    EXPECT_TRUE(bytes.empty());
    ASSERT_TRUE(GetStreamDataAt(*data, OfService(2), Frame(1), bytes));
    EXPECT_EQ(ToBytes(bytes), text);
    ASSERT_TRUE(GetStreamDataAt(*data, OfService(1), Frame(1), bytes));
    EXPECT_EQ(ToBytes(bytes), Bytes{0x5A});
    EXPECT_FALSE(GetStreamDataAt(*data, OfService(3), Frame(1), bytes));
}

}  // namespace
