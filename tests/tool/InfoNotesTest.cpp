// ccview info shows what the import had to do: one "note:" line per import
// note under the summary, and a "notes" array in its JSON; none for a clean file.
#include "CcviewRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace ccviewtest {
namespace {

// Returns the notes in printed order, so one comparison with a vector checks their number, order
// and wording. The vector is empty when no note is printed, as for a clean file.
std::vector<std::string> NoteLines(const std::string& inOut) {
    std::vector<std::string> notes;
    for (const std::string& line : Lines(inOut)) {
        // rfind from position 0 can match only at the start of the line, so a "note:" further
        // along does not count.
        if (line.rfind("note:", 0) == 0) notes.push_back(line);
    }
    return notes;
}

// One file to import and what info must say of it. mNoteLines and mJsonKinds list the same notes
// in the same order, once for each output form; both are empty for a clean import.
struct NotesCase {
    const char* mName;
    const char* mFileName;
    std::string mContent;
    const char* mKind;  // "SCC" or "MCC"
    std::vector<std::string> mNoteLines;
    std::vector<std::string> mJsonKinds;
};

TEST(CcviewInfoNotes, NotesFollowTheSummary) {
    const std::string scc = "Scenarist_SCC V1.0\n\n00:00:01;00 9420 9420 94ae\n00:00:01;01 942f 942f\n";
    const NotesCase cases[] = {
        {"clean", "clean.scc", "Scenarist_SCC V1.0\n\n00:00:01;00 9420 942f\n", "SCC", {}, {}},
        {"overlapping line", "overlap.scc", scc, "SCC",
         {"note:             SCC lines that began inside the words before them, placed after them: 1 "
          "(first at line 4, up to 2 frames)"},
         {"scc_lines_delayed"}},
        {"misnamed and an unknown line", "misnamed.txt",
         "Scenarist_SCC V1.0\nnot a caption line\n00:00:01;00 9420\n", "SCC",
         {"note:             lines of no known kind, ignored: 1 (first at line 2)",
          "note:             read as SCC by its Scenarist_SCC header, not by its name: 1 (first at line 1)"},
         {"lines_ignored", "read_as_scc_by_header"}},
    };
    TempDir directory;
    for (const NotesCase& c : cases) {
        SCOPED_TRACE(c.mName);
        const std::string path = directory.File(c.mFileName);
        WriteFile(path, c.mContent);
        const RunResult text = RunCcview({"info", path});
        ASSERT_EQ(text.mStatus, 0) << text.mErr;
        const std::vector<std::string> lines = Lines(text.mOut);
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("kind:             ") + c.mKind), lines.end());
        EXPECT_EQ(NoteLines(text.mOut), c.mNoteLines);
        // The notes come last, under the summary.
        ASSERT_GE(lines.size(), c.mNoteLines.size());
        // Stepping back from end() is valid only because of the size check before it. Comparing
        // the tail fixes the position: a summary line printed after the notes fails here.
        EXPECT_TRUE(std::equal(c.mNoteLines.begin(), c.mNoteLines.end(), lines.end() - c.mNoteLines.size()));

        const RunResult json = RunCcview({"info", path, "--format", "json"});
        ASSERT_EQ(json.mStatus, 0) << json.mErr;
        const nlohmann::json info = nlohmann::json::parse(json.mOut);
        // A clean file must still have the array: looping over a JSON null would leave kinds empty
        // as well.
        ASSERT_TRUE(info["notes"].is_array());
        std::vector<std::string> kinds;
        for (const nlohmann::json& note : info["notes"]) kinds.push_back(note["kind"]);
        EXPECT_EQ(kinds, c.mJsonKinds);
    }
}

TEST(CcviewInfoNotes, JsonNoteCarriesCountLineShiftAndReason) {
    TempDir directory;
    const std::string path = directory.File("overlap.scc");
    WriteFile(path, "Scenarist_SCC V1.0\n00:00:01;00 9420 9420 94ae 94ae\n00:00:01;00 942f\n00:00:01;02 942c\n");
    const RunResult run = RunCcview({"info", path, "--format", "json"});
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    // Copies the array out before the parsed temporary is destroyed. A missing key gives null,
    // whose size is 0, so the next check stops the test before notes[0] is read.
    const nlohmann::json notes = nlohmann::json::parse(run.mOut)["notes"];
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]["kind"], "scc_lines_delayed");
    EXPECT_EQ(notes[0]["count"], 2);
    EXPECT_EQ(notes[0]["first_line"], 3);
    EXPECT_EQ(notes[0]["largest_shift"], 4);
    EXPECT_EQ(notes[0]["reason"], "SCC lines that began inside the words before them, placed after them");
}

TEST(CcviewInfoNotes, CorpusFilesShowWhatTheirImportNeeded) {
    if (!SharedDirPresent()) GTEST_SKIP() << "no shared directory";
    struct Case {
        const char* mFile;
        std::vector<std::string> mNotes;
    };
    const Case cases[] = {
        {"corpus/pycaption/example.scc", {}},
        {"corpus/node-captions/test.scc",
         {"note:             SCC lines that began inside the words before them, placed after them: 3 "
          "(first at line 5, up to 72 frames)"}},
        {"corpus/FFmpeg/sub-mcc-remux.mcc",
         {"note:             ANC packets that are not caption data, not stored: 16 (first at line 46)"}},
        {"corpus/FFmpeg/sub-mcc-remux-eia608-bsf.mcc",
         {"note:             CDPs whose frame rate is not the file's (they disagree or name another rate), timed by "
          "the Time Code Rate: 32 (first at line 45)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mFile);
        const RunResult run = RunCcview({"info", SharedPath(c.mFile)});
        ASSERT_EQ(run.mStatus, 0) << run.mErr;
        EXPECT_EQ(NoteLines(run.mOut), c.mNotes);
    }
}

}  // namespace
}  // namespace ccviewtest
