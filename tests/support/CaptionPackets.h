// 708 test input: service blocks, caption channel packets, cc_data triplets,
// the CDP around them and the ancillary packet around the CDP.
#pragma once

#include "support/Bytes.h"

#include <krocaptioning/CaptioningData>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kro_test {

using krocaptioning::BinaryData;

// cc_data triplet markers: 1111 1VTT (V cc_valid, T cc_type).
constexpr std::uint8_t kMarkerField1 = 0xFC;       // 608, field 1
constexpr std::uint8_t kMarkerField2 = 0xFD;       // 608, field 2
constexpr std::uint8_t kMarkerPacketData = 0xFE;   // 708 packet data
constexpr std::uint8_t kMarkerPacketStart = 0xFF;  // 708 packet start
constexpr std::uint8_t kMarkerPadding = 0xFA;      // not valid, cc_type 2
constexpr std::uint8_t kMarkerNotValidField1 = 0xF8;  // not valid, cc_type 0 (608, field 1)
constexpr std::uint8_t kMarkerNotValidField2 = 0xF9;  // not valid, cc_type 1 (608, field 2)

struct Triplet {
    std::uint8_t mMarker;
    std::uint8_t mFirst;
    std::uint8_t mSecond;
};
using Triplets = std::vector<Triplet>;

constexpr Triplet kPaddingTriplet = {kMarkerPadding, 0x00, 0x00};

// A service block with a standard header (service << 5 | size; services 1
// to 6, at most 31 bytes).
inline BinaryData Block(std::uint8_t inService, const BinaryData& inData) {
    BinaryData block;
    block.push_back(static_cast<std::uint8_t>((inService << 5) | (inData.size() & 0x1F)));
    block.insert(block.end(), inData.begin(), inData.end());
    return block;
}

// A caption channel packet: header (sequence in bits 7-6, size code in 5-0),
// then inContent, padded with zero bytes to the size the size code states.
// Packets hold 2 x size code bytes in all, 128 for size code 0.
inline BinaryData Packet(std::uint8_t inSequence, const BinaryData& inContent) {
    const std::size_t code = (inContent.size() + 2) / 2;  // total = 1 + content, rounded up to even
    BinaryData packet;
    packet.push_back(static_cast<std::uint8_t>(((inSequence & 3) << 6) | (code & 0x3F)));
    packet.insert(packet.end(), inContent.begin(), inContent.end());
    packet.resize(code * 2, 0x00);
    return packet;
}

struct ServiceBlock {
    std::int32_t mService;
    Bytes mBytes;  // at most 31
};

// A packet of these service blocks.
inline Bytes MakePacket(const std::vector<ServiceBlock>& inBlocks, std::uint8_t inSequence = 0) {
    BinaryData content;
    for (const ServiceBlock& block : inBlocks) {
        const BinaryData one = Block(static_cast<std::uint8_t>(block.mService), ToBinary(block.mBytes));
        content.insert(content.end(), one.begin(), one.end());
    }
    const BinaryData packet = Packet(inSequence, content);
    return Bytes(packet.begin(), packet.end());
}

// Caption channel bytes as triplets: the first pair as a packet start when
// inStartsPacket, every other pair as packet data.
template <typename Sequence>
Triplets PacketTriplets(const Sequence& inBytes, bool inStartsPacket = true) {
    Triplets triplets;
    for (std::size_t i = 0; i + 1 < inBytes.size(); i += 2) {
        const bool start = inStartsPacket && i == 0;
        triplets.push_back({start ? kMarkerPacketStart : kMarkerPacketData, inBytes[i], inBytes[i + 1]});
    }
    return triplets;
}

// Splits triplets into frames of at most inPerFrame each.
inline std::vector<Triplets> SplitTriplets(const Triplets& inTriplets, std::size_t inPerFrame) {
    std::vector<Triplets> frames;
    for (std::size_t i = 0; i < inTriplets.size(); i += inPerFrame) {
        frames.emplace_back(inTriplets.begin() + static_cast<std::ptrdiff_t>(i),
                            inTriplets.begin() + static_cast<std::ptrdiff_t>(std::min(i + inPerFrame, inTriplets.size())));
    }
    return frames;
}

// The ccdata section: 72, the count byte (marker bits 111, cc_count), the
// triplets.
inline BinaryData CcDataSection(const Triplets& inTriplets) {
    BinaryData section = {0x72, static_cast<std::uint8_t>(0xE0 | (inTriplets.size() & 0x1F))};
    for (const Triplet& t : inTriplets) section.insert(section.end(), {t.mMarker, t.mFirst, t.mSecond});
    return section;
}

// A service information section (73, count, 7-byte entries) whose entries
// carry digital_cc (byte 4, 0x80) and wide_aspect_ratio (byte 5, 0x40).
struct ServiceEntry {
    bool mDigital;
    bool mWide;
};
inline BinaryData ServiceInfoSection(const std::vector<ServiceEntry>& inEntries) {
    BinaryData section = {0x73, static_cast<std::uint8_t>(0xE0 | (inEntries.size() & 0x0F))};
    for (const ServiceEntry& e : inEntries) {
        section.insert(section.end(), {
            0x81,                                                 // 0 service number 1
            'e', 'n', 'g',                                        // 1-3 language
            static_cast<std::uint8_t>(e.mDigital ? 0xC1 : 0x40),  // 4 digital_cc, service 1
            static_cast<std::uint8_t>(e.mWide ? 0x7F : 0x3F),     // 5 easy_reader 0, wide_aspect_ratio
            0xFF,                                                 // 6 reserved
        });
    }
    return section;
}

// A CDP around the given sections: 96 69, length, rate (code 4, 29.97, in
// the high nibble, reserved bits 1111), flags 0x43, sequence, the sections,
// footer 74, sequence, checksum (bytes sum to 0).
inline BinaryData Cdp(const BinaryData& inSections, std::uint16_t inSequence = 0, std::uint8_t inRateCode = 4) {
    const std::uint8_t high = static_cast<std::uint8_t>(inSequence >> 8);
    const std::uint8_t low = static_cast<std::uint8_t>(inSequence & 0xFF);
    const std::uint8_t rate = static_cast<std::uint8_t>(inRateCode << 4 | 0x0F);
    BinaryData cdp = {0x96, 0x69, 0x00, rate, 0x43, high, low};
    cdp.insert(cdp.end(), inSections.begin(), inSections.end());
    cdp.insert(cdp.end(), {0x74, high, low});
    cdp[2] = static_cast<std::uint8_t>(cdp.size() + 1);
    cdp.push_back(static_cast<std::uint8_t>(0x100 - ByteSum(cdp)));
    return cdp;
}

// The ancillary data packet: 61 01, data count, the CDP, the 8-bit sum.
inline BinaryData Anc(const BinaryData& inCdp) {
    BinaryData packet = {0x61, 0x01, static_cast<std::uint8_t>(inCdp.size())};
    packet.insert(packet.end(), inCdp.begin(), inCdp.end());
    packet.push_back(ByteSum(packet));
    return packet;
}

// A 708 chunk payload holding exactly these triplets (at most 31):
// 61 01 count | 96 69 len 4F 43 seq seq 72 (E0|n) triplets 74 seq seq sum | sum.
inline BinaryData MakeCdpPayload(const Triplets& inTriplets, std::uint16_t inSequence = 0) {
    return Anc(Cdp(CcDataSection(inTriplets), inSequence));
}

}  // namespace kro_test
