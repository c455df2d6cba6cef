/*
 * Builds the starting model for 608 decoding from one table, which gives each window its
 * visibility now and the cached visibility that later mode codes restore.
 */
#include <krocaptioning/Caption608>
#include <krocaptioning/CaptioningModelEditor>

namespace krocaptioning {
namespace {

struct Window608Row {
    std::int32_t mID;
    bool mVisible;
    bool mCachedVisible;  // the displayed memory of a channel has true here
};

// Exactly one memory per channel starts cached as displayed: end of caption flips both flags, so
// equal ones would show both memories or neither.
constexpr Window608Row k608Windows[] = {
    {k608Window_Channel1MemoryA, true, true},
    {k608Window_Channel1MemoryB, false, false},
    {k608Window_Channel2MemoryA, false, true},
    {k608Window_Channel2MemoryB, false, false},
    {k608Window_Channel1Text, false, true},
    {k608Window_Channel2Text, false, true},
};

}  // namespace

CaptioningModelPtr Create608Model() {
    CaptioningModelPtr model(new CaptioningModel());
    for (const Window608Row& row : k608Windows) {
        model->DefineWindow(row.mID);
        const CaptioningModelWindowPtr window = model->GetWindow(row.mID);
        window->SetVisible(row.mVisible);
        window->SetAnchorID(CaptioningModelWindow::kAnchorID_MiddleCenter);
        window->SetFillColor(CaptionColor(0xC0));  // transparent black
        window->SetColumnCount(32);
    }
    CaptioningModelEditor editor(model);
    // Channel 2's memory A is hidden but cached true, so a pop-on code shows A and loads B.
    for (const Window608Row& row : k608Windows) {
        editor.SetCachedWindowVisible(row.mID, row.mCachedVisible);
    }
    return model;
}

}  // namespace krocaptioning
