/*
 * Keeps the eight window slots of a caption model and gives one revision number for all that they
 * show. Defining and deleting a window both pass through Retire, which saves the slot's highest
 * revision and cuts the old window's link to the model; Own links the new one. Both also drop the
 * cached revision, so the next GetRevision mixes it afresh. Clone builds a copy with its own
 * windows.
 */
#include <krocaptioning/CaptioningModel>

#include "model/ModelSlots.h"

#include <algorithm>

namespace krocaptioning {

namespace {
constexpr const char* kBadWindow = "CaptioningModel: window id outside 0 to 7";
}

CaptioningModel::CaptioningModel() = default;
CaptioningModel::CaptioningModel(const CaptioningModel& inOther) = default;

CaptioningModel::~CaptioningModel() {
    // A window a host still holds must not tell a model that is gone.
    for (std::size_t slot = 0; slot < mWindows.size(); ++slot) Retire(slot);
}

void CaptioningModel::DefineWindow(std::int32_t inID) {
    const std::size_t slot = modelslots::Index(inID, kWindowSlots, kBadWindow);
    CaptioningModelWindowPtr window(new CaptioningModelWindow);
    window->SetWindowID(inID);
    // Retire must run before the slot's revision is read and before the slot is overwritten. If
    // the slot has 4 on record and the old window reached 9, the new window starts at 9.
    Retire(slot);
    window->mRevision = mSlotRevisions[slot];
    window->mLatestRevision = mSlotRevisions[slot];
    mWindows[slot] = window;
    Own(slot);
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
        // The latest revision is used, not the current one, since undoing a backspace sets the
        // current one back.
        mSlotRevisions[inSlot] = std::max(mSlotRevisions[inSlot], window->mLatestRevision);
        if (window->mOwner.mModel == this) window->mOwner.mModel = nullptr;
    }
    mRevisionCache.mKnown.store(false, std::memory_order_relaxed);
}

void CaptioningModel::Own(std::size_t inSlot) {
    mWindows[inSlot]->mOwner.mModel = this;
    mRevisionCache.mKnown.store(false, std::memory_order_relaxed);
}

std::uint64_t CaptioningModel::GetRevision() const {
    if (mRevisionCache.mKnown.load(std::memory_order_acquire)) {
        return mRevisionCache.mValue.load(std::memory_order_relaxed);
    }
    // A hidden window and an empty slot show the same: nothing (revision 0).
    // The eight window revisions mixed into one number.
    std::uint64_t revision = 0;
    // A window linked to another model cannot be relied on to clear this model's cache, so a
    // result that includes one is not stored.
    bool owned = true;
    for (const auto& window : mWindows) {
        // The multiplication makes the slot order count; eight zeros still give 0.
        revision = (revision ^ (window ? window->GetRevision() : 0)) * 0x9E3779B97F4A7C15ull;
        revision ^= revision >> 29;
        if (window && window->mOwner.mModel != this) owned = false;
    }
    if (owned) {
        mRevisionCache.mValue.store(revision, std::memory_order_relaxed);
        // Stored after the value with release order, so a reader that sees the flag also sees the
        // value.
        mRevisionCache.mKnown.store(true, std::memory_order_release);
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
        clone->Own(slot);
    }
    // The copied pointer still refers to a window of the original.
    clone->mCurrentWindow.reset();
    if (mCurrentWindow) {
        const std::int32_t id = mCurrentWindow->GetWindowID();
        if (modelslots::IsInside(id, kWindowSlots)) clone->mCurrentWindow = clone->mWindows[static_cast<std::size_t>(id)];
    }
    return clone;
}

}  // namespace krocaptioning
