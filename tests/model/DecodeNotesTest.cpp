// Decode notes: characters written where the pen cannot advance are noted
// (when notes are on) with the character each one overwrote.
#include <krocaptioning/CaptioningModelEditor>

#include "support/ModelDump.h"
#include "support/ModelEdits.h"

#include <gtest/gtest.h>

#include <string>

namespace krocaptioning {
namespace {

using namespace kro_test;

void Write(CaptioningModelEditor& ioEditor, const std::string& inText) {
    for (char c : inText) ioEditor.SetCharacter(static_cast<char16_t>(c));
}

// Joins the characters in the order of the notes, so comparing the result checks their order as
// well as their content.
std::u16string LostCharacters(const std::vector<DecodeNote>& inNotes) {
    std::u16string lost;
    for (const DecodeNote& note : inNotes) lost += note.mCharacter;
    return lost;
}

TEST(DecodeNotesTest, CharactersPastTheLastColumnAreNotedWithWhatTheyOverwrote) {
    EditedWindow edited(3);
    edited.mWindow->SetColumnCount(32);
    edited.mModel->SetDecodeNotesEnabled(true);
    edited.SetPen(28, 5);
    Write(edited.mEditor, "abcdefg");  // a b c d at columns 28-31; e, f, g each overwrite column 31
    std::vector<DecodeNote> notes;
    // The return value counts the notes dropped because the limit was reached, not those
    // delivered; here none were dropped.
    EXPECT_EQ(edited.mModel->TakeDecodeNotes(notes), 0u);
    ASSERT_EQ(notes.size(), 3u);
    // Column 31 first receives d. Then e replaces d, f replaces e and g replaces f, so d, e and f
    // are lost while g stays.
    EXPECT_EQ(LostCharacters(notes), u"def");
    for (const DecodeNote& note : notes) {
        EXPECT_EQ(note.mKind, DecodeNote::kDecodeNote_CharacterLost);
        EXPECT_EQ(note.mWindowID, 3);
        EXPECT_EQ(note.mRow, 5);
        EXPECT_EQ(note.mColumn, 31);
    }
    // Taken notes are gone.
    EXPECT_EQ(edited.mModel->TakeDecodeNotes(notes), 0u);
    // The vector still held three notes before the second call, so taking notes must replace its
    // content, not append to it.
    EXPECT_TRUE(notes.empty());
}

TEST(DecodeNotesTest, NothingIsNotedWithinTheRowOrAfterThePenIsPlaced) {
    struct Case {
        const char* mName;
        bool mEnabled;
        int mStartColumn;
        const char* mText;
        bool mPlaceAgain;  // put the pen back on the last column before the last character
    };
    const Case cases[] = {
        {"row filled exactly", true, 28, "abcd", false},
        {"pen placed on the last column again", true, 28, "abcd", true},
        {"notes off", false, 28, "abcdefg", false},
    };
    // Filling column 31 loses nothing by itself: from column 28, "abcd" ends exactly there. Only a
    // further character written without placing the pen counts as a loss.
    for (const Case& c : cases) {
        EditedWindow edited;
        edited.mWindow->SetColumnCount(32);
        edited.mModel->SetDecodeNotesEnabled(c.mEnabled);
        edited.SetPen(c.mStartColumn, 0);
        Write(edited.mEditor, c.mText);
        if (c.mPlaceAgain) {
            // The z does overwrite the d, but the pen was put there on purpose, so no note is due.
            edited.SetPen(31, 0);
            Write(edited.mEditor, "z");
        }
        std::vector<DecodeNote> notes;
        edited.mModel->TakeDecodeNotes(notes);
        EXPECT_TRUE(notes.empty()) << c.mName << ": " << notes.size();
    }
}

TEST(DecodeNotesTest, KeepsAtMostTheLimitAndCountsTheRest) {
    EditedWindow edited;
    edited.mWindow->SetColumnCount(32);
    edited.mModel->SetDecodeNotesEnabled(true);
    edited.SetPen(31, 0);
    const std::size_t extra = 5;
    // The first x lands in the empty last column and loses nothing, hence the 1 added. Each later
    // x overwrites one, which makes the limit plus 5 losses.
    Write(edited.mEditor, std::string(CaptioningModel::kMaxDecodeNotes + extra + 1, 'x'));
    std::vector<DecodeNote> notes;
    EXPECT_EQ(edited.mModel->TakeDecodeNotes(notes), extra);
    EXPECT_EQ(notes.size(), CaptioningModel::kMaxDecodeNotes);
    // Taking the notes also resets the count of dropped ones.
    EXPECT_EQ(edited.mModel->TakeDecodeNotes(notes), 0u);
}

TEST(DecodeNotesTest, NotesDoNotChangeTheHash) {
    EditedWindow plain;
    EditedWindow noted;
    noted.mModel->SetDecodeNotesEnabled(true);
    // Both windows receive the same text. From column 30, a and b fit and the four characters
    // after them each overwrite one, so noted really holds notes when the hashes are compared.
    for (EditedWindow* edited : {&plain, &noted}) {
        edited->mWindow->SetColumnCount(32);
        edited->SetPen(30, 0);
        Write(edited->mEditor, "abcdef");
    }
    const krocore::geom::RectT<long> rect{};
    const krocore::geom::PointT<float> point{};
    EXPECT_EQ(plain.mModel->CalculateHash(rect, point), noted.mModel->CalculateHash(rect, point));
}

}  // namespace
}  // namespace krocaptioning
