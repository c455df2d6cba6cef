// The model keeps its revision at hand between reads: every way a window's
// revision can move must give the number a fresh reading gives. A shallow
// copy of the model shares its windows and reads them afresh every time.
#include <krocaptioning/CaptioningModelEditor>

#include <gtest/gtest.h>

#include <functional>

namespace krocaptioning {
namespace {

std::uint64_t FreshRevision(const CaptioningModel& inModel) { return CaptioningModel(inModel).GetRevision(); }

struct Step {
    const char* mName;
    std::function<void(CaptioningModel&, CaptioningModelEditor&)> mEdit;
};

TEST(RevisionCacheTest, EveryEditGivesTheFreshNumber) {
    CaptioningModelPtr model(new CaptioningModel);
    CaptioningModelEditorPtr editor(new CaptioningModelEditor(model));
    CaptioningModelWindowPtr kept;  // a window that left the model, still held
    const Step steps[] = {
        {"define 0", [](CaptioningModel& m, CaptioningModelEditor&) { m.DefineWindow(0); }},
        {"show 0", [](CaptioningModel& m, CaptioningModelEditor&) { m.GetWindow(0)->SetVisible(true); }},
        {"current 0", [](CaptioningModel&, CaptioningModelEditor& e) { e.SetCurrentWindow(0); }},
        {"type", [](CaptioningModel&, CaptioningModelEditor& e) { e.SetCharacter(u'A'); e.SetCharacter(u'B'); }},
        {"backspace", [](CaptioningModel&, CaptioningModelEditor& e) { e.BackSpace(); }},
        {"type back", [](CaptioningModel&, CaptioningModelEditor& e) { e.SetCharacter(u'B'); }},
        {"fill colour through the handle",
         [](CaptioningModel& m, CaptioningModelEditor&) { m.GetWindow(0)->SetFillColor(CaptionColor(0x11)); }},
        {"define 5 hidden", [](CaptioningModel& m, CaptioningModelEditor&) { m.DefineWindow(5); }},
        {"edit hidden 5", [](CaptioningModel& m, CaptioningModelEditor&) { m.GetWindow(5)->SetWindowPriority(3); }},
        {"show 5", [](CaptioningModel& m, CaptioningModelEditor&) { m.GetWindow(5)->SetVisible(true); }},
        {"hide 0", [](CaptioningModel& m, CaptioningModelEditor&) { m.GetWindow(0)->SetVisible(false); }},
        {"show 0 again", [](CaptioningModel& m, CaptioningModelEditor&) { m.GetWindow(0)->SetVisible(true); }},
        {"clear window", [](CaptioningModel&, CaptioningModelEditor& e) { e.ClearWindow(0); }},
        {"pen", [](CaptioningModel&, CaptioningModelEditor& e) { e.SetPenXLocation(7); }},
        {"redefine 0", [](CaptioningModel& m, CaptioningModelEditor&) { m.DefineWindow(0); }},
        {"delete 5", [](CaptioningModel&, CaptioningModelEditor& e) { e.DeleteWindow(5); }},
        {"rows", [](CaptioningModel& m, CaptioningModelEditor&) {
             const CaptioningModelWindowPtr w = m.GetWindow(0);
             w->SetVisible(true);
             w->CreateRow(2);
             w->GetRow(2)->CreateCell(1);
             w->MoveRows(2, 1, 9);
         }},
    };
    for (const Step& step : steps) {
        (void)model->GetRevision();  // the model has read its revision before the edit
        step.mEdit(*model, *editor);
        EXPECT_EQ(model->GetRevision(), FreshRevision(*model)) << step.mName;
        EXPECT_EQ(model->GetRevision(), FreshRevision(*model)) << step.mName << ", read twice";
    }
    // A window that left the model no longer speaks for it, and one edited
    // after its model is gone touches nothing.
    model->DefineWindow(1);
    kept = model->GetWindow(1);
    model->DeleteWindow(1);
    const std::uint64_t before = model->GetRevision();
    kept->SetVisible(true);
    kept->SetFillColor(CaptionColor(0x22));
    EXPECT_EQ(model->GetRevision(), before);
    EXPECT_EQ(model->GetRevision(), FreshRevision(*model));
    model->DefineWindow(1);
    kept = model->GetWindow(1);
    editor.reset();
    model.reset();
    kept->SetVisible(true);
    kept->SetWindowPriority(6);
    EXPECT_NE(kept->GetRevision(), 0u);
}

TEST(RevisionCacheTest, ClonesAndCopiesKeepTheirOwnNumbers) {
    CaptioningModelPtr model(new CaptioningModel);
    model->DefineWindow(2);
    model->GetWindow(2)->SetVisible(true);
    const std::uint64_t original = model->GetRevision();
    const CaptioningModelPtr clone = model->Clone();
    EXPECT_EQ(clone->GetRevision(), original);
    clone->GetWindow(2)->SetFillColor(CaptionColor(0x05));
    EXPECT_NE(clone->GetRevision(), original);
    EXPECT_EQ(clone->GetRevision(), FreshRevision(*clone));
    EXPECT_EQ(model->GetRevision(), original) << "the clone's windows are its own";

    // A shallow copy shares the windows: an edit through it moves both.
    const CaptioningModelPtr copy(new CaptioningModel(*model));
    EXPECT_EQ(copy->GetRevision(), original);
    CaptioningModelEditor copyEditor(copy);
    copyEditor.SetCurrentWindow(2);
    copyEditor.SetCharacter(u'x');
    EXPECT_NE(model->GetRevision(), original);
    EXPECT_EQ(model->GetRevision(), copy->GetRevision());
    EXPECT_EQ(model->GetRevision(), FreshRevision(*model));
}

TEST(RevisionCacheTest, AssignedModelReadsItsNewWindows) {
    CaptioningModelPtr model(new CaptioningModel);
    model->DefineWindow(0);
    model->GetWindow(0)->SetVisible(true);
    const CaptioningModelWindowPtr lost = model->GetWindow(0);
    const std::uint64_t before = model->GetRevision();

    CaptioningModelPtr other(new CaptioningModel);
    other->DefineWindow(3);
    other->GetWindow(3)->SetVisible(true);
    // The assignment a host may still use (declared implicitly, deprecated).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-copy"
    *model = *other;
#pragma GCC diagnostic pop
    EXPECT_EQ(model->GetRevision(), other->GetRevision());
    EXPECT_EQ(model->GetRevision(), FreshRevision(*model));
    EXPECT_NE(model->GetRevision(), before);
    // The window it lost speaks for no model, also once the model is gone.
    lost->SetFillColor(CaptionColor(0x21));
    EXPECT_EQ(model->GetRevision(), FreshRevision(*model));
    model.reset();
    lost->SetWindowPriority(2);
    EXPECT_NE(lost->GetRevision(), 0u);
    // Edits through the shared window move both.
    const std::uint64_t shared = other->GetRevision();
    other->GetWindow(3)->SetWindowPriority(5);
    EXPECT_NE(other->GetRevision(), shared);
    EXPECT_EQ(other->GetRevision(), FreshRevision(*other));
}

}  // namespace
}  // namespace krocaptioning
