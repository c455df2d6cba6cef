// Names the tool prints for library values, and whether --color colours.
#include "Ccview.h"

#include <unistd.h>

#include <cstdlib>

namespace ccview {

namespace {

constexpr const char* kAnchorNames[] = {
    "upper-left", "upper-center", "upper-right", "middle-left", "middle-center",
    "middle-right", "lower-left", "lower-center", "lower-right",
};

constexpr const char* kPaintingStyleNames[] = {
    "default", "roll-up-2", "roll-up-3", "roll-up-4", "paint-on", "pop-on", "text",
};

template <std::size_t N>
const char* NameAt(const char* const (&inNames)[N], std::int32_t inValue) {
    return inValue >= 0 && static_cast<std::size_t>(inValue) < N ? inNames[inValue] : "unknown";
}

}  // namespace

std::string ToUTF8(const std::u16string& inText) {
    return krocore::UTF16to8(inText);
}

const char* AnchorName(std::int32_t inAnchor) {
    return NameAt(kAnchorNames, inAnchor);
}

const char* PaintingStyleName(std::int32_t inStyle) {
    return NameAt(kPaintingStyleNames, inStyle);
}

bool UseColor(ColorMode inMode) {
    if (inMode == ColorMode::kAuto) {
        // NO_COLOR set to anything but the empty text turns colour off.
        const char* noColor = std::getenv("NO_COLOR");
        if (noColor != nullptr && *noColor != '\0') return false;
        return ::isatty(STDOUT_FILENO) == 1;
    }
    return inMode == ColorMode::kAlways;
}

}  // namespace ccview
