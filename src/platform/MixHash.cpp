// The 128-bit mixing function behind MixHashGuid.
//
// The state is held as two 64-bit lanes (words 0-1 and 2-3). Input is
// absorbed eight bytes at a time, each block multiplied into one lane and
// folded into the other, and every call ends with a full-state finaliser so
// that even an empty input changes all 128 bits.
#include <krocaptioning/Platform>

namespace krocore {
namespace {

constexpr std::uint64_t kBlockMultiplier = 0x9FB21C651E98DF25ull;
constexpr std::uint64_t kLowMultiplier = 0xD6E8FEB86659FD93ull;
constexpr std::uint64_t kHighMultiplier = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kFinalMultiplierA = 0xBF58476D1CE4E5B9ull;
constexpr std::uint64_t kFinalMultiplierB = 0x94D049BB133111EBull;

constexpr std::uint64_t RotateLeft(std::uint64_t inValue, int inBits) {
    return (inValue << inBits) | (inValue >> (64 - inBits));
}

// A bijective 64-bit finaliser: every input bit reaches every output bit.
constexpr std::uint64_t Avalanche(std::uint64_t inValue) {
    inValue ^= inValue >> 31;
    inValue *= kFinalMultiplierA;
    inValue ^= inValue >> 27;
    inValue *= kFinalMultiplierB;
    inValue ^= inValue >> 33;
    return inValue;
}

// Little-endian read of up to eight bytes, independent of the host's order.
std::uint64_t ReadBlock(const std::uint8_t* inBytes, std::size_t inCount) {
    std::uint64_t block = 0;
    for (std::size_t i = 0; i < inCount; ++i) block |= static_cast<std::uint64_t>(inBytes[i]) << (8 * i);
    return block;
}

void AbsorbBlock(std::uint64_t& ioLow, std::uint64_t& ioHigh, std::uint64_t inBlock) {
    ioLow ^= RotateLeft(inBlock * kBlockMultiplier, 31);
    ioLow = RotateLeft(ioLow, 27) * kLowMultiplier;
    ioHigh += ioLow;
    ioHigh = RotateLeft(ioHigh, 33) * kHighMultiplier;
    ioLow += ioHigh;
}

}  // namespace

void MixHash::MixInData(MixHashValue& ioValue, const void* inData, std::size_t inSize) {
    std::uint32_t* words = ioValue.mWords;
    std::uint64_t low = static_cast<std::uint64_t>(words[0]) | (static_cast<std::uint64_t>(words[1]) << 32);
    std::uint64_t high = static_cast<std::uint64_t>(words[2]) | (static_cast<std::uint64_t>(words[3]) << 32);

    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(inData);
    std::size_t remaining = bytes != nullptr ? inSize : 0;
    while (remaining >= 8) {
        AbsorbBlock(low, high, ReadBlock(bytes, 8));
        bytes += 8;
        remaining -= 8;
    }
    // The tail block carries its byte count in the top byte, so inputs that
    // differ only by trailing zero bytes still differ.
    AbsorbBlock(low, high, ReadBlock(bytes, remaining) ^ (static_cast<std::uint64_t>(remaining + 1) << 56));

    low += static_cast<std::uint64_t>(inSize) * kBlockMultiplier;
    low = Avalanche(low ^ RotateLeft(high, 17));
    high = Avalanche(high + low);
    low += high;

    words[0] = static_cast<std::uint32_t>(low);
    words[1] = static_cast<std::uint32_t>(low >> 32);
    words[2] = static_cast<std::uint32_t>(high);
    words[3] = static_cast<std::uint32_t>(high >> 32);
}

}  // namespace krocore
