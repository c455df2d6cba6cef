// The kind of a caption file line given as text, for tests that write their
// lines as UTF-16 literals: the library classifies lines as bytes.
#pragma once

#include "import/CaptionFileParser.h"

#include <string>

namespace krocaptioning {

// CaptionFileParser::ClassifyBytes over inLine, each code unit as one byte;
// a unit above 0xFF becomes 0xFF, which no key or digit matches either.
inline LineKind ClassifyCaptionFileLine(const std::u16string& inLine, bool inTimecodeSuffixes = false) {
    std::string bytes;
    bytes.reserve(inLine.size());
    for (const char16_t unit : inLine) bytes.push_back(static_cast<char>(unit > 0xFF ? 0xFF : unit));
    return CaptionFileParser::ClassifyBytes(bytes, inTimecodeSuffixes);
}

}  // namespace krocaptioning
