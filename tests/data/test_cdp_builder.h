// Test input builders for 708 chunk payloads: cc_data triplets, caption
// channel packets and the CDP and ancillary packet around them.
#pragma once

#include <krocaptioning/CaptioningData>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace krocaptioning {
namespace testing_cdp {

struct Triplet {
    std::uint8_t mMarker;
    std::uint8_t mD1;
    std::uint8_t mD2;
};

// Markers: 1111 1 valid type.
constexpr std::uint8_t kField1 = 0xFC;         // cc_valid 1, cc_type 0
constexpr std::uint8_t kField2 = 0xFD;         // cc_valid 1, cc_type 1
constexpr std::uint8_t kChannelData = 0xFE;    // cc_valid 1, cc_type 2
constexpr std::uint8_t kPacketStart = 0xFF;    // cc_valid 1, cc_type 3
constexpr Triplet kPadding = {0xFA, 0x00, 0x00};  // cc_valid 0, cc_type 2

inline BinaryData Bytes(std::initializer_list<std::uint8_t> inBytes) { return BinaryData(inBytes); }

// A caption channel packet: header (sequence in the top two bits, size code
// in the low six), then inContent, padded with null bytes to the size the
// size code states.
inline BinaryData Packet(std::uint8_t inSequence, const BinaryData& inContent) {
    const std::size_t code = (inContent.size() + 2) / 2;  // (code * 2 - 1) data bytes >= content
    BinaryData packet;
    packet.push_back(static_cast<std::uint8_t>((inSequence << 6) | (code & 0x3F)));
    packet.insert(packet.end(), inContent.begin(), inContent.end());
    packet.resize(code * 2, 0x00);
    return packet;
}

// A service block with a standard header (services 1 to 6).
inline BinaryData Block(std::uint8_t inService, const BinaryData& inData) {
    BinaryData block;
    block.push_back(static_cast<std::uint8_t>((inService << 5) | (inData.size() & 0x1F)));
    block.insert(block.end(), inData.begin(), inData.end());
    return block;
}

inline BinaryData Concat(std::initializer_list<BinaryData> inParts) {
    BinaryData all;
    for (const BinaryData& part : inParts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Caption channel bytes as triplets: the first pair as a packet start when
// inStartsPacket, every other pair as channel data.
inline std::vector<Triplet> ChannelTriplets(const BinaryData& inBytes, bool inStartsPacket = true) {
    std::vector<Triplet> triplets;
    for (std::size_t i = 0; i + 1 < inBytes.size(); i += 2) {
        const bool start = inStartsPacket && i == 0;
        triplets.push_back({start ? kPacketStart : kChannelData, inBytes[i], inBytes[i + 1]});
    }
    return triplets;
}

inline std::vector<Triplet> Join(std::initializer_list<std::vector<Triplet>> inParts) {
    std::vector<Triplet> all;
    for (const auto& part : inParts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The ccdata section: 72, the count byte (process_cc_data_flag 0x40, reserved
// bit 0x80, cc_count), the triplets.
inline BinaryData CcDataSection(const std::vector<Triplet>& inTriplets) {
    BinaryData section = {0x72, static_cast<std::uint8_t>(0xC0 | (inTriplets.size() & 0x1F))};
    for (const Triplet& t : inTriplets) section.insert(section.end(), {t.mMarker, t.mD1, t.mD2});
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
            0x81,                                        // 0 service number 1
            'e', 'n', 'g',                               // 1-3 language
            static_cast<std::uint8_t>(e.mDigital ? 0xC1 : 0x40),  // 4 digital_cc, service 1
            static_cast<std::uint8_t>(e.mWide ? 0x7F : 0x3F),     // 5 easy_reader 0, wide_aspect_ratio
            0xFF,                                        // 6 reserved
        });
    }
    return section;
}

// A CDP around the given sections: 96 69, length, rate 0x4F, flags 0x43,
// sequence, the sections, footer 74, sequence, checksum (bytes sum to 0).
inline BinaryData Cdp(const BinaryData& inSections, std::uint16_t inSequence = 0x1234) {
    const std::uint8_t high = static_cast<std::uint8_t>(inSequence >> 8);
    const std::uint8_t low = static_cast<std::uint8_t>(inSequence & 0xFF);
    BinaryData cdp = {0x96, 0x69, 0x00, 0x4F, 0x43, high, low};
    cdp.insert(cdp.end(), inSections.begin(), inSections.end());
    cdp.insert(cdp.end(), {0x74, high, low});
    cdp[2] = static_cast<std::uint8_t>(cdp.size() + 1);
    std::uint8_t sum = 0;
    for (const std::uint8_t b : cdp) sum = static_cast<std::uint8_t>(sum + b);
    cdp.push_back(static_cast<std::uint8_t>(0x100 - sum));
    return cdp;
}

// The ancillary data packet: 61 01, data count, the CDP, the 8-bit sum.
inline BinaryData Anc(const BinaryData& inCdp) {
    BinaryData packet = {0x61, 0x01, static_cast<std::uint8_t>(inCdp.size())};
    packet.insert(packet.end(), inCdp.begin(), inCdp.end());
    std::uint8_t sum = 0;
    for (const std::uint8_t b : packet) sum = static_cast<std::uint8_t>(sum + b);
    packet.push_back(sum);
    return packet;
}

// A 708 chunk payload carrying just these triplets.
inline BinaryData Payload(const std::vector<Triplet>& inTriplets) { return Anc(Cdp(CcDataSection(inTriplets))); }

}  // namespace testing_cdp
}  // namespace krocaptioning
