// The codes of one caption service cut into caption channel packets, one
// packet per frame: codes are queued whole, and each frame takes as many as
// its share of the frame's cc_data triplets holds, in service blocks of at
// most 31 bytes. A code never spans two blocks, so no command is cut short
// at the end of a block.
#pragma once

#include "encode/Commands708.h"

#include <krocaptioning/CaptioningData>

#include <cstddef>
#include <cstdint>
#include <deque>

namespace krocaptioning {

// cc_data markers of caption channel packet data: 1111 1 v tt with cc_valid
// set, cc_type 3 (the triplet that starts a packet) and 2 (the rest).
constexpr std::uint8_t kTripletPacketStart = 0xFF;
constexpr std::uint8_t kTripletPacketData = 0xFE;

class ServicePackets708 {
public:
    // inService: 1 to 63 (7 and above take the extended block header).
    // inTriplets: the triplets a frame gives the service, at least 5 (a
    // packet must hold the longest code, DFn and its six bytes).
    ServicePackets708(std::int32_t inService, std::size_t inTriplets);

    void Queue(const Codes708& inCodes);
    bool HasQueued() const { return !mQueue.empty(); }
    // Bytes of the codes still queued.
    std::size_t GetQueuedBytes() const { return mQueuedBytes; }

    // Takes the queued codes that one frame's packet holds and appends the
    // packet as triplets (a packet start, then packet data) to ioTriplets.
    // False, appending nothing, when nothing is queued.
    bool TakeFrame(BinaryData& ioTriplets);

private:
    std::int32_t mService;
    std::size_t mPacketBytes;  // the largest packet a frame carries, header included (even)
    std::deque<Code708> mQueue;
    std::size_t mQueuedBytes = 0;
    std::uint8_t mSequence = 0;  // 2-bit packet sequence number
};

}  // namespace krocaptioning
