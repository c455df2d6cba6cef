// The 708 payload readers: CDP section walk, triplet split, 608 pair and
// service block extraction, and reads of cut or corrupted packets.
#include "payload/PayloadReaders.h"
#include "support/CaptionPackets.h"
#include "support/ReadersForTests.h"

#include <krocaptioning/Caption708>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace krocaptioning {
namespace {

using namespace kro_test;

// Takes caption bytes out of 708 payloads one layer at a time and checks each layer: the ancillary
// wrapper, the sections of the CDP, the cc triplets, and then the 608 pairs or 708 service blocks
// inside them. Input is either a literal 77-byte packet, which is also cut and corrupted byte by
// byte, or bytes nested by helpers such as Cdp, Anc and MakeCdpPayload. Outputs are often seeded
// with a junk byte or with the opposite of the expected flag, so a reader that leaves one unset is
// noticed. That seeding also tells apart readers that replace, append to, clear or keep their
// output.
const DecodeStream kService1(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_Service1);
const DecodeStream kService2(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_Service2);

// A complete 77-byte payload as the library writes it, byte by byte: two 608
// pairs (field 1: 94 20, field 2: 80 80) and eighteen padding triplets.
const std::vector<std::uint8_t> kValidPacket = {
    0x61, 0x01, 0x49,              // ancillary ids, data count 73
    0x96, 0x69, 0x49,              // cdp_identifier, cdp_length 73
    0x4F,                          // frame rate 29.97, reserved
    0x43,                          // ccdata_present, caption_service_active, reserved
    0x00, 0x00,                    // header sequence counter
    0x72, 0xD4,                    // ccdata_id, process_cc_data_flag + cc_count 20
    0xFC, 0x94, 0x20,              // field 1: resume caption loading
    0xFD, 0x80, 0x80,              // field 2: null pair
    0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00,  // padding x3
    0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00,  // x6
    0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00,  // x9
    0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00,  // x12
    0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00,  // x15
    0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00,  // x18
    0x74, 0x00, 0x00,              // footer, footer sequence counter
    0x2B,                          // CDP checksum
    0xAB,                          // packet sum
};

// The sizes must add up: 3 ancillary bytes, a CDP of 73 (7 header, 2 for the ccdata id and count,
// 60 of triplets, 4 footer) and the packet sum make 77. Changing the number of triplets means
// changing both 0x49 bytes, the count in 0xD4 and the two sums.
BinaryData ValidPacket() { return BinaryData(kValidPacket.data(), kValidPacket.size()); }

TEST(PayloadReaders, ValidPacketGivesItsPairs) {
    BinaryData pairs;
    // The stream names CC1, yet the pairs of both fields come back, in packet order; narrowing to
    // one field is the job of Extract608FieldFromPayload.
    ASSERT_TRUE(Extract608FromPayload(ValidPacket(), kService1, pairs));
    EXPECT_EQ(pairs, BinaryData({0x94, 0x20, 0x80, 0x80}));
    // The output still holds four bytes from the call before, so a two-byte result shows that it
    // is replaced and not appended to.
    ASSERT_TRUE(Extract608FieldFromPayload(ValidPacket(), 1, pairs));
    EXPECT_EQ(pairs, BinaryData({0x94, 0x20}));
    ASSERT_TRUE(Extract608FieldFromPayload(ValidPacket(), 2, pairs));
    EXPECT_EQ(pairs, BinaryData({0x80, 0x80}));
    // Each flag starts as the opposite of what is expected, so all three must really be written.
    bool has708 = true, has608 = false, wide = true;
    Analyze708Payload(ValidPacket(), has708, has608, wide);
    EXPECT_FALSE(has708);
    EXPECT_TRUE(has608);
    EXPECT_FALSE(wide);
}

// Every cut of the packet: copies of exactly that many bytes on the heap, so
// that a read past the end is caught by AddressSanitizer. A cut that keeps
// the whole ccdata section (7 header bytes, 72, count, 20 triplets: 69 bytes
// of the CDP) still reads; the footer, the checksum and the packet sum are
// not needed for the captions.
TEST(PayloadReaders, EveryCutOfAValidPacketIsReadInBounds) {
    // Counted from the first CDP byte, so in the payload the same point lies 3 bytes further on.
    constexpr std::size_t kCcDataEnd = 69;
    // The upper bound is included: the last pass is the uncut packet, and 0 is a payload with no
    // bytes.
    for (std::size_t cut = 0; cut <= kValidPacket.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const BinaryData payload(cut == 0 ? nullptr : kValidPacket.data(), cut);
        // The smallest readable cut is 3 + 69 = 72 bytes. The data count in the packet still says
        // 73, so cuts from 72 to 75 hold fewer CDP bytes than promised and must read all the same.
        const bool cdpComplete = cut >= 3 + kCcDataEnd;
        BinaryData out = {0xEE};
        EXPECT_EQ(Extract608FromPayload(payload, kService1, out), cdpComplete);
        // On failure the one junk byte is still there; on success it is gone and only the two
        // pairs, four bytes, remain.
        EXPECT_EQ(out.size(), cdpComplete ? 4u : 1u);
        // All three start true, so a payload that can't be read has to clear them and not just
        // return early.
        bool has708 = true, has608 = true, wide = true;
        Analyze708Payload(payload, has708, has608, wide);
        EXPECT_EQ(has608, cdpComplete);
        EXPECT_FALSE(has708);
        BinaryData service;
        // The packet has no 708 data at any cut: its padding marker 0xFA has the 0x04 valid bit
        // clear, so those triplets don't count.
        EXPECT_FALSE(Extract708ServiceBlock(payload, kService1, service));

        // The CDP alone, cut at the same place.
        if (cut > 3) {
            // The guard above keeps this subtraction from wrapping around and leaves at least one
            // CDP byte.
            const std::size_t cdpSize = cut - 3;
            std::unique_ptr<std::uint8_t[]> cdp(new std::uint8_t[cdpSize]);
            std::copy(kValidPacket.begin() + 3, kValidPacket.begin() + 3 + cdpSize, cdp.get());
            BinaryData ccData;
            // Seeded true, because the flag must come back false even when the read fails.
            bool cdpWide = true;
            EXPECT_EQ(ReadCdpCcData(cdp.get(), cdp.get() + cdpSize, ccData, cdpWide), cdpSize >= kCcDataEnd);
            EXPECT_FALSE(cdpWide);
        }
    }
}

// Every byte of the packet set to every value: the readers stay in bounds and
// agree with each other.
TEST(PayloadReaders, CorruptedPacketsAreReadInBoundsAndConsistently) {
    // Counts the trials that still gave pairs; without it the loop would also pass if the readers
    // refused everything.
    std::size_t stillRead = 0;
    for (std::size_t position = 0; position < kValidPacket.size(); ++position) {
        for (int value = 0; value < 256; ++value) {
            std::vector<std::uint8_t> bytes = kValidPacket;
            bytes[position] = static_cast<std::uint8_t>(value);
            // An allocation of exactly the packet's size, so that the direct CDP read has no spare
            // bytes behind it to stray into unnoticed.
            std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[bytes.size()]);
            std::copy(bytes.begin(), bytes.end(), exact.get());
            BinaryData ccData;
            bool wide = false;
            // Starts behind the ancillary header and runs to the end of the packet, so this call
            // gets one byte more than the CDP, the packet sum, and is not bounded by the data
            // count.
            const bool cdpRead = ReadCdpCcData(exact.get() + 3, exact.get() + bytes.size(), ccData, wide);

            const BinaryData payload(bytes.data(), bytes.size());
            bool has708 = false, has608 = false, analyzedWide = false;
            Analyze708Payload(payload, has708, has608, analyzedWide);
            BinaryData pairs;
            const bool gotPairs = Extract608FromPayload(payload, kService1, pairs);
            BinaryData service;
            const bool gotService = Extract708ServiceBlock(payload, kService1, service);
            // Must match in both directions: pairs are extracted exactly when the analysis reports
            // 608.
            ASSERT_EQ(gotPairs, has608) << "byte " << position << " = " << value;
            // Holds in one direction only: 708 data can be present without holding a block for
            // service 1.
            ASSERT_TRUE(!gotService || has708) << "byte " << position << " = " << value;
            if (gotPairs) {
                ++stillRead;
                // Pairs can only come from a CDP that also reads directly. The exception is for a
                // changed data count, a byte the direct call isn't given.
                ASSERT_TRUE(cdpRead || bytes[2] != 0x49);
            }
        }
    }
    // Most single-byte changes (padding, checksums, counters) keep the packet readable.
    EXPECT_GT(stillRead, kValidPacket.size() * 256 / 2);
}

// The wide flag is checked for failing cases too, while mCcData is compared only when mResult is
// true.
struct CdpCase {
    const char* mName;
    BinaryData mCdp;
    bool mResult;
    bool mWide;
    BinaryData mCcData;
};

TEST(PayloadReaders, ReadCdpCcDataWalksTheSections) {
    // The helper's result is the whole section with its id; ccBytes below is what the reader
    // should hand out, starting at the count byte and without the id.
    const BinaryData ccData = CcDataSection({{kMarkerField1, 0x94, 0x20}});
    const BinaryData ccBytes = {0xE1, kMarkerField1, 0x94, 0x20};  // marker bits 111, cc_count 1, the triplet
    // A time code section has no length byte; it is always the id and four more bytes, which the
    // last case below relies on.
    const BinaryData timeCode = {0x71, 0x01, 0x02, 0x03, 0x04};
    // The second byte is the length, which lets the walk step over a section it doesn't know: 2 +
    // 2 = 4 bytes.
    const BinaryData future = {0x80, 0x02, 0xAA, 0xBB};  // id, length, data
    // Sections may come in any order, and the walk goes on after ccdata, since a later service
    // entry can still set the wide flag. An id such as 0x70 can't be stepped over, so it fails
    // when it comes before ccdata. The last two cases are 11 bytes each. In one, 7 header bytes,
    // an empty ccdata section (72 40) and a cut footer (74 00) still read. In the other, 7 + 4
    // bytes end one short of a five-byte time code and no ccdata was found.
    const CdpCase cases[] = {
        {"ccdata only", Cdp(ccData), true, false, ccBytes},
        {"time code first", Cdp(Concat({timeCode, ccData})), true, false, ccBytes},
        {"future section first", Cdp(Concat({future, ccData})), true, false, ccBytes},
        {"wide service", Cdp(Concat({ccData, ServiceInfoSection({{true, true}})})), true, true, ccBytes},
        {"wide flag of a non-digital entry ignored", Cdp(Concat({ccData, ServiceInfoSection({{false, true}})})), true,
         false, ccBytes},
        {"last digital entry decides", Cdp(Concat({ccData, ServiceInfoSection({{true, true}, {true, false}})})),
         true, false, ccBytes},
        {"service info before ccdata", Cdp(Concat({ServiceInfoSection({{true, true}}), ccData})), true, true,
         ccBytes},
        {"no ccdata section", Cdp(timeCode), false, false, {}},
        {"unknown section id", Cdp(Concat({BinaryData({0x70}), ccData})), false, false, {}},
        {"footer cut short after a complete ccdata section",
         BinaryData({0x96, 0x69, 0x0B, 0x4F, 0x43, 0x00, 0x00, 0x72, 0x40, 0x74, 0x00}), true, false, BinaryData({0x40})},
        {"section id past the end", BinaryData({0x96, 0x69, 0x0B, 0x4F, 0x43, 0x00, 0x00, 0x71, 0x01, 0x02, 0x03}), false,
         false, {}},
    };
    for (const CdpCase& c : cases) {
        SCOPED_TRACE(c.mName);
        BinaryData out = {0xEE};
        // Starts as the opposite of the expected value, so the reader has to set it in failing
        // cases as well.
        bool wide = !c.mWide;
        EXPECT_EQ(ReadCdpCcData(c.mCdp.data(), c.mCdp.data() + c.mCdp.size(), out, wide), c.mResult);
        EXPECT_EQ(wide, c.mWide);
        // What the output holds after a failed read is left open here.
        if (c.mResult) {
            EXPECT_EQ(out, c.mCcData);
        }
    }
}

TEST(PayloadReaders, ReadCdpCcDataRejectsBadHeaders) {
    // 16 bytes: 7 header, the section id at offset 7, the count at 8, one triplet at 9 to 11 and 4
    // footer bytes.
    const BinaryData good = Cdp(CcDataSection({{kMarkerField1, 0x94, 0x20}}));
    struct Change {
        const char* mName;
        std::size_t mOffset;
        std::uint8_t mValue;
    };
    // 0x03 is the flag byte without its 0x40 bit. 0xDF asks for 31 triplets, 93 bytes, where only
    // 7 bytes follow the count.
    const Change changes[] = {
        {"first identifier", 0, 0x97},
        {"second identifier", 1, 0x68},
        {"ccdata_present clear", 4, 0x03},
        {"ccdata count past the end", 8, 0xDF},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.mName);
        // Starts from the good bytes each time, so one change is tested at a time. The checksum no
        // longer fits either, but that alone doesn't stop a read, as the checksum test further
        // down shows.
        BinaryData cdp = good;
        cdp[change.mOffset] = change.mValue;
        BinaryData out;
        bool wide = false;
        EXPECT_FALSE(ReadCdpCcData(cdp.data(), cdp.data() + cdp.size(), out, wide));
    }
    BinaryData out;
    bool wide = false;
    EXPECT_FALSE(ReadCdpCcData(good.data(), good.data() + 10, out, wide)) << "shorter than 11 bytes";
    // A null range counts as empty and is refused like any other short one.
    EXPECT_FALSE(ReadCdpCcData(nullptr, nullptr, out, wide));
}

TEST(PayloadReaders, WideFlagSurvivesALaterError) {
    // The service information is read before the walk fails on an unknown id.
    const BinaryData cdp = Cdp(Concat({ServiceInfoSection({{true, true}}), BinaryData({0x70})}));
    BinaryData out;
    bool wide = false;
    // The flag is a side result that stays set although the call returns false, so a caller can't
    // take false to mean that wide is untouched.
    EXPECT_FALSE(ReadCdpCcData(cdp.data(), cdp.data() + cdp.size(), out, wide));
    EXPECT_TRUE(wide);
    // Only the wide flag should end up true: it starts false and must be set, while the other two
    // start true and must be cleared.
    bool has708 = true, has608 = true, analyzedWide = false;
    Analyze708Payload(Anc(cdp), has708, has608, analyzedWide);
    EXPECT_TRUE(analyzedWide);
    EXPECT_FALSE(has708);
    EXPECT_FALSE(has608);
}

TEST(PayloadReaders, SplitCcDataTakesValidTripletsOfTheKind) {
    // In the marker byte, bit 0x04 says the triplet is valid and the low two bits give its type: 0
    // and 1 are the 608 fields, 2 is channel data and 3 a packet start. So 0xF9 is an invalid
    // field 2 triplet. The array holds six triplets, one more than the count.
    const BinaryData ccData = {
        0xC5,              // flag + count 5
        0xFC, 0x14, 0x20,  // field 1
        0xF9, 0x11, 0x11,  // cc_valid 0, field 2: skipped
        0xFF, 0xC2, 0x41,  // packet start
        0xFD, 0x15, 0x2C,  // field 2
        0xFE, 0x42, 0x43,  // channel data
        0xFC, 0x99, 0x99,  // beyond the count: never read
    };
    BinaryData out = {0xEE};
    // Both fields go into one list in the order of the triplets, and the junk byte is replaced.
    ASSERT_TRUE(SplitCcData(ccData, CcDataKind::k608Pairs, out));
    EXPECT_EQ(out, BinaryData({0x14, 0x20, 0x15, 0x2C}));
    // Packet starts and continuation data are joined without their markers, so this output no
    // longer shows where a packet began.
    ASSERT_TRUE(SplitCcData(ccData, CcDataKind::k708Data, out));
    EXPECT_EQ(out, BinaryData({0xC2, 0x41, 0x42, 0x43}));

    BinaryData noFlag = ccData;
    // 0x85 keeps the count of 5 but clears the 0x40 flag, which makes the reader refuse the whole
    // section and empty the output.
    noFlag[0] = 0x85;
    EXPECT_FALSE(SplitCcData(noFlag, CcDataKind::k608Pairs, out));
    EXPECT_TRUE(out.empty());
    // A count larger than the triplets present reads only those present.
    const BinaryData shortData = {0xDF, 0xFC, 0x14, 0x20, 0xFC, 0x14};
    // 0xDF claims 31 triplets, but one whole triplet and two bytes of a second are there. The
    // partial one is dropped and the call still succeeds.
    ASSERT_TRUE(SplitCcData(shortData, CcDataKind::k608Pairs, out));
    EXPECT_EQ(out, BinaryData({0x14, 0x20}));
    // With no bytes there isn't even a count to read, so this is a failure and not an empty
    // success.
    EXPECT_FALSE(SplitCcData(BinaryData(), CcDataKind::k708Data, out));
}

TEST(PayloadReaders, Extract608LeavesOutputAloneOnFalse) {
    const BinaryData before = {1, 2, 3};
    const BinaryData notAnc = {0x62, 0x01, 0x00};
    // A one-byte data count can describe at most 3 + 255 + 1 = 259 bytes, so 260 is one more than
    // any payload can have.
    BinaryData tooLong(260, 0);
    tooLong[0] = 0x61;
    tooLong[1] = 0x01;
    tooLong[2] = 0;
    // This payload is well formed but holds no 608 pair, which is also reported as false.
    const BinaryData only708 = MakeCdpPayload(PacketTriplets(Packet(0, Block(1, BinaryData({0x41})))));
    for (const BinaryData* payload : std::vector<const BinaryData*>{&notAnc, &tooLong, &only708}) {
        BinaryData out = before;
        EXPECT_FALSE(Extract608FromPayload(*payload, kService1, out));
        EXPECT_FALSE(Extract608FieldFromPayload(*payload, 1, out));
        // Checked after both calls, so neither the extraction of all pairs nor that of one field
        // may touch the output when it fails.
        EXPECT_EQ(out, before);
    }
}

TEST(PayloadReaders, CaptionChannelPacketDataSize) {
    struct Row {
        std::uint8_t mHeader;
        std::int32_t mSize;
    };
    // The low six bits are a size code: the packet has code * 2 - 1 data bytes after its header,
    // and code 0 stands for 127. The top two bits are the sequence number and don't count, so 0x02
    // and 0x42 both give 3, and 0xFF gives 63 * 2 - 1 = 125.
    const Row rows[] = {{0x00, 127}, {0xC0, 127}, {0x01, 1}, {0x02, 3}, {0x42, 3}, {0x3F, 125}, {0xFF, 125}};
    // The cast makes a failure print the header as a number; a std::uint8_t would be streamed as a
    // character.
    for (const Row& row : rows) EXPECT_EQ(CaptionChannelPacketDataSize(row.mHeader), row.mSize) << int(row.mHeader);
}

// mBytes is what the call adds to its output. It is empty in the failing cases, so those also
// check that nothing is added.
struct ServiceCase {
    const char* mName;
    std::vector<Triplet> mTriplets;
    DecodeStream mStream;
    bool mResult;
    BinaryData mBytes;
};

TEST(PayloadReaders, Extract708ServiceBlockReadsEveryPacketAndBlock) {
    const BinaryData text1 = {0x41, 0x42};
    const BinaryData text2 = {0x43};
    const BinaryData text3 = {0x44, 0x45, 0x46};
    // The extended number sits between the block header and the data, so the block takes 1 + 1 + 2
    // = 4 bytes. Stepping over only three would make the walk read 0x56 as the next header.
    const BinaryData extended = {0xE2, 0x0A, 0x55, 0x56};  // service 7, size 2, extended service 10
    // If the extended number 1 were taken for service 1, 0x57 would turn up in front of text2 in
    // the case that uses this block.
    const BinaryData extendedLow = {0xE1, 0x01, 0x57};     // extended number 1: malformed, matches nothing
    // True means that a block of the service was found, even an empty one. A block header keeps
    // the service in its top three bits and the size in the low five: 0x25 is service 1 with 5
    // bytes, of which 2 are there. Packet header 0x05 promises 9 bytes where 3 follow, which ends
    // the walk but keeps what earlier packets gave. Header 0x00 promises 127, while 31 triplets,
    // the most a section can count, carry 62.
    const ServiceCase cases[] = {
        {"one block", PacketTriplets(Packet(0, Block(1, text1))), kService1, true, text1},
        {"second block of a packet", PacketTriplets(Packet(0, Concat({Block(2, text2), Block(1, text1)}))),
         kService1, true, text1},
        {"every block of the service, in order",
         PacketTriplets(Packet(0, Concat({Block(1, text1), Block(2, text2), Block(1, text3)}))), kService1, true,
         Concat({text1, text3})},
        {"service 2", PacketTriplets(Packet(0, Concat({Block(1, text1), Block(2, text2)}))), kService2, true,
         text2},
        {"two packets",
         Concat({PacketTriplets(Packet(0, Block(1, text1))), PacketTriplets(Packet(1, Block(1, text3)))}),
         kService1, true, Concat({text1, text3})},
        {"continuation before the first packet start",
         Concat({PacketTriplets(BinaryData({0x20, 0x41, 0x42, 0x43}), false), PacketTriplets(Packet(1, Block(1, text2)))}),
         kService1, true, text2},
        {"no packet start", PacketTriplets(Packet(0, Block(1, text1)), false), kService1, false, {}},
        {"null block ends the packet", PacketTriplets(Packet(0, Concat({BinaryData({0x00}), Block(1, text1)}))),
         kService1, false, {}},
        {"extended service header skipped", PacketTriplets(Packet(0, Concat({extended, Block(1, text1)}))),
         kService1, true, text1},
        {"malformed extended number never matches", PacketTriplets(Packet(0, Concat({extendedLow, Block(1, text2)}))),
         kService1, true, text2},
        {"empty block of the service", PacketTriplets(Packet(0, Block(1, {}))), kService1, true, {}},
        {"block longer than its packet", PacketTriplets(Packet(0, BinaryData({0x25, 0x41, 0x42}))), kService1, false, {}},
        {"packet longer than the data ends the walk",
         Concat({PacketTriplets(Packet(0, Block(1, text1))), PacketTriplets(BinaryData({0x05, 0x23, 0x41, 0x42}))}),
         kService1, true, text1},
        {"size code 0 is 127 bytes, more than one chunk holds",
         PacketTriplets(Concat({BinaryData({0x00, 0x23}), text3, BinaryData(20, 0x00)})), kService1, false, {}},
        {"padding triplets between packets ignored",
         Concat({PacketTriplets(Packet(0, Block(1, text1))), {kPaddingTriplet, kPaddingTriplet},
               PacketTriplets(Packet(1, Block(1, text2)))}),
         kService1, true, Concat({text1, text2})},
    };
    for (const ServiceCase& c : cases) {
        SCOPED_TRACE(c.mName);
        BinaryData out = {0xEE};
        EXPECT_EQ(Extract708ServiceBlock(MakeCdpPayload(c.mTriplets), c.mStream, out), c.mResult);
        // The junk byte must still come first: unlike the 608 extraction, this reader adds to its
        // output and leaves clearing to the caller.
        EXPECT_EQ(out, Concat({BinaryData({0xEE}), c.mBytes})) << "blocks are appended";
    }
}

TEST(PayloadReaders, ServiceOfTheStream) {
    // Each service 1-6 picked out of one packet holding a block of each.
    BinaryData blocks;
    // Each block's single data byte is its own service number, so the output tells which service
    // was picked.
    for (std::uint8_t service = 1; service <= 6; ++service) blocks = Concat({blocks, Block(service, {service})});
    const BinaryData payload = MakeCdpPayload(PacketTriplets(Packet(0, blocks)));
    // Runs past both ends of the mapped range 1 to 5, to cover the fallback.
    for (std::int32_t value = 0; value <= 7; ++value) {
        const DecodeStream stream(DecodeStream::kDecode608Stream_None,
                                  static_cast<DecodeStream::Decode708Stream>(value));
        BinaryData out;
        ASSERT_TRUE(Extract708ServiceBlock(payload, stream, out)) << value;
        // Values 1 to 5 select the service one higher, so 1 gives 2 and 5 gives 6; 0, 6 and 7 fall
        // back to service 1.
        const std::uint8_t service = value >= 1 && value <= 5 ? static_cast<std::uint8_t>(value + 1) : 1;
        EXPECT_EQ(out, BinaryData({service})) << value;
    }
}

TEST(PayloadReaders, AppendServiceBlocksOfAFullSizePacket) {
    // A 128-byte packet (size code 0) whose service 1 block header is its last byte.
    BinaryData packet = {0x00};                      // header: sequence 0, size code 0
    // Three blocks of 1 + 31 bytes make 96, the block of 1 + 29 brings 126 and the last header
    // 127, which is the full data size.
    for (int i = 0; i < 3; ++i) {
        packet.push_back(0x5F);                      // service 2, 31 bytes
        packet.resize(packet.size() + 31, 0x20);
    }
    packet.push_back(0x5D);                          // service 2, 29 bytes
    packet.resize(packet.size() + 29, 0x20);
    packet.push_back(0x20);                          // service 1, 0 bytes
    // Confirms the hand-made layout first; a miscount would put the service 1 header somewhere
    // other than the last byte.
    ASSERT_EQ(packet.size(), 1u + static_cast<std::size_t>(CaptionChannelPacketDataSize(0x00)));
    BinaryData out;
    // A header in the last byte must still be read. The block has no data, so the call returns
    // true and adds nothing.
    EXPECT_TRUE(AppendServiceBlocksOfPacket(packet.data(), packet.data() + packet.size(), 1, out));
    EXPECT_TRUE(out.empty());
    // The output is still empty here, so the size below counts only what service 2 added: 93 + 29
    // = 122.
    EXPECT_TRUE(AppendServiceBlocksOfPacket(packet.data(), packet.data() + packet.size(), 2, out));
    EXPECT_EQ(out.size(), 3u * 31u + 29u);
    EXPECT_FALSE(AppendServiceBlocksOfPacket(packet.data(), packet.data() + packet.size(), 3, out));
    EXPECT_FALSE(AppendServiceBlocksOfPacket(packet.data(), packet.data(), 1, out)) << "empty packet";
}

TEST(PayloadReaders, Analyze708PayloadReportsWhatIsCarried) {
    struct Row {
        const char* mName;
        BinaryData mPayload;
        bool mHas708;
        bool mHas608;
        bool mWide;
    };
    const std::vector<Triplet> pair608 = {{kMarkerField1, 0x94, 0x20}};
    const std::vector<Triplet> data708 = PacketTriplets(Packet(0, Block(1, BinaryData({0x41}))));
    BinaryData notAnc = MakeCdpPayload(data708);
    // Only the first ancillary id is changed; the CDP behind it stays whole, so the wrapper alone
    // must cause the refusal.
    notAnc[0] = 0x60;
    // The last row promises 0x20 = 32 bytes and has 2, too few for a CDP header. A count larger
    // than the payload is not enough to refuse it, as the cut payload in the checksum test shows.
    const Row rows[] = {
        {"608 only", MakeCdpPayload(pair608), false, true, false},
        {"708 only", MakeCdpPayload(data708), true, false, false},
        {"both", MakeCdpPayload(Concat({pair608, data708})), true, true, false},
        {"padding only", MakeCdpPayload({kPaddingTriplet, kPaddingTriplet}), false, false, false},
        {"wide 708", Anc(Cdp(Concat({CcDataSection(data708), ServiceInfoSection({{true, true}})}))), true, false,
         true},
        {"not an ancillary packet", notAnc, false, false, false},
        {"data count past the payload", BinaryData({0x61, 0x01, 0x20, 0x96, 0x69}), false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        bool has708 = !row.mHas708, has608 = !row.mHas608, wide = !row.mWide;
        Analyze708Payload(row.mPayload, has708, has608, wide);
        EXPECT_EQ(has708, row.mHas708);
        EXPECT_EQ(has608, row.mHas608);
        EXPECT_EQ(wide, row.mWide);
    }
}

TEST(PayloadReaders, CopyPayloadIfNotEmpty) {
    BinaryData out = {9, 9};
    // An empty payload clears the output, whereas the 608 extraction leaves it alone when it
    // returns false.
    EXPECT_FALSE(CopyPayloadIfNotEmpty(BinaryData(), kService1, out));
    EXPECT_TRUE(out.empty());
    // Nothing about the framing is checked: a bare pair without ancillary ids is copied as it is.
    EXPECT_TRUE(CopyPayloadIfNotEmpty(BinaryData({0x94, 0x20}), kService1, out));
    EXPECT_EQ(out, BinaryData({0x94, 0x20}));
}

}  // namespace
}  // namespace krocaptioning

namespace krocaptioning {
namespace {

using namespace kro_test;

// A CDP's caption data is read when its ccdata section lies wholly in the
// packet, whatever follows; the checksum is only reported.
TEST(PayloadReaders, CdpChecksumIsReportedAndDoesNotStopTheCaptions) {
    const BinaryData section = CcDataSection({{kMarkerField1, 0x94, 0x20}});
    const BinaryData whole = Cdp(section);
    BinaryData wrong = whole;
    // Flipping one bit always gives a different value, whatever the right checksum was.
    wrong.back() = static_cast<std::uint8_t>(wrong.back() ^ 0x01);
    // cdp_length and the data count equal to the bytes there, checksum absent.
    BinaryData noChecksum(whole.begin(), whole.end() - 1);
    // The length byte must follow the cut from 16 to 15 bytes; otherwise this case would also have
    // a CDP shorter than its own cdp_length.
    noChecksum[2] = static_cast<std::uint8_t>(noChecksum.size());
    // The footer identifier alone, and no footer at all.
    const BinaryData footerId(whole.begin(), whole.end() - 3);
    // The footer is 4 bytes: the id, two counter bytes and the checksum. Taking off 3 leaves the
    // id and taking off 4 leaves nothing of it; both cuts keep the old cdp_length of 16.
    const BinaryData noFooter(whole.begin(), whole.end() - 4);
    // The data count promises the whole CDP, the payload stops before its checksum.
    BinaryData cutPayload = Anc(whole);
    // Takes off the packet sum and the CDP checksum before it.
    cutPayload.resize(cutPayload.size() - 2);

    struct Case {
        const char* mName;
        BinaryData mPayload;
        CdpChecksum mChecksum;
    };
    // In the last case 0xE1 announces one service entry of 7 bytes, but only 0x81 and the 4 footer
    // bytes follow. The walk runs out inside the entry and finds no footer, so the checksum counts
    // as missing, not wrong.
    const Case cases[] = {
        {"whole", Anc(whole), CdpChecksum::kGood},
        {"checksum wrong", Anc(wrong), CdpChecksum::kWrong},
        {"checksum missing", Anc(noChecksum), CdpChecksum::kMissing},
        {"footer identifier only", Anc(footerId), CdpChecksum::kMissing},
        {"no footer", Anc(noFooter), CdpChecksum::kMissing},
        {"payload shorter than its data count", cutPayload, CdpChecksum::kMissing},
        {"section after the ccdata cut short", Anc(Cdp(Concat({section, BinaryData({0x73, 0xE1, 0x81})}))),
         CdpChecksum::kMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(CheckPayloadCdpChecksum(c.mPayload), c.mChecksum);
        BinaryData pairs;
        // The same pair is expected in every case: the state of the checksum has no influence on
        // the extraction.
        ASSERT_TRUE(Extract608FromPayload(c.mPayload, kService1, pairs));
        EXPECT_EQ(pairs, BinaryData({0x94, 0x20}));
        bool has708 = true, has608 = false, wide = true;
        Analyze708Payload(c.mPayload, has708, has608, wide);
        EXPECT_TRUE(has608);
        EXPECT_FALSE(has708);
    }

    // Without a whole ccdata section nothing is taken, and there is no checksum to tell of.
    const BinaryData ccDataCut(whole.begin(), whole.begin() + 7 + 3);
    // The three ways to have no caption data: a ccdata section that stops after the marker of its
    // first triplet, a CDP with only a time code, and a first ancillary id other than 0x61.
    for (const BinaryData& payload : {Anc(ccDataCut), Anc(Cdp(BinaryData({0x71, 1, 2, 3, 4}))), BinaryData({0x41, 0x01, 0x00})}) {
        EXPECT_EQ(CheckPayloadCdpChecksum(payload), CdpChecksum::kNoCaptionData);
        BinaryData pairs;
        EXPECT_FALSE(Extract608FromPayload(payload, kService1, pairs));
    }
}

}  // namespace
}  // namespace krocaptioning

namespace krocaptioning {
namespace {

using namespace kro_test;

// A caption service descriptor of these entries: 708 service numbers, or 608
// entries (0x40 field 1, 0x41 field 2) given as negative field numbers.
BinaryData Descriptor(const std::vector<int>& inEntries) {
    // The number of entries goes into the low bits of the second byte: three entries give 0xE3.
    BinaryData section = {0x73, static_cast<std::uint8_t>(0xE0 | inEntries.size())};
    for (const int entry : inEntries) {
        // Bit 0x80 marks a 708 entry, with the service number in the low bits, so 3 becomes 0xC3.
        // Of the other values -1 gives field 1, and anything else that isn't positive gives field
        // 2.
        const std::uint8_t flags =
            entry > 0 ? static_cast<std::uint8_t>(0xC0 | entry) : static_cast<std::uint8_t>(entry == -1 ? 0x40 : 0x41);
        // Each entry is 7 bytes: a leading byte, three language letters, the flags and two more
        // bytes.
        section.insert(section.end(), {0x80, 'e', 'n', 'g', flags, 0x3F, 0xFF});
    }
    return section;
}

TEST(PayloadReaders, MakeUpCountsPairsPacketsAndTheServiceDescriptor) {
    // The sequence number is the top two bits of the first byte after a packet start: 0xC2 gives 3
    // and 0x02 gives 0. The null pair 80 80 counts as a pair of field 2.
    const Triplets triplets = {
        {kMarkerField1, 0x94, 0x20}, {kMarkerField1, 0x94, 0x20}, {kMarkerField2, 0x80, 0x80},
        {0xF8, 0x94, 0x2C},  // cc_valid 0: not counted
        {kMarkerPacketStart, 0xC2, 0x21}, {kMarkerPacketData, 0x00, 0x00}, {kMarkerPacketStart, 0x02, 0x00},
        kPaddingTriplet,
    };
    // One object serves all the reads below, so values left from an earlier read would show up.
    Payload708MakeUp makeUp;
    ASSERT_TRUE(Read708PayloadMakeUp(Anc(Cdp(Concat({CcDataSection(triplets), Descriptor({1, 3, -2})}))), makeUp));
    EXPECT_EQ(makeUp.m608Pairs[0], 2);
    EXPECT_EQ(makeUp.m608Pairs[1], 1);
    // Stops the test on a wrong count, because the next two lines index the sequences by it.
    ASSERT_EQ(makeUp.mPacketStarts, 2);
    EXPECT_EQ(makeUp.mPacketSequences[0], 3);
    EXPECT_EQ(makeUp.mPacketSequences[1], 0);
    EXPECT_TRUE(makeUp.mHasServiceDescriptor);
    // Bit n stands for service n and bit 0 stays unused: services 1 and 3 give 2 + 8 = 10. The
    // field mask below works the same way, so field 2 is 4.
    EXPECT_EQ(makeUp.mDescribedServices, (1u << 1) | (1u << 3));
    EXPECT_EQ(makeUp.mDescribedFields, 1u << 2);

    // Without a descriptor; a 608 field 1 entry.
    ASSERT_TRUE(Read708PayloadMakeUp(MakeCdpPayload({{kMarkerField1, 0x80, 0x80}}), makeUp));
    // The read before set this flag, so false shows that each read starts afresh.
    EXPECT_FALSE(makeUp.mHasServiceDescriptor);
    EXPECT_EQ(makeUp.mPacketStarts, 0);
    // The descriptor is read even when the ccdata section holds no triplets.
    ASSERT_TRUE(Read708PayloadMakeUp(Anc(Cdp(Concat({CcDataSection({}), Descriptor({-1})}))), makeUp));
    EXPECT_EQ(makeUp.mDescribedFields, 1u << 1);
    EXPECT_EQ(makeUp.mDescribedServices, 0u);

    // Not a payload: false, cleared.
    EXPECT_FALSE(Read708PayloadMakeUp(BinaryData({0x61, 0x01, 0x00}), makeUp));
    EXPECT_EQ(makeUp.m608Pairs[0], 0);
    // The last successful read had a descriptor, so this is the line that proves a failed read
    // clears the object.
    EXPECT_FALSE(makeUp.mHasServiceDescriptor);
}

}  // namespace
}  // namespace krocaptioning
