// 608 byte pairs for test input, every byte written with its odd parity bit
// as line 21 carries it: named control codes, preamble address codes, text,
// and a builder for a stream of pairs.
#pragma once

#include "support/Bytes.h"

#include <krocaptioning/CaptioningData>

#include <cstdint>
#include <string>
#include <utility>

namespace kro_test {

using krocaptioning::BinaryData;
using krocaptioning::DataChunk;
using krocaptioning::DataChunkList;
using krocaptioning::DataChunkPtr;

// The low seven bits of the byte with odd parity in bit 7.
inline std::uint8_t WithParity(std::uint8_t inByte) {
    const std::uint8_t low = inByte & 0x7F;
    return __builtin_popcount(low) % 2 == 0 ? static_cast<std::uint8_t>(low | 0x80) : low;
}

struct Pair {
    std::uint8_t mFirst;
    std::uint8_t mSecond;
};

// The two bytes of a pair, each with its parity.
inline Bytes PairBytes(std::uint8_t inFirst, std::uint8_t inSecond) { return {WithParity(inFirst), WithParity(inSecond)}; }
inline Bytes PairBytes(Pair inPair) { return PairBytes(inPair.mFirst, inPair.mSecond); }

// Miscellaneous control codes by second byte.
constexpr std::uint8_t kRCL = 0x20;  // resume caption loading
constexpr std::uint8_t kBS = 0x21;   // backspace
constexpr std::uint8_t kDER = 0x24;  // delete to end of row
constexpr std::uint8_t kRU2 = 0x25;  // roll-up, 2 rows
constexpr std::uint8_t kRU3 = 0x26;  // roll-up, 3 rows
constexpr std::uint8_t kRU4 = 0x27;  // roll-up, 4 rows
constexpr std::uint8_t kRDC = 0x29;  // resume direct captioning (paint-on)
constexpr std::uint8_t kTR = 0x2A;   // text restart
constexpr std::uint8_t kRTD = 0x2B;  // resume text display
constexpr std::uint8_t kEDM = 0x2C;  // erase displayed memory
constexpr std::uint8_t kCR = 0x2D;   // carriage return
constexpr std::uint8_t kENM = 0x2E;  // erase non-displayed memory
constexpr std::uint8_t kEOC = 0x2F;  // end of caption

// A miscellaneous control code: 0001 C10F 0010 xxxx (C data channel 2, F field 2).
inline Pair Misc(std::uint8_t inCode, int inChannel = 1, int inField = 1) {
    return {static_cast<std::uint8_t>(0x14 | (inChannel == 2 ? 0x08 : 0) | (inField == 2 ? 0x01 : 0)), inCode};
}

// A preamble address code for row 1-15 with style bits 0x00-0x1F
// (0x00-0x0F colour/italics with underline in bit 0, 0x10-0x1F indents).
inline Pair Pac(int inRow, std::uint8_t inStyle = 0, int inChannel = 1) {
    // Row -> first byte and whether the upper half (0x60-0x7F) of b2 is used.
    static const std::pair<std::uint8_t, bool> kRows[16] = {
        {0, false},     {0x11, false}, {0x11, true}, {0x12, false}, {0x12, true}, {0x15, false},
        {0x15, true},   {0x16, false}, {0x16, true}, {0x17, false}, {0x17, true}, {0x10, false},
        {0x13, false},  {0x13, true},  {0x14, false}, {0x14, true},
    };
    const auto& row = kRows[inRow];
    return {static_cast<std::uint8_t>(row.first | (inChannel == 2 ? 0x08 : 0)),
            static_cast<std::uint8_t>((row.second ? 0x60 : 0x40) | inStyle)};
}

// Codes of data channel 1 as bytes, in field 1 or 2.
inline Bytes Rcl(int inField = 1) { return PairBytes(Misc(kRCL, 1, inField)); }
inline Bytes Eoc(int inField = 1) { return PairBytes(Misc(kEOC, 1, inField)); }
inline Bytes Enm(int inField = 1) { return PairBytes(Misc(kENM, 1, inField)); }
inline Bytes Edm(int inField = 1) { return PairBytes(Misc(kEDM, 1, inField)); }
inline Bytes Rtc(int inField = 1) { return PairBytes(Misc(kTR, 1, inField)); }
inline Bytes Pac15() { return PairBytes(Pac(15)); }  // row 15, column 0
inline Bytes Text(char inFirst, char inSecond) {
    return PairBytes(static_cast<std::uint8_t>(inFirst), static_cast<std::uint8_t>(inSecond));
}
inline Bytes NullPair() { return {0x80, 0x80}; }

// A stream of byte pairs, each written with parity.
class Pairs {
public:
    Pairs& Code(std::uint8_t inFirst, std::uint8_t inSecond) {
        const kro_test::Bytes pair = PairBytes(inFirst, inSecond);
        mBytes.insert(mBytes.end(), pair.begin(), pair.end());
        return *this;
    }
    Pairs& Code(Pair inPair) { return Code(inPair.mFirst, inPair.mSecond); }
    // Basic characters two to a pair; an odd last one is padded with 0x00.
    Pairs& Text(const std::string& inText) {
        for (std::size_t i = 0; i < inText.size(); i += 2) {
            Code(static_cast<std::uint8_t>(inText[i]),
                 i + 1 < inText.size() ? static_cast<std::uint8_t>(inText[i + 1]) : 0x00);
        }
        return *this;
    }
    Pairs& Append(const Pairs& inOther) {
        mBytes.insert(mBytes.end(), inOther.mBytes.begin(), inOther.mBytes.end());
        return *this;
    }
    Pairs& Null() {  // 0x80 0x80 padding
        const kro_test::Bytes pair = NullPair();
        mBytes.insert(mBytes.end(), pair.begin(), pair.end());
        return *this;
    }
    const BinaryData& Bytes() const { return mBytes; }
    DataChunkPtr Chunk() const { return DataChunkPtr(new DataChunk(krocaptioning::TickTime(), mBytes)); }
    // One chunk per pair, as frames carry them.
    DataChunkList Frames() const {
        DataChunkList chunks;
        for (std::size_t i = 0; i + 1 < mBytes.size(); i += 2) {
            chunks.push_back(DataChunkPtr(new DataChunk(krocaptioning::TickTime(), BinaryData{mBytes[i], mBytes[i + 1]})));
        }
        return chunks;
    }

private:
    BinaryData mBytes;
};

inline Pairs P() { return Pairs(); }

}  // namespace kro_test
