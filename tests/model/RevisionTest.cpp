// The model's revision follows what its visible windows show, edit by edit.
#include <krocaptioning/CaptioningModelEditor>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace krocaptioning;

// Edits by hand: a hidden window's edits count only when it is shown, writing
// what is already there counts nothing, a window shown again unchanged brings
// back its number, and clones keep the revision.
TEST(Revision, FollowsWhatVisibleWindowsShow) {
    CaptioningModelPtr model(new CaptioningModel);
    model->DefineWindow(2);
    const CaptioningModelWindowPtr window = model->GetWindow(2);
    CaptioningModelEditorPtr editor(new krocaptioning::CaptioningModelEditor(model));
    editor->SetCurrentWindow(2);
    const std::uint64_t empty = model->GetRevision();
    EXPECT_EQ(window->GetRevision(), 0u);

    editor->SetCharacter(u'A');
    window->SetFillColor(CaptionColor(0x12));
    EXPECT_EQ(model->GetRevision(), empty) << "hidden window";

    window->SetVisible(true);
    const std::uint64_t shown = model->GetRevision();
    EXPECT_NE(shown, empty);
    window->SetVisible(true);
    window->SetFillColor(CaptionColor(0x12));
    window->SetWindowPriority(window->GetWindowPriority());
    editor->SetPenXLocation(1);
    EXPECT_EQ(model->GetRevision(), shown) << "nothing changed";

    editor->SetPenXLocation(0);
    const std::uint64_t penHome = model->GetRevision();
    EXPECT_NE(penHome, shown) << "the pen moved";
    editor->SetCharacter(u'A');  // the same cell again; the pen moves on
    editor->SetPenXLocation(0);
    const std::uint64_t rewritten = model->GetRevision();
    EXPECT_NE(rewritten, penHome);

    window->SetVisible(false);
    EXPECT_EQ(model->GetRevision(), empty) << "nothing shown";
    window->SetVisible(true);
    EXPECT_EQ(model->GetRevision(), rewritten) << "shown again unchanged";
    window->SetVisible(false);
    editor->SetCharacter(u'B');
    window->SetVisible(true);
    std::uint64_t edited = model->GetRevision();
    for (const std::uint64_t earlier : {empty, shown, penHome, rewritten}) EXPECT_NE(edited, earlier);

    // A backspace and the same character written back (a 608 extended
    // character replacing its substitute) bring back the number; the next
    // change takes a number not used before.
    editor->SetCharacter(u'C');
    const std::uint64_t typed = model->GetRevision();
    editor->BackSpace();
    const std::uint64_t backSpaced = model->GetRevision();
    EXPECT_NE(backSpaced, typed);
    editor->SetCharacter(u'C');
    EXPECT_EQ(model->GetRevision(), typed);
    editor->BackSpace();
    editor->SetCharacter(u'D');
    const std::uint64_t replaced = model->GetRevision();
    for (const std::uint64_t earlier : {empty, shown, penHome, rewritten, edited, typed, backSpaced}) {
        EXPECT_NE(replaced, earlier);
    }
    edited = replaced;

    const krocore::Guid hash = model->CalculateHash({}, {});
    const CaptioningModelPtr clone = model->Clone();
    EXPECT_EQ(clone->GetRevision(), edited);
    EXPECT_EQ(clone->CalculateHash({}, {}), hash);

    window->ClearText();
    const std::uint64_t cleared = model->GetRevision();
    EXPECT_NE(cleared, edited);
    window->ClearText();
    EXPECT_EQ(model->GetRevision(), cleared) << "already clear";
    EXPECT_EQ(clone->GetRevision(), edited) << "the clone is a copy";

    model->DefineWindow(2);  // a new hidden window in the slot
    EXPECT_EQ(model->GetRevision(), empty);
    model->GetWindow(2)->SetVisible(true);
    for (const std::uint64_t earlier : {empty, shown, penHome, rewritten, edited, cleared}) {
        EXPECT_NE(model->GetRevision(), earlier) << "a new window takes up new numbers";
    }
    model->DeleteWindow(2);
    EXPECT_EQ(model->GetRevision(), empty);
}

}  // namespace
