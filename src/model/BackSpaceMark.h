// The editor's last backspace, kept by the model: where it stood, the
// window's revision before and after it and the cell it deleted.
#pragma once

#include <krocaptioning/CaptioningModel>

namespace krocaptioning {

struct CaptioningModel::BackSpaceMark {
    std::int32_t mWindowID = -1;
    std::int32_t mX = 0;
    std::int32_t mY = 0;
    std::uint64_t mBefore = 0;
    std::uint64_t mAfter = 0;
    CaptioningModelCellPtr mCell;  // null once a character was written after it
};

}  // namespace krocaptioning
