#include <krocaptioning/CaptioningModel>

namespace krocaptioning {

// Wrapping moves test the limits after the step, clamping moves before it, so
// a position already outside the limits is not first brought back inside.

void CaptionPen::IncrementXPosition(bool inWrap) {
    if (!inWrap) {
        if (mX < mMaxColumns - 1) ++mX;
        return;
    }
    ++mX;
    if (mX >= mMaxColumns) {
        mX = 0;
        ++mY;
        if (mY >= mMaxRows) mY = 0;
    }
}

void CaptionPen::DecrementXPosition(bool inWrap) {
    if (!inWrap) {
        if (mX > 0) --mX;
        return;
    }
    --mX;
    if (mX < 0) {
        mX = mMaxColumns - 1;
        --mY;
        if (mY < 0) mY = mMaxRows - 1;
    }
}

void CaptionPen::IncrementYPosition(bool inWrap) {
    if (!inWrap) {
        if (mY < mMaxRows - 1) ++mY;
        return;
    }
    ++mY;
    if (mY >= mMaxRows) mY = 0;
}

void CaptionPen::DecrementYPosition(bool inWrap) {
    if (!inWrap) {
        if (mY > 0) --mY;
        return;
    }
    --mY;
    if (mY < 0) mY = mMaxRows - 1;
}

}  // namespace krocaptioning
