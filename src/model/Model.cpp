#include <krocaptioning/CaptioningModel>

#include "model/ModelSlots.h"

namespace krocaptioning {

namespace {
constexpr const char* kBadWindow = "CaptioningModel: window id outside 0 to 7";
}

CaptioningModel::CaptioningModel() : mWindows(kWindowSlots) {}
CaptioningModel::CaptioningModel(const CaptioningModel& inOther) = default;
CaptioningModel::~CaptioningModel() = default;

void CaptioningModel::DefineWindow(std::int32_t inID) {
    const std::size_t slot = modelslots::Index(inID, kWindowSlots, kBadWindow);
    CaptioningModelWindowPtr window(new CaptioningModelWindow);
    window->SetWindowID(inID);
    Retire(mWindows[slot]);
    mWindows[slot] = window;
}

CaptioningModelWindowPtr CaptioningModel::GetWindow(std::int32_t inID) const {
    return mWindows[modelslots::Index(inID, kWindowSlots, kBadWindow)];
}

void CaptioningModel::DeleteWindow(std::int32_t inID) {
    CaptioningModelWindowPtr& window = mWindows[modelslots::Index(inID, kWindowSlots, kBadWindow)];
    Retire(window);
    window.reset();
}

void CaptioningModel::Retire(const CaptioningModelWindowPtr& inWindow) {
    // The window's count stays in the sum; a visible one leaving changes the view.
    if (!inWindow) return;
    mRetiredRevision += inWindow->GetRevision() + (inWindow->GetVisible() ? 1 : 0);
}

std::uint64_t CaptioningModel::GetRevision() const {
    std::uint64_t revision = mRetiredRevision;
    for (const auto& window : mWindows) {
        if (window) revision += window->GetRevision();
    }
    return revision;
}

void CaptioningModel::GetWindows(std::vector<CaptioningModelWindowPtr>& outWindows) const { outWindows = mWindows; }

std::size_t CaptioningModel::TakeDecodeNotes(std::vector<DecodeNote>& outNotes) {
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
    for (auto& window : clone->mWindows) {
        if (window) window = window->Clone();
    }
    clone->mCurrentWindow.reset();
    if (mCurrentWindow) {
        const std::int32_t id = mCurrentWindow->GetWindowID();
        if (modelslots::IsInside(id, kWindowSlots)) clone->mCurrentWindow = clone->mWindows[static_cast<std::size_t>(id)];
    }
    return clone;
}

}  // namespace krocaptioning
