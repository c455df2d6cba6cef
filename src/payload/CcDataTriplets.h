// The cc_data triplets of a ccdata section, read in one place.
//
// A ccdata section is a header byte 1P0C CCCC (P = process_cc_data_flag,
// C = cc_count) and cc_count triplets: a marker byte 1111 1VTT (V = cc_valid,
// T = cc_type) and two data bytes. cc_type 0 and 1 carry the 608 pairs of
// field 1 and field 2, 2 and 3 caption channel packet data (3 starts a packet).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace krocaptioning {
namespace ccdata {

constexpr std::uint8_t kProcessCcData = 0x40;  // x1xx xxxx: process_cc_data_flag
constexpr std::uint8_t kCcCountMask = 0x1F;    // xxx1 1111: cc_count
constexpr std::uint8_t kCcValid = 0x04;        // xxxx x1xx: cc_valid
constexpr std::uint8_t kCcTypeMask = 0x03;     // xxxx xx11: cc_type
constexpr std::uint8_t kCcTypePacketStart = 3;
constexpr std::size_t kTripletSize = 3;

// cc_type sets, one bit per type.
constexpr std::uint8_t kTypesField1 = 0x01;  // type 0
constexpr std::uint8_t kTypesField2 = 0x02;  // type 1
constexpr std::uint8_t kTypes608 = 0x03;     // types 0 and 1
constexpr std::uint8_t kTypes708 = 0x0C;     // types 2 and 3
constexpr std::uint8_t kTypesPacketStart = 0x08;  // type 3

// The size of a ccdata section whose header byte is inHeader.
constexpr std::size_t SectionSize(std::uint8_t inHeader) { return 1 + (inHeader & kCcCountMask) * kTripletSize; }

// Visits every valid triplet whose cc_type is in inTypes, in order, as
// inVisit(type, d1, d2), until inVisit returns false. Only the triplets that
// lie wholly in [inBegin, inEnd) are read, however many cc_count states.
// False when the header byte is missing or not a ccdata header.
template <class Visitor>
bool ForEachTriplet(const std::uint8_t* inBegin, const std::uint8_t* inEnd, std::uint8_t inTypes, Visitor&& inVisit) {
    if (inBegin == inEnd || (inBegin[0] & kProcessCcData) == 0) return false;
    const std::size_t present = static_cast<std::size_t>(inEnd - inBegin - 1) / kTripletSize;
    const std::size_t count = std::min<std::size_t>(inBegin[0] & kCcCountMask, present);
    const std::uint8_t* triplet = inBegin + 1;
    for (std::size_t i = 0; i < count; ++i, triplet += kTripletSize) {
        const std::uint8_t type = triplet[0] & kCcTypeMask;
        if ((triplet[0] & kCcValid) == 0 || (inTypes & (1u << type)) == 0) continue;
        if (!inVisit(type, triplet[1], triplet[2])) break;
    }
    return true;
}

}  // namespace ccdata
}  // namespace krocaptioning
