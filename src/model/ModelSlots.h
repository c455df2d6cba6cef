// Slot index checks shared by the row, window and model accessors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace krocaptioning {
namespace modelslots {

inline bool IsInside(std::int32_t inIndex, std::int32_t inCount) {
    return inIndex >= 0 && inIndex < inCount;
}

// The vector index of slot inIndex; throws std::out_of_range (what a
// bounds-testing vector access throws) for an index outside 0 to inCount - 1.
inline std::size_t Index(std::int32_t inIndex, std::int32_t inCount, const char* inWhat) {
    if (!IsInside(inIndex, inCount)) throw std::out_of_range(inWhat);
    return static_cast<std::size_t>(inIndex);
}

}  // namespace modelslots
}  // namespace krocaptioning
