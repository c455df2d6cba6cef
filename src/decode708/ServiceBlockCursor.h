// A read position inside the bytes of one service block. It never moves past
// the end it was given: every read says whether a byte was there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace krocaptioning {

class ServiceBlockCursor {
public:
    // inBegin..inEnd must be a valid range (both null for an empty block).
    ServiceBlockCursor(const std::uint8_t* inBegin, const std::uint8_t* inEnd) : mPosition(inBegin), mEnd(inEnd) {}

    // The byte under the cursor, and the cursor moves past it; nothing at the end.
    std::optional<std::uint8_t> Next() {
        if (mPosition == mEnd) return std::nullopt;
        return *mPosition++;
    }

    std::size_t Remaining() const { return static_cast<std::size_t>(mEnd - mPosition); }

    // Moves past up to inCount bytes, stopping at the end. True when all
    // inCount bytes were there.
    bool Skip(std::size_t inCount) {
        const std::size_t available = Remaining();
        const std::size_t step = inCount < available ? inCount : available;
        mPosition += step;
        return step == inCount;
    }

private:
    const std::uint8_t* mPosition;
    const std::uint8_t* mEnd;
};

}  // namespace krocaptioning
