#include <krocaptioning/CaptioningModel>

namespace krocaptioning {

namespace {
// Alpha code for bits 7-6 of GetColor, indexed by the stored opacity code.
constexpr std::uint8_t kAlphaForOpacity[4] = {
    3,  // solid: opaque
    3,  // flashing: drawn as solid
    1,  // translucent
    0,  // transparent: invisible
};
constexpr std::uint8_t kColorLevelsMask = 0x3F;  // 0011 1111: red, green, blue levels
}  // namespace

std::uint8_t CaptionColor::GetColor() const {
    const std::uint8_t alpha = kAlphaForOpacity[mColor >> 6];
    return static_cast<std::uint8_t>((alpha << 6) | (mColor & kColorLevelsMask));
}

}  // namespace krocaptioning
