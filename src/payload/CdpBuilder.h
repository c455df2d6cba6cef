// The caption distribution packet (CDP) builder shared by the 608-to-708
// packaging and the MCC writer: a cc_data block of triplets, the CDP around
// it and the ancillary data packet around that.
#pragma once

#include <krocaptioning/CaptioningData>

#include <cstddef>
#include <cstdint>

namespace krocaptioning {

// How one kind of CDP is laid out.
struct CdpLayout {
    std::uint8_t mCcDataHeader;  // the byte that opens the cc_data block (marker bits and cc_count)
    std::size_t mCcCount;        // triplets the block is padded to
    std::uint8_t mFrameRate;     // the cdp_frame_rate byte: rate code in the high nibble, reserved bits 1111
};

// The layout every 708 payload made for a host has: cc_count 20 under the
// header 0xD4 and the 29.97 rate code, whatever the rate of the track.
extern const CdpLayout kHostPacketLayout;

// The layout of a file's CDPs at a frame rate (SMPTE 334-2 rate code, the
// cc_count of CEA-708 for that rate, marker bits 111 in the cc_data header).
// False for a rate that has no CDP frame rate code.
bool CdpLayoutForRate(const kromediatypes::FrameRate& inRate, CdpLayout& outLayout);

// The frame rate of a cdp_frame_rate code (the high nibble of its byte);
// false for a code that names none.
bool FrameRateOfCdpRateCode(std::uint8_t inCode, kromediatypes::FrameRate& outRate);

// cc_data triplet markers: 1111 1 v tt, marker bits, cc_valid, cc_type.
constexpr std::uint8_t kTripletField1 = 0xFC;   // 1111 1 1 00: valid, cc_type 0 (608 field 1)
constexpr std::uint8_t kTripletField2 = 0xFD;   // 1111 1 1 01: valid, cc_type 1 (608 field 2)
constexpr std::uint8_t kTripletPadding = 0xFA;  // 1111 1 0 10: not valid, cc_type 2

// The cc_data block: the layout's header byte, the triplets (three bytes
// each, as given; a cut-off last triplet is left out), then padding triplets
// FA 00 00 up to the layout's count. Clears outBlock.
void BuildCcDataBlock(const BinaryData& inTriplets, const CdpLayout& inLayout, BinaryData& outBlock);

// The CDP around a cc_data block, with inSequence in header and footer and
// the checksum that makes the CDP's bytes sum to zero. Clears outCdp.
void BuildCdpAround(const BinaryData& inBlock, const CdpLayout& inLayout, std::uint16_t inSequence, BinaryData& outCdp);

// The same with the next value of the process-wide sequence counter, which
// Wrap608DataIn708Packet and the other packaging calls share.
void BuildCdpAround(const BinaryData& inBlock, const CdpLayout& inLayout, BinaryData& outCdp);

// The ancillary data packet (61 01, data count, CDP, 8-bit sum). Clears outPacket.
void BuildAncPacketAround(const BinaryData& inCdp, BinaryData& outPacket);

// All three stages for a list of triplets, numbered inSequence: a writer
// that numbers its own CDPs (each file from 0) passes its count.
void BuildCdpPayload(const BinaryData& inTriplets, const CdpLayout& inLayout, std::uint16_t inSequence,
                     BinaryData& outPacket);
// The same numbered by the process-wide counter.
void BuildCdpPayload(const BinaryData& inTriplets, const CdpLayout& inLayout, BinaryData& outPacket);

}  // namespace krocaptioning
