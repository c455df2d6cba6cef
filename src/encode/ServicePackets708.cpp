#include "encode/ServicePackets708.h"

#include <algorithm>
#include <vector>

namespace krocaptioning {
namespace {

constexpr std::size_t kMaxBlockSize = 31;     // the 5-bit block_size
constexpr std::size_t kMaxPacketBytes = 128;  // packet_size_code 0
constexpr std::int32_t kExtendedService = 7;  // services 7-63 name themselves in a second header byte

// sss bbbbb: service number, block size; for services 7-63 then 00 ssssss.
void AppendBlockHeader(std::int32_t inService, std::size_t inSize, std::vector<std::uint8_t>& ioPacket) {
    const std::int32_t first = std::min(inService, kExtendedService);
    ioPacket.push_back(static_cast<std::uint8_t>(first << 5 | static_cast<std::int32_t>(inSize)));
    if (inService >= kExtendedService) ioPacket.push_back(static_cast<std::uint8_t>(inService & 0x3F));
}

}  // namespace

ServicePackets708::ServicePackets708(std::int32_t inService, std::size_t inTriplets)
    : mService(inService), mPacketBytes(std::min(2 * inTriplets, kMaxPacketBytes)) {}

void ServicePackets708::Queue(const Codes708& inCodes) {
    for (const Code708& code : inCodes) {
        mQueue.push_back(code);
        mQueuedBytes += code.mSize;
    }
}

bool ServicePackets708::TakeFrame(BinaryData& ioTriplets) {
    if (mQueue.empty()) return false;
    const std::size_t headerBytes = mService >= kExtendedService ? 2 : 1;
    std::vector<std::uint8_t> packet;
    packet.reserve(mPacketBytes);
    packet.push_back(0x00);  // the packet header, written below
    std::size_t blockHeader = 0;  // where the open block's header stands; 0 while none is open
    std::size_t blockSize = 0;
    while (!mQueue.empty()) {
        const Code708& code = mQueue.front();
        const bool fitsBlock = blockHeader != 0 && blockSize + code.mSize <= kMaxBlockSize;
        if (fitsBlock && packet.size() + code.mSize <= mPacketBytes) {
            blockSize += code.mSize;
        } else if (packet.size() + headerBytes + code.mSize <= mPacketBytes) {
            if (blockHeader != 0) packet[blockHeader] |= static_cast<std::uint8_t>(blockSize);
            blockHeader = packet.size();
            AppendBlockHeader(mService, 0, packet);
            blockSize = code.mSize;
        } else {
            break;
        }
        packet.insert(packet.end(), code.mBytes, code.mBytes + code.mSize);
        mQueuedBytes -= code.mSize;
        mQueue.pop_front();
    }
    if (blockHeader != 0) packet[blockHeader] |= static_cast<std::uint8_t>(blockSize);
    // A packet is a whole number of byte pairs; a null block header fills it.
    if (packet.size() % 2 != 0) packet.push_back(0x00);
    // ss cccccc: sequence number, packet_size_code (the packet's pairs, 0 for 64)
    const std::size_t pairs = packet.size() / 2;
    packet[0] = static_cast<std::uint8_t>(mSequence << 6 | (pairs == 64 ? 0 : pairs));
    mSequence = static_cast<std::uint8_t>((mSequence + 1) & 0x03);
    for (std::size_t at = 0; at < packet.size(); at += 2) {
        ioTriplets.push_back(at == 0 ? kTripletPacketStart : kTripletPacketData);
        ioTriplets.push_back(packet[at]);
        ioTriplets.push_back(packet[at + 1]);
    }
    return true;
}

}  // namespace krocaptioning
