#include <krocaptioning/CaptioningModel>

#include "model/HashBytes.h"

#include <cstddef>

namespace krocaptioning {

void CaptioningModel::GetWindowRenderOrder(std::vector<std::int32_t>& outOrder) const {
    outOrder.clear();
    // High priority numbers first, equal ones by id high to low: slots walked
    // from the highest down, each placed after every window of a priority at
    // least its own (an insertion sort over at most eight entries).
    std::int32_t priorities[kWindowSlots];
    std::size_t count = 0;
    for (std::size_t slot = mWindows.size(); slot-- > 0;) {
        const CaptioningModelWindow* const window = mWindows[slot].get();
        if (!window) continue;
        const std::int32_t priority = window->GetWindowPriority();
        std::size_t place = count;
        while (place > 0 && priorities[place - 1] < priority) {
            priorities[place] = priorities[place - 1];
            --place;
        }
        priorities[place] = priority;
        ++count;
        outOrder.insert(outOrder.begin() + static_cast<std::ptrdiff_t>(place), window->GetWindowID());
    }
}

krocore::Guid CaptioningModel::CalculateHash(const krocore::geom::RectT<long>& inRect,
                                             const krocore::geom::PointT<float>& inPoint) const {
    krocore::MixHashGuid hash("CaptioningModel");
    HashBytes<8>().PutFloat(inPoint.mX).PutFloat(inPoint.mY).MixInto(hash);
    // The hash format has 32-bit rectangle coordinates whatever the width of long.
    HashBytes<16>()
        .PutInt32(static_cast<std::int32_t>(inRect.mLeft))
        .PutInt32(static_cast<std::int32_t>(inRect.mTop))
        .PutInt32(static_cast<std::int32_t>(inRect.mRight))
        .PutInt32(static_cast<std::int32_t>(inRect.mBottom))
        .MixInto(hash);
    mCurrentTextAttributes.CalculateHash(hash);
    for (const auto& window : mWindows) {
        if (window) window->CalculateHash(hash);
    }
    HashBytes<8>().PutInt64(mTimeOffset.GetTicks()).MixInto(hash);
    return hash.Finish();
}

void CaptioningModelWindow::CalculateHash(krocore::MixHashGuid& ioHash) const {
    MixInt32Step(ioHash, mWindowID);
    MixInt32Step(ioHash, mPriority);
    MixInt32Step(ioHash, mAnchorID);
    MixInt32Step(ioHash, mAnchorHorizontal);
    MixInt32Step(ioHash, mAnchorVertical);
    MixBoolStep(ioHash, mAnchorRelative);
    MixBoolStep(ioHash, mVisible);
    // Present cells only: slot numbers are not part of the hash.
    for (const auto& row : mRows) {
        if (row) row->CalculateHash(ioHash);
    }
    HashBytes<16>()
        .PutInt32(mPen.GetXPosition())
        .PutInt32(mPen.GetYPosition())
        .PutInt32(mPen.GetMaxColumns())
        .PutInt32(mPen.GetMaxRows())
        .MixInto(ioHash);
    MixColorStep(ioHash, mFillColor.GetRawColor());
    MixColorStep(ioHash, mBorderColor.GetRawColor());
    MixInt32Step(ioHash, mBorderType);
    MixInt32Step(ioHash, mJustification);
    MixInt32Step(ioHash, mPrintDirection);
    MixInt32Step(ioHash, mScrollDirection);
    MixInt32Step(ioHash, mPaintingStyle);
}

}  // namespace krocaptioning
