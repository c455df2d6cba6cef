#include <krocaptioning/CaptioningModel>

#include <cstdint>

namespace krocaptioning {

namespace {

// One step (+1 or -1) of a pen coordinate in [0, inCount). A clamped step
// stops at the end; a wrapping step past the end goes round to the other end
// and returns true. Wrapping steps test the limit after the step, clamping
// steps before it, so a position already outside the limits is not first
// brought back inside.
bool StepCoordinate(std::int32_t& ioValue, std::int32_t inStep, std::int32_t inCount, bool inWrap) {
    const bool up = inStep > 0;
    if (!inWrap) {
        if (up ? ioValue < inCount - 1 : ioValue > 0) ioValue += inStep;
        return false;
    }
    ioValue += inStep;
    if (up ? ioValue < inCount : ioValue >= 0) return false;
    ioValue = up ? 0 : inCount - 1;
    return true;
}

}  // namespace

// A column step that wraps goes on to the next or previous row.
void CaptionPen::IncrementXPosition(bool inWrap) {
    if (StepCoordinate(mX, 1, mMaxColumns, inWrap)) StepCoordinate(mY, 1, mMaxRows, true);
}

void CaptionPen::DecrementXPosition(bool inWrap) {
    if (StepCoordinate(mX, -1, mMaxColumns, inWrap)) StepCoordinate(mY, -1, mMaxRows, true);
}

void CaptionPen::IncrementYPosition(bool inWrap) { StepCoordinate(mY, 1, mMaxRows, inWrap); }

void CaptionPen::DecrementYPosition(bool inWrap) { StepCoordinate(mY, -1, mMaxRows, inWrap); }

}  // namespace krocaptioning
