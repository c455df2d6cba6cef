// Plain hex read straight from the bytes of a file line, for readers that
// never make a text of them; and the compressed hex of MCC files.
#pragma once

#include <krocaptioning/CaptioningData>

#include <string>
#include <string_view>

namespace krocaptioning {

// DecodeHex over the bytes of inText, each byte read as the code unit of the
// same value.
void DecodeHexBytes(std::string_view inText, BinaryData& ioBytes);

// The compressed hex of MCC files: that of EncodeCompressedHex and
// DecodeCompressedHex (a track text's), except that U stands for the four
// bytes E1 00 00 00, as MCC files define it, not for E1 00 00.
void EncodeMCCHex(const BinaryData& inBytes, std::u16string& ioText);
void DecodeMCCHex(const std::u16string& inText, BinaryData& ioBytes);
// EncodeMCCHex appended to a text of bytes, as MCC files are written.
void AppendMCCHex(const BinaryData& inBytes, std::string& ioText);

}  // namespace krocaptioning
