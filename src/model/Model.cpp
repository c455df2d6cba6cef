#include <krocaptioning/CaptioningModel>

#include "model/BackSpaceMark.h"
#include "model/ModelSlots.h"

#include <algorithm>

namespace krocaptioning {

namespace {
constexpr const char* kBadWindow = "CaptioningModel: window id outside 0 to 7";
}

CaptioningModel::CaptioningModel() = default;
CaptioningModel::CaptioningModel(const CaptioningModel& inOther) = default;

CaptioningModel::~CaptioningModel() = default;

CaptioningModel::BackSpaceMarkHolder& CaptioningModel::BackSpaceMarkHolder::operator=(
    const BackSpaceMarkHolder& inOther) noexcept {
    // A model assigned over starts without a mark, as a copy does.
    if (this != &inOther && mMark != nullptr) mMark->mCell.reset();
    return *this;
}

CaptioningModel::BackSpaceMarkHolder::~BackSpaceMarkHolder() { delete mMark; }

void CaptioningModel::DefineWindow(std::int32_t inID) {
    const std::size_t slot = modelslots::Index(inID, kWindowSlots, kBadWindow);
    CaptioningModelWindowPtr window(new CaptioningModelWindow);
    window->SetWindowID(inID);
    Retire(slot);
    window->mRevision = mSlotRevisions[slot];
    window->mLatestRevision = mSlotRevisions[slot];
    mWindows[slot] = window;
}

CaptioningModelWindowPtr CaptioningModel::GetWindow(std::int32_t inID) const {
    return mWindows[modelslots::Index(inID, kWindowSlots, kBadWindow)];
}

CaptioningModelWindow* CaptioningModel::PeekWindow(std::int32_t inID) {
    return mWindows[modelslots::Index(inID, kWindowSlots, kBadWindow)].get();
}

const CaptioningModelWindow* CaptioningModel::PeekWindow(std::int32_t inID) const {
    return mWindows[modelslots::Index(inID, kWindowSlots, kBadWindow)].get();
}

void CaptioningModel::DeleteWindow(std::int32_t inID) {
    const std::size_t slot = modelslots::Index(inID, kWindowSlots, kBadWindow);
    Retire(slot);
    mWindows[slot].reset();
}

void CaptioningModel::Retire(std::size_t inSlot) {
    if (CaptioningModelWindow* window = mWindows[inSlot].get()) {
        mSlotRevisions[inSlot] = std::max(mSlotRevisions[inSlot], window->mLatestRevision);
    }
    // A backspace in the window that leaves no longer marks anything.
    BackSpaceMark* const mark = mBackSpace.mMark;
    if (mark != nullptr && mark->mWindowID == static_cast<std::int32_t>(inSlot)) mark->mCell.reset();
}

std::uint64_t CaptioningModel::GetRevision() const {
    // A hidden window and an empty slot show the same: nothing (revision 0).
    // The eight window revisions mixed into one number: each with its slot,
    // on its own, so that the eight mixes run side by side rather than one
    // after the other (a host reads this after every decoded frame).
    std::uint64_t revision = 0;
    for (std::size_t slot = 0; slot < mWindows.size(); ++slot) {
        const CaptioningModelWindow* const window = mWindows[slot].get();
        // Nothing shown mixes in as 0, so a model that shows nothing has revision 0.
        std::uint64_t mixed = (window ? window->GetRevision() : 0) * 0x9E3779B97F4A7C15ull;
        mixed ^= mixed >> 29;
        revision ^= mixed * (2 * slot + 0xBF58476D1CE4E5B9ull);
    }
    return revision;
}

void CaptioningModel::GetWindows(std::vector<CaptioningModelWindowPtr>& outWindows) const {
    outWindows.assign(mWindows.begin(), mWindows.end());
}

std::size_t CaptioningModel::TakeDecodeNotes(std::vector<DecodeNote>& outNotes) {
    // Cleared first, or the swap would hand the caller's old notes to the model.
    outNotes.clear();
    outNotes.swap(mDecodeNotes);
    const std::size_t dropped = mDecodeNotesDropped;
    mDecodeNotesDropped = 0;
    return dropped;
}

CaptioningModelPtr CaptioningModel::Clone() const {
    // The copy takes every field, then each window is replaced by its clone and
    // the current window by the clone in the same slot.
    CaptioningModelPtr clone(new CaptioningModel(*this));
    for (std::size_t slot = 0; slot < clone->mWindows.size(); ++slot) {
        CaptioningModelWindowPtr& window = clone->mWindows[slot];
        if (!window) continue;
        window = window->Clone();
    }
    clone->mCurrentWindow.reset();
    if (mCurrentWindow) {
        const std::int32_t id = mCurrentWindow->GetWindowID();
        if (modelslots::IsInside(id, kWindowSlots)) clone->mCurrentWindow = clone->mWindows[static_cast<std::size_t>(id)];
    }
    return clone;
}

}  // namespace krocaptioning
