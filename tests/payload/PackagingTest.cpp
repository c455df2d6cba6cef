#include "payload/CdpBuilder.h"
#include "payload/PayloadReaders.h"
#include "support/Bytes.h"
#include "support/CdpCounter.h"

#include <krocaptioning/Caption708>

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace krocaptioning {
namespace {

using kro_test::Bytes;
using kro_test::ToBinary;
using kro_test::ToBytes;

// The 77-byte packet for the two pairs 0x94 0x20 (field 1) and 0x80 0x80
// (field 2) when the CDP takes counter value inCounter. Each byte as laid out
// in the packet; the CDP checksum is 0x2B at counter 0 and drops by the two
// counter bytes counted twice (header and footer) for other values.
Bytes ExpectedTwoPairPacket(std::uint16_t inCounter) {
    const std::uint8_t high = static_cast<std::uint8_t>(inCounter >> 8);
    const std::uint8_t low = static_cast<std::uint8_t>(inCounter);
    Bytes packet = {
        0x61, 0x01, 0x49,        // ancillary packet: DID, SDID, data count 73
        0x96, 0x69,              // cdp_identifier
        0x49,                    // cdp_length 73
        0x4F,                    // frame rate code 4, reserved bits
        0x43,                    // ccdata_present, caption_service_active, reserved
        high, low,               // cdp_hdr_sequence_cntr
        0x72,                    // ccdata_id
        0xD4,                    // cc_count 20
        0xFC, 0x94, 0x20,        // field 1 pair
        0xFD, 0x80, 0x80,        // field 2 pair
    };
    for (int padding = 0; padding < 18; ++padding) packet.insert(packet.end(), {0xFA, 0x00, 0x00});
    packet.insert(packet.end(), {0x74, high, low});  // cdp_footer_id, cdp_ftr_sequence_cntr
    packet.push_back(static_cast<std::uint8_t>(0x2B - 2 * (high + low)));  // packet_checksum
    packet.push_back(0xAB);                                                // packet sum
    return packet;
}

std::uint16_t HeaderCounter(const BinaryData& inPacket) { return kro_test::PacketCounter(inPacket); }
std::uint16_t FooterCounter(const BinaryData& inPacket) {
    const std::size_t footer = inPacket.size() - 5;  // 0x74 hi lo checksum sum
    return static_cast<std::uint16_t>((inPacket[footer + 1] << 8) | inPacket[footer + 2]);
}

TEST(PackagingTest, TwoPairsGiveTheFullPacketByteForByte) {
    const auto counter = static_cast<std::uint16_t>(kro_test::TakeCdpSequenceCounter() + 1);
    BinaryData packet = ToBinary({0xEE});  // earlier contents are replaced
    ASSERT_TRUE(Wrap608DataIn708Packet(ToBinary({0x94, 0x20, 0x80, 0x80}), packet));
    EXPECT_EQ(ToBytes(packet), ExpectedTwoPairPacket(counter));
}

// A new process starts its counter at 0: a child process that runs only this
// test's statement checks the literal packet with checksum 0x2B.
TEST(PackagingTest, FirstPacketOfAProcessCarriesCounterZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            BinaryData packet;
            Wrap608DataIn708Packet(ToBinary({0x94, 0x20, 0x80, 0x80}), packet);
            const bool literal = ToBytes(packet) == ExpectedTwoPairPacket(0) && packet[75] == 0x2B;
            std::exit(literal && kro_test::TakeCdpSequenceCounter() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(PackagingTest, EmptyInputIsTwentyPaddingTriplets) {
    BinaryData packet;
    const auto counter = static_cast<std::uint16_t>(kro_test::TakeCdpSequenceCounter() + 1);
    Wrap608DataIn708Packet(BinaryData(), packet);
    ASSERT_EQ(packet.size(), 77u);
    const Bytes head = {0x61, 0x01, 0x49, 0x96, 0x69, 0x49, 0x4F, 0x43};
    EXPECT_EQ(Bytes(packet.begin(), packet.begin() + 8), head);
    EXPECT_EQ(HeaderCounter(packet), counter);
    EXPECT_EQ(packet[10], 0x72);
    EXPECT_EQ(packet[11], 0xD4);
    for (std::size_t triplet = 0; triplet < 20; ++triplet) {
        const std::size_t at = 12 + 3 * triplet;
        EXPECT_EQ(Bytes(packet.begin() + at, packet.begin() + at + 3), (Bytes{0xFA, 0x00, 0x00})) << triplet;
    }
    EXPECT_EQ(packet[72], 0x74);
    EXPECT_EQ(FooterCounter(packet), counter);
    // Padding-only CDP: checksum 0xE4 at counter 0, lower by the counter bytes twice.
    EXPECT_EQ(packet[75], static_cast<std::uint8_t>(0xE4 - 2 * ((counter >> 8) + (counter & 0xFF))));
    EXPECT_EQ(packet[76], 0xAB);
}

TEST(PackagingTest, OddTrailingByteIsLeftOut) {
    BinaryData block;
    BuildCcData(ToBinary({0x94, 0x20, 0x55}), block);
    BinaryData expected;
    BuildCcData(ToBinary({0x94, 0x20}), expected);
    EXPECT_EQ(ToBytes(block), ToBytes(expected));
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 7), (Bytes{0xD4, 0xFC, 0x94, 0x20, 0xFA, 0x00, 0x00}));
}

struct SizeCase {
    std::size_t mInputBytes;
    std::size_t mBlockBytes;
    std::uint8_t mCdpLengthByte;  // modulo 256
};

// Up to 20 pairs fill a 61-byte block; more keep cc_count 20 and get no padding.
constexpr SizeCase kSizeCases[] = {
    {0, 61, 73}, {2, 61, 73}, {40, 61, 73}, {42, 64, 76}, {60, 91, 103}, {180, 271, 27},
};

TEST(PackagingTest, StageSizesAndLengthFields) {
    for (const SizeCase& sizeCase : kSizeCases) {
        SCOPED_TRACE(sizeCase.mInputBytes);
        BinaryData pairs;
        for (std::size_t i = 0; i < sizeCase.mInputBytes; ++i) pairs.push_back(static_cast<std::uint8_t>(i + 1));
        BinaryData block;
        BinaryData cdp;
        BinaryData packet = ToBinary({1, 2, 3});
        ASSERT_TRUE(BuildCcData(pairs, block));
        ASSERT_TRUE(BuildCdp(block, cdp));
        ASSERT_TRUE(BuildAncPacket(cdp, packet));
        ASSERT_EQ(block.size(), sizeCase.mBlockBytes);
        EXPECT_EQ(block[0], 0xD4);
        for (std::size_t pair = 0; pair < sizeCase.mInputBytes / 2; ++pair) {
            EXPECT_EQ(block[1 + 3 * pair], pair == 0 ? 0xFC : 0xFD);
            EXPECT_EQ(block[2 + 3 * pair], pairs[2 * pair]);
            EXPECT_EQ(block[3 + 3 * pair], pairs[2 * pair + 1]);
        }
        ASSERT_EQ(cdp.size(), sizeCase.mBlockBytes + 12);
        EXPECT_EQ(cdp[2], sizeCase.mCdpLengthByte);
        EXPECT_EQ(ToBytes(BinaryData(cdp.begin() + 8, cdp.begin() + 8 + block.size())), ToBytes(block));
        EXPECT_EQ(kro_test::ByteSum(cdp.begin(), cdp.end()), 0) << "CDP checksum";
        ASSERT_EQ(packet.size(), cdp.size() + 4);
        EXPECT_EQ(packet[2], sizeCase.mCdpLengthByte);
        EXPECT_EQ(packet.back(), kro_test::ByteSum(packet.begin(), packet.end() - 1));
        EXPECT_EQ(packet.back(), static_cast<std::uint8_t>(0x61 + 0x01 + sizeCase.mCdpLengthByte));
    }
}

TEST(PackagingTest, ConsecutiveCallsTakeConsecutiveCounterValues) {
    BinaryData first;
    BinaryData second;
    Wrap608DataIn708Packet(BinaryData(), first);
    Wrap608DataIn708Packet(BinaryData(), second);
    EXPECT_EQ(static_cast<std::uint16_t>(HeaderCounter(first) + 1), HeaderCounter(second));
    EXPECT_EQ(kro_test::TakeCdpSequenceCounter(), static_cast<std::uint16_t>(HeaderCounter(second) + 1));
}

TEST(PackagingTest, CounterWrapsFromFFFFToZero) {
    BinaryData packet;
    // At most 65536 packets bring the counter to 0xFFFF.
    while (kro_test::TakeCdpSequenceCounter() != 0xFFFE) {
    }
    Wrap608DataIn708Packet(BinaryData(), packet);
    EXPECT_EQ(HeaderCounter(packet), 0xFFFF);
    EXPECT_EQ(FooterCounter(packet), 0xFFFF);
    Wrap608DataIn708Packet(BinaryData(), packet);
    EXPECT_EQ(HeaderCounter(packet), 0);
    EXPECT_EQ(kro_test::ByteSum(packet.begin() + 3, packet.end() - 1), 0);
}

// 65536 packets from four threads at once: every counter value exactly once,
// and each packet's header and footer agree.
TEST(PackagingTest, ConcurrentPackagingNeverRepeatsOrSplitsAValue) {
    constexpr int kThreads = 4;
    constexpr int kPacketsPerThread = 65536 / kThreads;
    std::vector<std::vector<std::uint16_t>> seen(kThreads);
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &seen, &mismatches] {
            BinaryData packet;
            const BinaryData pairs = ToBinary({0x94, 0x2C, 0x80, 0x80});
            seen[t].reserve(kPacketsPerThread);
            for (int i = 0; i < kPacketsPerThread; ++i) {
                Wrap608DataIn708Packet(pairs, packet);
                if (HeaderCounter(packet) != FooterCounter(packet)) ++mismatches[t];
                seen[t].push_back(HeaderCounter(packet));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::vector<int> counts(65536, 0);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(mismatches[t], 0) << "thread " << t;
        for (const std::uint16_t value : seen[t]) ++counts[value];
    }
    int wrong = 0;
    for (const int count : counts) wrong += count != 1;
    EXPECT_EQ(wrong, 0);
}

TEST(PackagingTest, PayloadReadersFindThePairsAgain) {
    BinaryData packet;
    Wrap608DataIn708Packet(ToBinary({0x94, 0x20, 0x80, 0x80}), packet);

    BinaryData both;
    ASSERT_TRUE(Extract608FromPayload(packet, DecodeStream(), both));
    EXPECT_EQ(ToBytes(both), (Bytes{0x94, 0x20, 0x80, 0x80}));

    BinaryData field1;
    BinaryData field2;
    ASSERT_TRUE(Extract608FieldFromPayload(packet, 1, field1));
    ASSERT_TRUE(Extract608FieldFromPayload(packet, 2, field2));
    EXPECT_EQ(ToBytes(field1), (Bytes{0x94, 0x20}));
    EXPECT_EQ(ToBytes(field2), (Bytes{0x80, 0x80}));

    bool has708 = true;
    bool has608 = false;
    bool wide = true;
    Analyze708Payload(packet, has708, has608, wide);
    EXPECT_TRUE(has608);
    EXPECT_FALSE(has708);
    EXPECT_FALSE(wide);
}

// The one-pass builder of a file's CDPs lays out what the three stages do,
// at every rate's layout, for no triplets up to more than cc_count, a last
// triplet cut short among them.
TEST(PackagingTest, CdpPayloadInOnePassIsTheThreeStages) {
    const kromediatypes::FrameRate rates[] = {
        kromediatypes::kFrameRate_Film23976, kromediatypes::kFrameRate_Film24, kromediatypes::kFrameRate_PAL25,
        kromediatypes::kFrameRate_NTSC2997,  kromediatypes::kFrameRate_30,     kromediatypes::kFrameRate_PAL50,
        kromediatypes::kFrameRate_NTSC5994,  kromediatypes::kFrameRate_60,
    };
    for (const kromediatypes::FrameRate& rate : rates) {
        CdpLayout layout{};
        ASSERT_TRUE(CdpLayoutForRate(rate, layout));
        for (std::size_t bytes = 0; bytes <= 3 * (layout.mCcCount + 2) + 1; ++bytes) {
            SCOPED_TRACE(std::to_string(layout.mCcCount) + " triplets a CDP, " + std::to_string(bytes) + " bytes in");
            BinaryData triplets;
            for (std::size_t i = 0; i < bytes; ++i) triplets.push_back(static_cast<std::uint8_t>(0xF9 + 7 * i));
            const std::uint16_t sequence = static_cast<std::uint16_t>(0xFFF0 + bytes);
            BinaryData block;
            BinaryData cdp;
            BinaryData staged;
            BuildCcDataBlock(triplets, layout, block);
            BuildCdpAround(block, layout, sequence, cdp);
            BuildAncPacketAround(cdp, staged);
            BinaryData packet = ToBinary({1, 2, 3});  // replaced, not appended to
            BuildCdpPayload(triplets, layout, sequence, packet);
            EXPECT_EQ(ToBytes(packet), ToBytes(staged));
            EXPECT_EQ(kro_test::ByteSum(packet.begin() + 3, packet.end() - 1), 0) << "CDP checksum";
        }
    }
}

}  // namespace
}  // namespace krocaptioning
