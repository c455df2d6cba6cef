/*
 * Checks two results computed over a whole caption model: the order of its windows for rendering,
 * and a hash of its content. Most hash tests start from a small model, change one thing and
 * compare the hash with an earlier one. Others pin the steps themselves, either by feeding the
 * expected bytes to MixHashGuid by hand or by reading the byte counts from its trace lines. Trace
 * level and sink are set outside the model, so the fixture puts them in place before each test and
 * resets them afterwards.
 */
#include <krocaptioning/CaptioningModelEditor>

#include "support/ModelDump.h"
#include "support/ModelEdits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace krocaptioning {
namespace {

using krocore::Guid;
using krocore::geom::PointT;
using krocore::geom::RectT;
using namespace kro_test;

// The hash tests share this rectangle and point, so a difference between two hashes comes from the
// model unless a test varies these on purpose.
const RectT<long> kRect{0, 0, 1920, 1080};
const PointT<float> kPoint{1.5f, -2.0f};

TEST(RenderOrderTest, HighPriorityNumbersFirstAndEqualOnesByIdDescending) {
    CaptioningModelPtr model(new CaptioningModel);
    // The old entry must disappear: the call replaces the vector's content, and a model without
    // windows leaves it empty.
    std::vector<std::int32_t> order{42};
    model->GetWindowRenderOrder(order);
    EXPECT_TRUE(order.empty());

    // Window 5 has priority 7 and comes first, then window 1 with 3. Windows 2 and 0 tie at 0, and
    // the higher ID goes first, which gives 5, 1, 2, 0.
    const std::pair<int, int> windows[] = {{0, 0}, {1, 3}, {2, 0}, {5, 7}};  // {id, priority}
    for (const auto& [id, priority] : windows) {
        model->DefineWindow(id);
        model->GetWindow(id)->SetWindowPriority(priority);
    }
    model->GetWindow(5)->SetVisible(false);  // listed all the same
    model->GetWindow(1)->SetVisible(true);
    order = {9, 9, 9};
    model->GetWindowRenderOrder(order);
    EXPECT_EQ(order, (std::vector<std::int32_t>{5, 1, 2, 0}));

    // Two more ties, defined out of ID order: 4 joins 1 at priority 3 and goes before it, and 7
    // joins 2 and 0 at the default priority and goes before both.
    model->DefineWindow(7);  // priority 0
    model->DefineWindow(4);
    model->GetWindow(4)->SetWindowPriority(3);
    model->GetWindowRenderOrder(order);
    EXPECT_EQ(order, (std::vector<std::int32_t>{5, 4, 1, 7, 2, 0}));
}

// A model with one window holding "Hi" on row 5, pen at (2, 5).
CaptioningModelPtr MakeHashModel() {
    EditedWindow edited(1);
    // The pen is placed before typing. The two characters take columns 0 and 1 and carry it along
    // to column 2.
    edited.SetPen(0, 5);
    edited.mEditor.SetCharacter(u'H');
    edited.mEditor.SetCharacter(u'i');
    // A new window is hidden, so it is shown here to make hiding it a real change in the table
    // below.
    edited.mWindow->SetVisible(true);
    return edited.mModel;
}

Guid HashOf(const CaptioningModelPtr& inModel) { return inModel->CalculateHash(kRect, kPoint); }

// Hashing twice gives the same result, so the calculation leaves no trace in the model. Equal
// hashes for a separately built model and a clone show that object identity plays no part.
TEST(ModelHashTest, EqualContentHashesAlike) {
    const auto model = MakeHashModel();
    EXPECT_EQ(HashOf(model), HashOf(model));
    EXPECT_EQ(HashOf(model), HashOf(MakeHashModel()));
    EXPECT_EQ(HashOf(model), HashOf(model->Clone()));
    EXPECT_NE(HashOf(model), HashOf(CaptioningModelPtr(new CaptioningModel)));
}

// mChange gets the model and an editor on it and alters one thing; mChangesHash tells whether the
// hash must then differ.
struct HashChange {
    const char* mName;
    std::function<void(CaptioningModel&, CaptioningModelEditor&)> mChange;
    bool mChangesHash;
};

// Changes must differ from the starting value to prove anything: the anchor case keeps the default
// 50, 50 and flips just the relative flag. The last seven cases name state the hash leaves out, so
// models that differ in these alone hash alike. Rolling moves the text from row 5 to row 4 without
// moving the pen, and slot numbers are not hashed.
TEST(ModelHashTest, SensitiveToDrawnContentOnly) {
    const HashChange changes[] = {
        {"character", [](CaptioningModel& m, CaptioningModelEditor&) {
             m.GetWindow(1)->GetRow(5)->GetCell(0)->SetCharacter(u'h', TextAttributes()); }, true},
        {"cell attribute", [](CaptioningModel& m, CaptioningModelEditor&) {
             TextAttributes italic;
             italic.SetItalic(true);
             m.GetWindow(1)->GetRow(5)->GetCell(1)->SetCharacter(u'i', italic); }, true},
        {"current attribute", [](CaptioningModel&, CaptioningModelEditor& e) {
             e.GetTextAttributes().SetTextTag(TextAttributes::kTextTag_Expletive); }, true},
        {"pen position", [](CaptioningModel&, CaptioningModelEditor& e) { e.SetPenXLocation(7); }, true},
        {"row count", [](CaptioningModel& m, CaptioningModelEditor&) { m.GetWindow(1)->SetRowCount(4); }, true},
        {"visibility", [](CaptioningModel& m, CaptioningModelEditor&) { m.GetWindow(1)->SetVisible(false); }, true},
        {"priority", [](CaptioningModel& m, CaptioningModelEditor&) { m.GetWindow(1)->SetWindowPriority(2); }, true},
        {"anchor", [](CaptioningModel& m, CaptioningModelEditor&) { m.GetWindow(1)->SetAnchorPosition(50, 50, false); }, true},
        {"fill colour", [](CaptioningModel& m, CaptioningModelEditor&) { m.GetWindow(1)->SetFillColor(0xC0); }, true},
        {"border colour", [](CaptioningModel& m, CaptioningModelEditor&) { m.GetWindow(1)->SetBorderColor(0x00); }, true},
        {"painting style", [](CaptioningModel& m, CaptioningModelEditor&) {
             m.GetWindow(1)->SetPaintingStyle(kPaintingStyle_PopOn); }, true},
        {"scroll direction", [](CaptioningModel& m, CaptioningModelEditor&) {
             m.GetWindow(1)->SetScrollDirection(kScrollDirection_TopToBottom); }, true},
        {"second window", [](CaptioningModel& m, CaptioningModelEditor&) { m.DefineWindow(0); }, true},
        {"time offset", [](CaptioningModel& m, CaptioningModelEditor&) {
             m.SetTimeOffset(kromediatypes::TickTime::TicksToTime(1)); }, true},
        {"row without cells", [](CaptioningModel& m, CaptioningModelEditor&) { m.GetWindow(1)->CreateRow(9); }, false},
        {"painting-style-valid flag", [](CaptioningModel&, CaptioningModelEditor& e) { e.SetPaintingStyleValid(false); }, false},
        {"visibility cache", [](CaptioningModel&, CaptioningModelEditor& e) { e.SetCachedWindowVisible(1, true); }, false},
        {"current window", [](CaptioningModel&, CaptioningModelEditor& e) { e.SetCurrentWindow(0); }, false},
        {"wide aspect ratio", [](CaptioningModel& m, CaptioningModelEditor&) { m.SetWideAspectRatio(true); }, false},
        {"last 608 pair", [](CaptioningModel&, CaptioningModelEditor& e) { e.SetLast608Pair(0x142C); }, false},
        {"row moves up one slot", [](CaptioningModel& m, CaptioningModelEditor&) { m.GetWindow(1)->RollUpRows(15); }, false},
    };
    const Guid before = HashOf(MakeHashModel());
    for (const HashChange& c : changes) {
        const auto model = MakeHashModel();
        CaptioningModelEditor editor(model);
        c.mChange(*model, editor);
        // Comparing the inequality with the flag checks both directions at once: a change that
        // must show and one that must not.
        EXPECT_EQ(HashOf(model) != before, c.mChangesHash) << c.mName;
    }
}

// Each call alters a single coordinate, so one left out of the hash would make its own line fail.
TEST(ModelHashTest, SensitiveToEveryRectangleAndPointCoordinate) {
    const auto model = MakeHashModel();
    const Guid base = HashOf(model);
    EXPECT_NE(model->CalculateHash({1, 0, 1920, 1080}, kPoint), base);
    EXPECT_NE(model->CalculateHash({0, 1, 1920, 1080}, kPoint), base);
    EXPECT_NE(model->CalculateHash({0, 0, 1921, 1080}, kPoint), base);
    EXPECT_NE(model->CalculateHash({0, 0, 1920, 1079}, kPoint), base);
    EXPECT_NE(model->CalculateHash(kRect, {1.5f, -2.5f}), base);
    EXPECT_NE(model->CalculateHash(kRect, {1.0f, -2.0f}), base);
}

// Cells are hashed in row and column order without their slots or any mark for a new row. "AB" in
// row 3 therefore equals "A" in row 7 followed by "B" in row 8, column 30. The texts are put in
// without moving the pens, because the pen position is hashed and would make the windows differ.
TEST(ModelHashTest, CellsHashBySequenceNotBySlot) {
    EditedWindow a;
    EditedWindow b;
    PutText(a.mWindow, 3, "AB");
    PutText(b.mWindow, 7, "A");
    b.mWindow->CreateRow(8);
    b.mWindow->GetRow(8)->CreateCell(30);
    b.mWindow->GetRow(8)->GetCell(30)->SetCharacter(u'B', TextAttributes());
    EXPECT_EQ(a.mModel->CalculateHash(kRect, kPoint), b.mModel->CalculateHash(kRect, kPoint));
}

// Pins the byte layout: a window-less model hashes like the literal steps.
TEST(ModelHashTest, WindowlessModelMixesTheDocumentedBytes) {
    CaptioningModelPtr model(new CaptioningModel);
    // Each byte of this tick count is different, so a wrong byte order would show; the lowest
    // byte, 0x08, is mixed first.
    model->SetTimeOffset(kromediatypes::TickTime::TicksToTime(0x0102030405060708));
    // The values show the form of a coordinate: four bytes, low byte first, whatever the width of
    // long. -1 becomes four 0xFF bytes and 0x10000 becomes 00 00 01 00.
    const RectT<long> rect{-1, 2, 0x10000, 4};
    const PointT<float> point{1.0f, -2.0f};

    krocore::MixHashGuid expected("CaptioningModel");
    // The point is mixed before the rectangle, the reverse of the argument order.
    const std::uint8_t pointBytes[] = {0x00, 0x00, 0x80, 0x3F,   // 1.0f
                                       0x00, 0x00, 0x00, 0xC0};  // -2.0f
    expected.Mix(pointBytes, sizeof pointBytes);
    const std::uint8_t rectBytes[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00,
                                      0x00, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00};
    expected.Mix(rectBytes, sizeof rectBytes);
    // These are 25 bytes: three colours of one byte, five values of four bytes and two flags of
    // one byte. Changing the width or order of a field changes the hash of every model.
    const std::uint8_t attributeBytes[] = {
        0x3F, 0x00, 0xC0,        // foreground, background, edge colour
        0x01, 0x00, 0x00, 0x00,  // size standard
        0x01, 0x00, 0x00, 0x00,  // offset normal
        0x00, 0x00, 0x00, 0x00,  // tag
        0x00, 0x00, 0x00, 0x00,  // font style
        0x00, 0x00, 0x00, 0x00,  // edge
        0x00, 0x00,              // underlined, italic
    };
    expected.Mix(attributeBytes, sizeof attributeBytes);
    // The time offset is the last step. With no windows it directly follows the attributes.
    const std::uint8_t offsetBytes[] = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
    expected.Mix(offsetBytes, sizeof offsetBytes);

    EXPECT_EQ(model->CalculateHash(rect, point), expected.Finish());
}

class HashTraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures this fixture, so it must be removed before the fixture is destroyed.
        krocore::debug::SetTraceSink([this](const std::string& inLine) { mLines.push_back(inLine); });
        krocore::debug::SetTraceLevel("MixHashGuid", 6);
    }
    // GoogleTest runs this even after a failed ASSERT in the test body, so no later trace line can
    // reach the destroyed mLines.
    void TearDown() override {
        krocore::debug::SetTraceLevel("MixHashGuid", 0);
        krocore::debug::SetTraceSink(nullptr);
    }
    std::vector<std::string> mLines;
};

TEST_F(HashTraceTest, OneCellModelWritesTheStepSequence) {
    EditedWindow edited;
    edited.mEditor.SetCharacter(u'X');
    // Drops anything traced during setup, so the first line kept is the start of this calculation.
    mLines.clear();
    edited.mModel->CalculateHash(kRect, kPoint);

    ASSERT_GE(mLines.size(), 2u);
    const std::string prefix = "<" + std::to_string(krocore::threads::GetCurrentThreadID()) + "> <MixHashGuid> <6> ";
    for (const std::string& line : mLines) {
        // Searching backwards from position 0 can match just at the start of the line, so this
        // tests for a leading prefix.
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
        // Without this stop, size() - 2 would wrap around for a shorter line and substr would
        // throw.
        ASSERT_GE(line.size(), 2u);
        EXPECT_EQ(line.substr(line.size() - 2), "\r\n") << line;
    }
    EXPECT_EQ(mLines.front(), prefix + "Start Level 'CaptioningModel'\r\n");
    EXPECT_EQ(mLines.back(), prefix + "End level\r\n");

    const std::regex added("Added ([0-9]+) bytes, now: [0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\r\n");
    std::vector<int> counts;
    // The start and end lines are skipped. Writing i + 1 < size() avoids subtracting from an
    // unsigned size.
    for (std::size_t i = 1; i + 1 < mLines.size(); ++i) {
        std::smatch match;
        // The prefix check above does not stop the test, so a line may be shorter than the prefix;
        // std::min keeps substr from throwing.
        const std::string message = mLines[i].substr(std::min(prefix.size(), mLines[i].size()));
        ASSERT_TRUE(std::regex_match(message, match, added)) << mLines[i];
        counts.push_back(std::stoi(match[1]));
    }
    // The first four counts are the 15 letters of the name, the point, the rectangle and the
    // current attributes, and the closing 8 is the time offset. The 17 counts between come from
    // the one window and its cell. A step added, split or merged changes this list.
    const std::vector<int> expected = {15, 8, 16, 25, 4, 4, 4, 4, 4, 1, 1, 25, 2, 16, 1, 1, 4, 4, 4, 4, 4, 8};
    EXPECT_EQ(counts, expected);
}

TEST_F(HashTraceTest, NothingIsWrittenWhenTheCategoryIsOff) {
    // One level below the 6 set by SetUp silences the steps. The sink is still in place, so an
    // empty list is due to the level.
    krocore::debug::SetTraceLevel("MixHashGuid", 5);
    MakeHashModel()->CalculateHash(kRect, kPoint);
    EXPECT_TRUE(mLines.empty());
}

}  // namespace
}  // namespace krocaptioning
