// Byte strings for test input: a plain byte vector, joining pieces, and the
// library's byte buffer made from either.
#pragma once

#include <krocaptioning/CaptioningData>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace kro_test {

using Bytes = std::vector<std::uint8_t>;

// The pieces one after another (byte vectors, buffers or triplet lists).
template <typename Sequence>
Sequence Concat(std::initializer_list<Sequence> inParts) {
    Sequence all;
    for (const Sequence& part : inParts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
// Byte vectors, also written as brace lists.
inline Bytes Concat(std::initializer_list<Bytes> inParts) { return Concat<Bytes>(inParts); }

// The 8-bit sum of the bytes, as the CDP checksum and the ancillary packet
// checksum count them.
template <typename Iterator>
std::uint8_t ByteSum(Iterator inBegin, Iterator inEnd) {
    std::uint8_t sum = 0;
    for (Iterator at = inBegin; at != inEnd; ++at) sum = static_cast<std::uint8_t>(sum + *at);
    return sum;
}
template <typename Sequence>
std::uint8_t ByteSum(const Sequence& inBytes) {
    return ByteSum(inBytes.begin(), inBytes.end());
}

inline Bytes ToBytes(const krocaptioning::BinaryData& inData) { return Bytes(inData.begin(), inData.end()); }
inline krocaptioning::BinaryData ToBinary(const Bytes& inBytes) {
    return krocaptioning::BinaryData(inBytes.begin(), inBytes.end());
}

}  // namespace kro_test
