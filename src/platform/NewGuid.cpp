// Random GUIDs.
#include "platform/NewGuid.h"

#include <random>

namespace krocore {

// Draws four 32-bit random words into sixteen bytes, overwrites the version and variant bits, then
// assembles the GUID's fields with the first byte of each as the highest.
Guid MakeRandomGuid() {
    std::random_device device;
    std::uniform_int_distribution<std::uint32_t> word;
    std::uint8_t bytes[16];
    for (int i = 0; i < 16; i += 4) {
        const std::uint32_t value = word(device);
        for (int b = 0; b < 4; ++b) bytes[i + b] = static_cast<std::uint8_t>(value >> (8 * b));
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // 0100 xxxx: version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // 10xx xxxx: RFC 4122 variant
    Guid guid;
    guid.mData1 = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
                  static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
    guid.mData2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
    // Byte 6 lands on top, so the version is the leading hex digit: a drawn 0xAB became 0x4B,
    // giving 0x4Bxx.
    guid.mData3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i) guid.mData4[i] = bytes[8 + i];
    return guid;
}

}  // namespace krocore
