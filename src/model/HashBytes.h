// Builds the bytes of one hash mix step with every number written
// little-endian, byte by byte, so the hash is the same on every host.
#pragma once

#include <krocaptioning/Platform>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace krocaptioning {

template <std::size_t N>
class HashBytes {
public:
    HashBytes& PutUInt8(std::uint8_t inValue) {
        if (mSize < N) mBytes[mSize++] = inValue;
        return *this;
    }
    HashBytes& PutBool(bool inValue) { return PutUInt8(inValue ? 1 : 0); }
    HashBytes& PutUInt16(std::uint16_t inValue) {
        return PutUInt8(static_cast<std::uint8_t>(inValue)).PutUInt8(static_cast<std::uint8_t>(inValue >> 8));
    }
    HashBytes& PutUInt32(std::uint32_t inValue) {
        for (int shift = 0; shift < 32; shift += 8) PutUInt8(static_cast<std::uint8_t>(inValue >> shift));
        return *this;
    }
    HashBytes& PutInt32(std::int32_t inValue) { return PutUInt32(static_cast<std::uint32_t>(inValue)); }
    HashBytes& PutInt64(std::int64_t inValue) {
        const auto bits = static_cast<std::uint64_t>(inValue);
        for (int shift = 0; shift < 64; shift += 8) PutUInt8(static_cast<std::uint8_t>(bits >> shift));
        return *this;
    }
    // The IEEE-754 bit pattern of the float.
    HashBytes& PutFloat(float inValue) {
        static_assert(sizeof(float) == sizeof(std::uint32_t), "32-bit float expected");
        std::uint32_t bits = 0;
        std::memcpy(&bits, &inValue, sizeof bits);
        return PutUInt32(bits);
    }

    // Mixes the bytes written so far as one step.
    void MixInto(krocore::MixHashGuid& ioHash) const { ioHash.Mix(mBytes.data(), mSize); }

private:
    std::array<std::uint8_t, N> mBytes{};
    std::size_t mSize = 0;
};

inline void MixBoolStep(krocore::MixHashGuid& ioHash, bool inValue) { HashBytes<1>().PutBool(inValue).MixInto(ioHash); }
inline void MixColorStep(krocore::MixHashGuid& ioHash, std::uint8_t inValue) {
    HashBytes<1>().PutUInt8(inValue).MixInto(ioHash);
}
inline void MixInt32Step(krocore::MixHashGuid& ioHash, std::int32_t inValue) {
    HashBytes<4>().PutInt32(inValue).MixInto(ioHash);
}

}  // namespace krocaptioning
