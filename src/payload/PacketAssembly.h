// Reassembly of CEA-708 caption channel packets that span frames.
//
// Encoders split a caption channel packet (up to 128 bytes) over the cc_data of
// consecutive frames: a packet-start triplet (cc_type 3) carries the packet
// header, continuation triplets (cc_type 2) of the same and later frames carry
// the rest. A packet begins only at a packet-start triplet and holds the
// bytes its header's size code asks for; continuation bytes outside a packet
// (after a completed one, before the next start) belong to none and are
// dropped. A packet belongs to the chunk in which its last byte arrives.
#pragma once

#include <krocaptioning/CaptioningData>

#include <cstdint>

namespace krocaptioning {

// How many chunks before the first chunk of a pass are searched for the start
// of a packet still in progress. At 60 frames per second a CDP carries 10
// triplets, at most 20 bytes of 708 data, so a 128-byte packet spans at most
// seven frames.
constexpr std::int32_t kPacketLookBackChunks = 8;

// True when the payload holds a valid packet-start triplet. ioScratch is
// only used for a CDP with several ccdata sections.
bool PayloadHasPacketStart(const BinaryData& inPayload, BinaryData& ioScratch);

// Cuts the 708 data of chunks fed in time order into caption channel packets
// and hands out the blocks of one service. One assembler serves one pass over
// consecutive chunks; it holds no state beyond that pass.
class PacketAssembler {
public:
    // inService: the wanted service number (1 to 6).
    explicit PacketAssembler(std::int32_t inService);

    // Feeds one chunk payload. For every packet completed in it, the blocks of
    // the wanted service are appended to outBlocks. True when at least one
    // block (also of size 0) was found. A payload that is not a readable 708
    // payload adds nothing and leaves the packet in progress as it was.
    bool AddChunk(const BinaryData& inPayload, BinaryData& outBlocks);

    // Feeds inPayload only to learn where packets stand; no blocks are kept.
    void SkipChunk(const BinaryData& inPayload);

private:
    bool Feed(const BinaryData& inPayload, BinaryData* outBlocks);
    void AddByte(std::uint8_t inByte, BinaryData* outBlocks, bool& ioFound);
    void StartPacket(std::uint8_t inHeader);

    std::int32_t mService;
    // Packet bytes so far, header first.
    std::uint8_t mPacket[128] = {};
    std::int32_t mFilled = 0;
    // Bytes the packet in progress needs in all, header included; 0 when none.
    std::int32_t mExpected = 0;
    // Joined ccdata of a CDP with several ccdata sections; single sections
    // are read in place.
    BinaryData mJoined;
};

}  // namespace krocaptioning
