// Plain hex read straight from the bytes of a file line, for readers that
// never make a text of them.
#pragma once

#include <krocaptioning/CaptioningData>

#include <string_view>

namespace krocaptioning {

// DecodeHex over the bytes of inText, each byte read as the code unit of the
// same value.
void DecodeHexBytes(std::string_view inText, BinaryData& ioBytes);

}  // namespace krocaptioning
