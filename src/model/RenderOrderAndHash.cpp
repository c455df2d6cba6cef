#include <krocaptioning/CaptioningModel>

#include "model/HashBytes.h"

#include <map>

namespace krocaptioning {

void CaptioningModel::GetWindowRenderOrder(std::vector<std::int32_t>& outOrder) const {
    outOrder.clear();
    // A multimap keeps equal priorities in insertion (slot) order; walking it
    // backwards gives high priority numbers first, equal ones by id high to low.
    std::multimap<std::int32_t, std::int32_t> byPriority;
    for (const auto& window : mWindows) {
        if (window) byPriority.emplace(window->GetWindowPriority(), window->GetWindowID());
    }
    for (auto entry = byPriority.rbegin(); entry != byPriority.rend(); ++entry) outOrder.push_back(entry->second);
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
