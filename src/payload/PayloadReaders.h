// Readers of stored 708 chunk payloads (ancillary data packet 0x61 0x01,
// caption distribution packet, cc_data triplets) and of 608 payloads. They
// never read outside their buffers: a data count past the end of the payload
// is read up to its end, and a section that would run past the end is not read.
#pragma once

#include <krocaptioning/CaptioningData>

#include <cstdint>

namespace krocaptioning {

// The ccdata section of a CDP (its cc_count byte followed by the triplets) and
// the wide-aspect-ratio flag of its service information. True when a usable
// ccdata section was found. The walk stops at a section that would run past
// inEnd, at a footer cut short (a CDP without its checksum byte) and at an
// unknown section id: ccdata sections read wholly before that point are kept
// (true), and without one the result is false with outCcData empty. outWide
// keeps what the service information read before the stop said. The
// checksum is not compared (CheckPayloadCdpChecksum does that).
bool ReadCdpCcData(const std::uint8_t* inBegin, const std::uint8_t* inEnd, BinaryData& outCcData, bool& outWide);

// The ccdata section of a 708 chunk payload, read in place: [outBegin, outEnd)
// lies inside inPayload, or inside ioJoined when the CDP has several ccdata
// sections (they are read as one run of bytes). False, with both pointers
// null, when the payload is not an ancillary packet holding a CDP with a
// usable ccdata section. The range stays valid while neither buffer changes.
bool LocatePayloadCcData(const BinaryData& inPayload, BinaryData& ioJoined, const std::uint8_t*& outBegin,
                         const std::uint8_t*& outEnd);

// What one 708 chunk payload carries.
void Analyze708Payload(const BinaryData& inPayload, bool& outHas708, bool& outHas608, bool& outWide);

// Only the wide-aspect-ratio flag of Analyze708Payload, without the walk over
// the triplets: for tracks already known to carry both kinds of data.
void Analyze708PayloadWide(const BinaryData& inPayload, bool& outWide);

// The 608 pairs of a 708 payload, both fields in triplet order; outBytes is
// replaced only on true.
bool Extract608FromPayload(const BinaryData& inPayload, const DecodeStream& inStream, BinaryData& outBytes);

// The 608 pairs of one field only (cc_type 0 for field 1, 1 for field 2);
// outBytes is replaced only on true.
bool Extract608FieldFromPayload(const BinaryData& inPayload, std::int32_t inField, BinaryData& outBytes);

// Appends to outBytes the blocks of service inService from one complete caption
// channel packet (header byte first). True when at least one was found.
bool AppendServiceBlocksOfPacket(const std::uint8_t* inBegin, const std::uint8_t* inEnd, std::int32_t inService,
                                 BinaryData& outBytes);

// The number of data bytes after the header of a caption channel packet whose
// header byte is inHeader (size code 0 means 127).
std::int32_t CaptionChannelPacketDataSize(std::uint8_t inHeader);

// The checksum of the CDP of a 708 payload whose caption data the readers
// take: good, missing (the CDP ends before its footer's checksum byte) or
// wrong (the CDP's bytes do not add up to zero). kNoCaptionData when the
// payload has no readable ccdata section, so that nothing is taken from it.
enum class CdpChecksum { kNoCaptionData, kGood, kMissing, kWrong };
CdpChecksum CheckPayloadCdpChecksum(const BinaryData& inPayload);

}  // namespace krocaptioning
