// FileData::mTimeDisplay: the timecode the import counted the file's caption
// lines in.
#include "support/Files.h"

#include <krocaptioning/CaptionImport>

#include <gtest/gtest.h>

namespace {

using namespace krocaptioning;
using namespace kromediatypes;
using kro_test::TemporaryDirectory;

// Checks that an import records in mTimeDisplay how the timecodes of the file's caption lines were
// counted. A table of small SCC and MCC texts is written to disk and imported, each with the
// display it must give. Two further tests tie the recorded display to the time of the first entry
// and make sure that it survives a copy of the FileData.
struct DisplayCase {
    const char* mName;
    const char* mFileName;
    const char* mText;
    TimeDisplay mExpected;
};

// In SCC files without a rate line the separator decides: a semicolon means drop-frame, a colon
// non-drop. A rate line before the captions overrules it, so 25 holds despite a semicolon and 60df
// stays drop-frame despite a colon. Of two rate lines with no caption after them, the later one
// counts.
const DisplayCase kCases[] = {
    {"scc_semicolon_drop_frame", "a.scc", "Scenarist_SCC V1.0\n\n00:00:01;00\t9420 9420\n", kTimeDisplay_30DropTimecode},
    {"scc_colon_non_drop", "a.scc", "Scenarist_SCC V1.0\n\n00:00:01:00\t9420 9420\n", kTimeDisplay_30Timecode},
    // The first caption line decides; a later line counted otherwise does not.
    {"scc_first_line_decides", "a.scc", "Scenarist_SCC V1.0\n\n00:00:01:00\t9420\n\n00:00:02;00\t9420\n",
     kTimeDisplay_30Timecode},
    {"scc_rate_line_before_captions", "a.scc", "Scenarist_SCC V1.0\nTime Code Rate=25\n00:00:01;00\t9420\n",
     kTimeDisplay_25Timecode},
    {"scc_rate_value_any_case", "a.scc", "Scenarist_SCC V1.0\nTime Code Rate=60df\n00:00:01:00\t9420\n",
     kTimeDisplay_60DropTimecode},
    // An unknown value keeps the display the import had: SCC counts 30 drop-frame.
    {"scc_unknown_rate_value", "a.scc", "Scenarist_SCC V1.0\nTime Code Rate=29\n00:00:01:00\t9420\n",
     kTimeDisplay_30DropTimecode},
    {"scc_without_caption_lines", "a.scc", "Scenarist_SCC V1.0\n", kTimeDisplay_30DropTimecode},
    {"mcc_rate_line", "a.mcc", "File Format=MacCaption_MCC V1.0\nTime Code Rate=30DF\n00:00:00;00\tT\n",
     kTimeDisplay_30DropTimecode},
    {"mcc_rate_50", "a.mcc", "File Format=MacCaption_MCC V1.0\nTime Code Rate=50\n00:00:00:00\tT\n",
     kTimeDisplay_50Timecode},
    // Without a rate line an MCC file counts 24 frames, whatever its separators say.
    {"mcc_without_rate_line", "a.mcc", "File Format=MacCaption_MCC V1.0\n00:00:00;00\tT\n", kTimeDisplay_24Timecode},
    {"mcc_last_rate_line_without_captions", "a.mcc",
     "File Format=MacCaption_MCC V1.0\nTime Code Rate=25\nTime Code Rate=60\n", kTimeDisplay_60Timecode},
};

TEST(FileTimeDisplay, IsTheTimecodeOfTheFirstCaptionLine) {
    TemporaryDirectory directory;
    for (const DisplayCase& row : kCases) {
        SCOPED_TRACE(row.mName);
        // A fresh FileData for each row keeps a display set by the row before from hiding one that
        // the import failed to set.
        FileData file;
        ASSERT_TRUE(ImportCaptionFile(directory.Write(row.mFileName, row.mText), file));
        EXPECT_EQ(file.mTimeDisplay, row.mExpected);
    }
}

TEST(FileTimeDisplay, AgreesWithTheTimeOfTheFirstEntry) {
    // 00:00:01:00 non-drop is frame 30; at 29.97 frames per second that is 1.001 s.
    TemporaryDirectory directory;
    FileData file;
    ASSERT_TRUE(ImportCaptionFile(directory.Write("a.scc", "Scenarist_SCC V1.0\n\n00:00:01:00\t9420\n"), file));
    // Calling front() on an empty vector is undefined, so the test has to stop here if nothing was
    // imported.
    ASSERT_FALSE(file.mEntries.empty());
    // The rate comes from the recorded display, so a wrong display shows up as a wrong time:
    // counted at 24 frames per second, the same timecode would give 27000000 ticks instead of
    // 27027000.
    const FrameRate rate = GetFrameRateForTimeDisplay(file.mTimeDisplay, kFrameRate_Zero);
    EXPECT_EQ(file.mEntries.front().mTime,
              TimecodeToTime(u"00:00:01:00", rate, file.mTimeDisplay, kTimecodeFlags_None));
    // This second comparison does without the timecode conversion: 30 frames of 900900 ticks are
    // 27027000.
    EXPECT_EQ(file.mEntries.front().mTime, TickTime::TicksToTime(30 * TickTime::FrameDuration(rate).GetTicks()));
}

TEST(FileTimeDisplay, IsCopiedWithTheFileData) {
    FileData file;
    // The display is set by hand, so the check depends on the copy constructor alone and not on an
    // import.
    file.mTimeDisplay = kTimeDisplay_50Timecode;
    const FileData copy(file);
    EXPECT_EQ(copy.mTimeDisplay, kTimeDisplay_50Timecode);
}

}  // namespace
