// Builders and readers shared by the 608 decoder tests.
#pragma once

#include <krocaptioning/Caption608>
#include <krocaptioning/CaptioningModelEditor>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace krocaptioning {
namespace test608 {

// The byte with odd parity in bit 7, as line 21 transmits it.
inline std::uint8_t WithParity(std::uint8_t inByte) {
    std::uint8_t value = inByte & 0x7F;
    int ones = 0;
    for (int bit = 0; bit < 7; ++bit) ones += (value >> bit) & 1;
    return (ones % 2 == 0) ? static_cast<std::uint8_t>(value | 0x80) : value;
}

struct Pair {
    std::uint8_t mFirst;
    std::uint8_t mSecond;
};

// Miscellaneous control codes by second byte, written for channel 1 of field 1.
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

// A miscellaneous control code: 0001 C10F 0010 xxxx.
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

// A stream of byte pairs, each written with parity.
class Pairs {
public:
    Pairs& Code(std::uint8_t inFirst, std::uint8_t inSecond) {
        mBytes.push_back(WithParity(inFirst));
        mBytes.push_back(WithParity(inSecond));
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
        mBytes.push_back(0x80);
        mBytes.push_back(0x80);
        return *this;
    }
    const BinaryData& Bytes() const { return mBytes; }
    DataChunkPtr Chunk() const { return DataChunkPtr(new DataChunk(TickTime(), mBytes)); }
    // One chunk per pair, as frames carry them.
    DataChunkList Frames() const {
        DataChunkList chunks;
        for (std::size_t i = 0; i + 1 < mBytes.size(); i += 2) {
            BinaryData pair;
            pair.push_back(mBytes[i]);
            pair.push_back(mBytes[i + 1]);
            chunks.push_back(DataChunkPtr(new DataChunk(TickTime(), pair)));
        }
        return chunks;
    }

private:
    BinaryData mBytes;
};

inline DecodeStream Stream(DecodeStream::Decode608Stream inStream) {
    return DecodeStream(inStream, DecodeStream::kDecode708Stream_Service1);
}

// Decodes the pairs as one chunk into ioModel (a new model when null).
inline CaptioningModelPtr Decode(const Pairs& inPairs,
                                 DecodeStream::Decode608Stream inStream = DecodeStream::kDecode608Stream_CC1,
                                 CaptioningModelPtr inModel = nullptr) {
    Decode608Data(DataChunkList{inPairs.Chunk()}, Stream(inStream), inModel);
    return inModel;
}

// Text of one row of a window as UTF-8: columns 0-41, empty cells as spaces,
// trailing spaces removed. Empty for a missing window or row.
std::string RowText(const CaptioningModelPtr& inModel, std::int32_t inWindow, std::int32_t inRow);

// Rows shown on screen: for each visible window, its non-empty rows as
// "row:text" with 1-based caption rows, in window order.
std::vector<std::string> Screen(const CaptioningModelPtr& inModel);

// The cell at (row, column) of a window, or null.
CaptioningModelCellPtr CellAt(const CaptioningModelPtr& inModel, std::int32_t inWindow, std::int32_t inRow,
                              std::int32_t inColumn);

// Everything a viewer or a continuing decode depends on, as text.
std::string Dump(const CaptioningModelPtr& inModel);

}  // namespace test608
}  // namespace krocaptioning
