// The process-wide CDP sequence counter as tests see it: in the header of the
// packets Wrap608DataIn708Packet writes.
#pragma once

#include <krocaptioning/Caption708>

#include <cstdint>

namespace kro_test {

// The counter of the packet header, bytes 8 and 9 of the packet.
inline std::uint16_t PacketCounter(const krocaptioning::BinaryData& inPacket) {
    return static_cast<std::uint16_t>((inPacket[8] << 8) | inPacket[9]);
}

// The value the next CDP takes, read from a padding CDP packaged for it: the
// counter moves on by one, so the CDP after this call carries the value + 1.
inline std::uint16_t TakeCdpSequenceCounter() {
    krocaptioning::BinaryData packet;
    krocaptioning::Wrap608DataIn708Packet(krocaptioning::BinaryData(), packet);
    return PacketCounter(packet);
}

}  // namespace kro_test
