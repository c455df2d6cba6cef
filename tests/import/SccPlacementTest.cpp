// SCC words never share a frame: a line that starts inside the words before
// it follows them, a line far back starts anew and skips frames already taken.
// Each case is an SCC file written at run time and imported whole.
#include "support/ImportValues.h"
#include "support/Files.h"

#include <krocaptioning/CaptionImport>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace krocaptioning {
namespace {

using kro_test::NoteValues;
using kro_test::TemporaryDirectory;
using kro_test::ValuesOf;

constexpr std::int64_t kTicksPerFrame2997 = 900900;  // 1001/30000 s
constexpr std::int64_t kTicksPerFrame25 = 1080000;   // 1/25 s
// 01:00:00;00 in drop-frame timecode.
constexpr std::int64_t kOneHourDropFrame = 107892;

struct Word {
    std::int64_t mFrame;
    const char16_t* mText;
};

struct PlacementCase {
    const char* mName;
    std::int64_t mFrameTicks;
    // The file after its header line "Scenarist_SCC V1.0" and one blank line,
    // so that the first of these is line 3.
    std::vector<std::string> mLines;
    std::vector<Word> mWords;
    std::vector<NoteValues> mNotes;
};

const PlacementCase kCases[] = {
    {"lines in order keep their frames",
     kTicksPerFrame2997,
     {"00:00:01;00 9420 942c", "00:00:01;02 9425", "00:00:02;00 942f"},
     {{30, u"9420"}, {31, u"942c"}, {32, u"9425"}, {60, u"942f"}},
     {}},
    {"a line inside the previous one follows it",
     kTicksPerFrame2997,
     {"00:00:01;00 9420 9420 94ae 94ae", "00:00:01;02 942f 942f"},
     {{30, u"9420"}, {31, u"9420"}, {32, u"94ae"}, {33, u"94ae"}, {34, u"942f"}, {35, u"942f"}},
     {{ImportNote::kKind_SCCLinesDelayed, 1, 4, 2}}},
    {"a line a little before the previous one follows it",
     kTicksPerFrame2997,
     {"00:00:01;00 9420 942c", "00:00:00;20 9425 9426", "00:00:00;10 9427"},
     {{30, u"9420"}, {31, u"942c"}, {32, u"9425"}, {33, u"9426"}, {34, u"9427"}},
     {{ImportNote::kKind_SCCLinesDelayed, 2, 4, 24}}},
    {"a line an hour back starts anew at its own time",
     kTicksPerFrame2997,
     {"01:00:00;00 9420 942c", "00:00:01;00 9425 9426", "00:00:01;02 9427"},
     {{kOneHourDropFrame, u"9420"},
      {kOneHourDropFrame + 1, u"942c"},
      {30, u"9425"},
      {31, u"9426"},
      {32, u"9427"}},
     {{ImportNote::kKind_SCCLinesBackwards, 1, 4, 0}}},
    {"words of a new stretch skip frames already taken",
     kTicksPerFrame2997,
     {"00:00:20;00 9420 9421 9422", "00:01:00;02 9425", "00:00:19;29 9426 9427 9428 9429"},
     {{600, u"9420"}, {601, u"9421"}, {602, u"9422"}, {1800, u"9425"},
      {599, u"9426"}, {603, u"9427"}, {604, u"9428"}, {605, u"9429"}},
     {{ImportNote::kKind_SCCLinesBackwards, 1, 5, 0}, {ImportNote::kKind_SCCWordsMoved, 3, 5, 3}}},
    {"a word meeting an earlier stretch moves on and the next line follows it",
     kTicksPerFrame2997,
     {"00:00:20;00 9420", "00:00:00;00 9421 9422", "00:00:19;29 9423 9424", "00:00:19;28 9425"},
     {{600, u"9420"}, {0, u"9421"}, {1, u"9422"}, {599, u"9423"}, {601, u"9424"}, {602, u"9425"}},
     {{ImportNote::kKind_SCCLinesDelayed, 1, 6, 4},
      {ImportNote::kKind_SCCLinesBackwards, 1, 4, 0},
      {ImportNote::kKind_SCCWordsMoved, 1, 5, 1}}},
    {"empty words take their frames too",
     kTicksPerFrame2997,
     {"00:00:01;00 9420  942c", "00:00:01;01 9425"},
     {{30, u"9420"}, {32, u"942c"}, {33, u"9425"}},  // the empty word makes no entry
     {{ImportNote::kKind_SCCLinesDelayed, 1, 4, 2}}},
    // At 25 frames per second 10 seconds are 250 frames: a line that far back
    // starts anew, one frame less follows.
    {"exactly 10 seconds back starts anew",
     kTicksPerFrame25,
     {"Time Code Rate=25", "00:00:10:00 9420", "00:00:00:01 9421"},
     {{250, u"9420"}, {1, u"9421"}},
     {{ImportNote::kKind_SCCLinesBackwards, 1, 5, 0}}},
    {"just under 10 seconds back follows",
     kTicksPerFrame25,
     {"Time Code Rate=25", "00:00:10:00 9420", "00:00:00:02 9421"},
     {{250, u"9420"}, {251, u"9421"}},
     {{ImportNote::kKind_SCCLinesDelayed, 1, 5, 249}}},
};

// Frames of two rates meet after a "Time Code Rate" line: times are compared.
// The 25 fps line starts after the last 29.97 word (28828800 ticks) but
// inside that word's frame (up to 29729700): it keeps its own time. The line
// after it starts at the time of the word before it, so it follows.
const PlacementCase kTwoRateCases[] = {
    {"a line of another rate after the last word keeps its time",
     1,
     {"00:00:01;00 9420 9420 94ae", "Time Code Rate=25", "00:00:01:02 942f 942f", "00:00:01:03 9425"},
     {{30 * kTicksPerFrame2997, u"9420"},
      {31 * kTicksPerFrame2997, u"9420"},
      {32 * kTicksPerFrame2997, u"94ae"},
      {27 * kTicksPerFrame25, u"942f"},
      {28 * kTicksPerFrame25, u"942f"},
      {29 * kTicksPerFrame25, u"9425"}},
     {{ImportNote::kKind_SCCLinesDelayed, 1, 6, 1}}},
};

class SCCPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(SCCPlacement, WordsTakeFramesOfTheirOwn) {
    const PlacementCase& c = GetParam();
    std::string text = "Scenarist_SCC V1.0\r\n\r\n";
    for (const std::string& line : c.mLines) text += line + "\r\n";
    TemporaryDirectory directory;
    FileData data;
    ASSERT_TRUE(ImportCaptionFile(directory.Write("case.scc", text), data));
    ASSERT_EQ(data.mEntries.size(), c.mWords.size());
    for (std::size_t i = 0; i < c.mWords.size(); ++i) {
        EXPECT_EQ(data.mEntries[i].mTime.GetTicks(), c.mWords[i].mFrame * c.mFrameTicks) << "word " << i;
        EXPECT_TRUE(data.mEntries[i].mText == c.mWords[i].mText) << "word " << i;
    }
    EXPECT_EQ(ValuesOf(data.mNotes), c.mNotes);

    // No two words share a frame, so the conversion stores every one.
    Data track;
    std::vector<ImportNote> notes;
    ConvertFileDataToCaptionData(data, track, kromediatypes::kTime_Zero, notes);
    EXPECT_EQ(track.GetChunkCount(), c.mWords.size());
    EXPECT_TRUE(notes.empty());
}

std::string CaseName(const ::testing::TestParamInfo<PlacementCase>& inInfo) {
    std::string name = inInfo.param.mName;
    for (char& character : name) {
        if (!std::isalnum(static_cast<unsigned char>(character))) character = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(TwoRates, SCCPlacement, ::testing::ValuesIn(kTwoRateCases),
                         CaseName);

INSTANTIATE_TEST_SUITE_P(Cases, SCCPlacement, ::testing::ValuesIn(kCases),
                         CaseName);

}  // namespace
}  // namespace krocaptioning
