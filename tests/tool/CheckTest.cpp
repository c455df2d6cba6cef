// ccview check: one finding of each kind on small files made here, nothing on
// clean files, and the exit statuses.
#include "CcviewRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace ccviewtest {
namespace {

// Text as 608 character pairs with odd parity, as SCC words ("c1c2 ..."),
// padded with a null byte (80) when the count is odd.
std::string Pairs(const std::string& inText) {
    const auto parity = [](unsigned char inByte) {
        int bits = 0;
        for (unsigned char b = inByte; b != 0; b >>= 1) bits += b & 1;
        return static_cast<unsigned char>(bits % 2 == 1 ? inByte : inByte | 0x80);
    };
    std::ostringstream words;
    for (std::size_t i = 0; i < inText.size(); i += 2) {
        const unsigned char first = parity(static_cast<unsigned char>(inText[i]));
        const unsigned char second = i + 1 < inText.size() ? parity(static_cast<unsigned char>(inText[i + 1])) : 0x80;
        char word[8];
        std::snprintf(word, sizeof word, "%s%02x%02x", i == 0 ? "" : " ", first, second);
        words << word;
    }
    return words.str();
}

// Pop-on control codes of channel 1, each sent twice as encoders do.
const std::string kLoad = "9420 9420";    // resume caption loading
const std::string kShow = "942f 942f";    // end of caption: swap memories
const std::string kErase = "942c 942c";   // erase displayed memory
const char* const kRowPacs[] = {"9140", "91e0", "9240", "92e0", "1540"};  // rows 1-5, column 0
const std::string kRow15 = "94e0 94e0";   // row 15, column 0

std::string Scc(const std::vector<std::string>& inLines) {
    std::string file = "Scenarist_SCC V1.0\n";
    for (const std::string& line : inLines) file += "\n" + line + "\n";
    return file;
}

struct CheckCase {
    const char* mName;
    std::string mFile;
    std::vector<std::string> mArguments;  // after FILE
    int mStatus;
    std::string mOut;
};

TEST(CcviewCheck, OneFindingOfEachKind) {
    TempDir dir;
    const std::string clean = Scc({"00:00:01;00\t" + kLoad + " " + kRow15 + " " + Pairs("Hello there") + " " + kShow,
                                   "00:00:05;00\t" + kErase});
    std::string fiveRows = "00:00:01;00\t" + kLoad;
    for (int row = 0; row < 5; ++row) {
        fiveRows += std::string(" ") + kRowPacs[row] + " " + kRowPacs[row] + " " + Pairs(std::string(1, 'A' + row));
    }
    fiveRows += " " + kShow;
    std::string fourRowsAndASpace = "00:00:01;00\t" + kLoad;
    for (int row = 0; row < 5; ++row) {
        fourRowsAndASpace += std::string(" ") + kRowPacs[row] + " " + kRowPacs[row] + " " +
                             (row < 4 ? Pairs(std::string(1, 'A' + row)) : std::string("2080"));
    }
    fourRowsAndASpace += " " + kShow;
    const CheckCase cases[] = {
        {"clean pop-on caption", clean, {}, 0, "F: no findings\n"},
        // 36 characters from column 0: the pen stops at column 32, and "5678"
        // are written over in turn by the characters after them. The first
        // loss is in frame 50 (pair 17 of the line, from frame 30).
        {"characters past column 32",
         Scc({"00:00:01;00\t" + kLoad + " " + kRow15 + " " + Pairs("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") + " " + kShow,
              "00:00:05;00\t" + kErase}),
         {},
         1,
         "00:00:01;20  CC1  lost-characters  row 15: 4 character(s) written past column 32 overwrote the last "
         "column; lost \"5678\"\nF: 1 finding (lost-characters 1)\n"},
        {"five rows", Scc({fiveRows, "00:00:05;00\t" + kErase}), {}, 1,
         "00:00:01;17  CC1  too-many-rows  5 caption rows on screen (at most 4): \"A / B / C / D / E\"\n"
         "F: 1 finding (too-many-rows 1)\n"},
        // Shown at frame 35 (the first EOC), erased 16 frames later.
        {"half a second",
         Scc({"00:00:01;00\t" + kLoad + " " + kRow15 + " " + Pairs("Hi") + " " + kShow, "00:00:01;21\t" + kErase}),
         {},
         1,
         "00:00:01;05  CC1  too-short  pop-on caption shown for 0.53 s (less than 1.00 s): \"Hi\"\n"
         "F: 1 finding (too-short 1)\n"},
        // 30 characters for 45 frames (1.50 s): 20 a second, within the
        // default limit but over a limit of 15.
        // "AB" sent without parity (41 42: both even), then a code of the
        // control range that means nothing (10 31).
        {"parity error", Scc({"00:00:01;00\t" + kLoad + " " + kRow15 + " 4142 " + kShow, "00:00:05;00\t" + kErase}),
         {}, 1,
         "00:00:01;04  CC1  parity-errors  1 608 byte pair(s) with a parity error, from here on (4142)\n"
         "F: 1 finding (parity-errors 1)\n"},
        {"unknown code",
         Scc({"00:00:01;00\t" + kLoad + " " + kRow15 + " " + Pairs("AB") + " 1031 " + kShow,
              "00:00:05;00\t" + kErase}),
         {}, 1,
         "00:00:01;05  CC1  unknown-codes  1 608 control code(s) the decoder does not know, from here on (1031)\n"
         "F: 1 finding (unknown-codes 1)\n"},
        {"no captions on the stream asked for", clean, {"--stream", "CC3"}, 1,
         "-  CC3  no-captions  the stream carries no captions\nF: 1 finding (no-captions 1)\n"},
        // "Lost" is loaded from frame 34 and erased unseen (ENM) at 2 s;
        // "Left" is loaded from 3 s and never swapped on screen.
        {"captions loaded and never shown",
         Scc({"00:00:01;00\t" + kLoad + " " + kRow15 + " " + Pairs("Lost"), "00:00:02;00\t94ae 94ae",
              "00:00:03;00\t" + kLoad + " " + kRow15 + " " + Pairs("Left")}),
         {}, 1,
         "00:00:01;04  CC1  never-shown  pop-on caption loaded and never shown: \"Lost\"\n"
         "00:00:03;04  CC1  never-shown  pop-on caption loaded and never shown: \"Left\"\n"
         "F: 2 findings (never-shown 2)\n"},
        // Shown at frame 40 (the first EOC), erased at 15 s (frame 450): 13.68 s.
        {"on screen too long",
         Scc({"00:00:01;00\t" + kLoad + " " + kRow15 + " " + Pairs("Hello there") + " " + kShow,
              "00:00:15;00\t" + kErase}),
         {}, 1,
         "00:00:01;10  CC1  too-long  caption on screen for 13.68 s (more than 10.00 s): \"Hello there\"\n"
         "F: 1 finding (too-long 1)\n"},
        {"on screen within --max-seconds",
         Scc({"00:00:01;00\t" + kLoad + " " + kRow15 + " " + Pairs("Hello there") + " " + kShow,
              "00:00:15;00\t" + kErase}),
         {"--max-seconds", "14"}, 0, "F: no findings\n"},
        {"control codes sent once",
         Scc({"00:00:01;00\t9420 " + kRow15 + " " + Pairs("Hello there") + " 942f", "00:00:05;00\t" + kErase}), {}, 1,
         "00:00:01;00  CC1  not-doubled  2 control code(s) sent once where broadcast sends each twice, from here on "
         "(9420 942f)\nF: 1 finding (not-doubled 1)\n"},
        // A file that repeats a line byte for byte, at the same time.
        {"a line repeated byte for byte",
         Scc({"00:00:01;00\t" + kLoad + " " + kRow15 + " " + Pairs("Hello there") + " " + kShow,
              "00:00:01;00\t" + kLoad + " " + kRow15 + " " + Pairs("Hello there") + " " + kShow,
              "00:00:05;00\t" + kErase}),
         {}, 0, "F: no findings\n"},
        // "c8e" is no word of four hex digits: a frame without data, not a
        // pair with a parity error.
        {"malformed hex word",
         Scc({"00:00:01;00\t" + kLoad + " " + kRow15 + " c8e " + Pairs("ello there") + " " + kShow,
              "00:00:05;00\t" + kErase}),
         {}, 1,
         "00:00:01;00  -  import-scc-words-malformed  SCC words that are not four hex digits, read as frames without "
         "data: 1 (first at line 3)\nF: 1 finding (import-scc-words-malformed 1)\n"},
        // Four rows of text and a fifth of one space: the screen draws five.
        {"a row of a space counts", Scc({fourRowsAndASpace, "00:00:05;00\t" + kErase}), {}, 1,
         "00:00:01;17  CC1  too-many-rows  5 caption rows on screen (at most 4): \"A / B / C / D\"\n"
         "F: 1 finding (too-many-rows 1)\n"},
        {"reading speed within the default", Scc({"00:00:01;00\t" + kLoad + " " + kRow15 + " " +
                                                  Pairs("abcdefghijklmnopqrstuvwxyz0123") + " " + kShow,
                                                  "00:00:03;04\t" + kErase}),
         {}, 0, "F: no findings\n"},
        {"reading speed over --max-cps", Scc({"00:00:01;00\t" + kLoad + " " + kRow15 + " " +
                                              Pairs("abcdefghijklmnopqrstuvwxyz0123") + " " + kShow,
                                              "00:00:03;04\t" + kErase}),
         {"--max-cps", "15"}, 1,
         "00:00:01;19  CC1  too-fast  pop-on caption read at 20.0 characters per second (limit 15), 30 characters "
         "in 1.50 s: \"abcdefghijklmnopqrstuvwxyz0123\"\nF: 1 finding (too-fast 1)\n"},
    };
    for (const CheckCase& c : cases) {
        const std::string path = dir.File("F");
        WriteFile(path, c.mFile);
        std::vector<std::string> arguments = {"check", path, "--kind", "scc"};
        arguments.insert(arguments.end(), c.mArguments.begin(), c.mArguments.end());
        const RunResult run = RunCcview(arguments);
        EXPECT_EQ(run.mStatus, c.mStatus) << c.mName << ": " << run.mErr;
        std::string expected = c.mOut;
        // The summary names the file by its path.
        const auto summary = expected.rfind("F: ");
        expected.replace(summary, 1, path);
        EXPECT_EQ(run.mOut, expected) << c.mName;
        EXPECT_EQ(run.mErr, "") << c.mName;
    }
}

// What the import reported, at the time of the line it names.
TEST(CcviewCheck, ImportNotes) {
    TempDir dir;
    const std::string path = dir.File("late.scc");
    // The second line's time falls inside the first line's ten words.
    WriteFile(path, Scc({"00:00:01;00\t" + kLoad + " " + kRow15 + " " + Pairs("ABABABAB") + " " + kShow,
                         "00:00:01;05\t" + kLoad, "00:00:05;00\t" + kErase}));
    const RunResult run = RunCcview({"check", path});
    EXPECT_EQ(run.mStatus, 1) << run.mErr;
    EXPECT_EQ(run.mOut,
              "00:00:01;10  -  import-scc-lines-delayed  SCC lines that began inside the words before them, "
              "placed after them: 1 (first at line 5, up to 5 frames)\n" +
                  path + ": 1 finding (import-scc-lines-delayed 1)\n");
    // Read from standard input, the file gives the same findings, and the
    // temporary copy's name brings no note of its own.
    RunSetup setup;
    setup.mStdin = path;
    const RunResult piped = RunCcview({"check", "-", "--kind", "scc"}, setup);
    EXPECT_EQ(piped.mStatus, 1);
    EXPECT_EQ(Lines(piped.mOut).front(), Lines(run.mOut).front());
    EXPECT_EQ(Lines(piped.mOut).back(), "standard input: 1 finding (import-scc-lines-delayed 1)");
}

// Two 708 windows defined and written but never displayed: the first lines
// of the two-window sample, cut before its DisplayWindows command.
TEST(CcviewCheck, WindowsNeverShownAndHiddenText) {
    const std::vector<std::string> sample = Lines(ReadFile(SamplePath("two-windows.mcc")));
    std::string file;
    int captionLines = 0;
    for (const std::string& line : sample) {
        const bool caption = line.size() > 11 && line[2] == ':' && line[11] == '\t';
        if (caption && ++captionLines > 4) break;
        file += line + "\n";
    }
    TempDir dir;
    const std::string path = dir.File("hidden.mcc");
    WriteFile(path, file);
    const RunResult run = RunCcview({"check", path});
    EXPECT_EQ(run.mStatus, 1) << run.mErr;
    EXPECT_EQ(run.mOut,
              "00:00:01;00  S1  window-never-shown  window 0 was defined but never shown\n"
              "00:00:01;00  S1  window-never-shown  window 1 was defined but never shown\n"
              "00:00:01;03  S1  hidden-text  window 0 is hidden at the end of the track with text in it\n"
              "00:00:01;03  S1  hidden-text  window 1 is hidden at the end of the track with text in it\n" +
                  path + ": 4 findings (hidden-text 2, window-never-shown 2)\n");
    // The whole sample shows both windows.
    const RunResult whole = RunCcview({"check", SamplePath("two-windows.mcc")});
    EXPECT_EQ(whole.mStatus, 0);
    EXPECT_EQ(whole.mOut, SamplePath("two-windows.mcc") + ": no findings\n");
}

TEST(CcviewCheck, JsonLinesAndCleanSamples) {
    TempDir dir;
    const std::string path = dir.File("short.scc");
    WriteFile(path, Scc({"00:00:01;00\t" + kLoad + " " + kRow15 + " " + Pairs("Hi") + " " + kShow,
                         "00:00:01;21\t" + kErase}));
    const RunResult run = RunCcview({"check", path, "--format", "JSON"});
    EXPECT_EQ(run.mStatus, 1) << run.mErr;
    EXPECT_EQ(run.mOut,
              "{\"kind\":\"too-short\",\"stream\":\"CC1\",\"time\":{\"frame\":35,\"seconds\":1.1678333333333333,"
              "\"timecode\":\"00:00:01;05\"},\"what\":\"pop-on caption shown for 0.53 s (less than 1.00 s): "
              "\\\"Hi\\\"\"}\n{\"summary\":{\"file\":\"" + path + "\",\"findings\":1,\"kinds\":{\"too-short\":1}}}\n");
    for (const char* sample : {"pop-on.scc", "roll-up.scc", "paint-on.scc", "colours.scc", "extended-characters.scc"}) {
        const RunResult clean = RunCcview({"check", SamplePath(sample)});
        EXPECT_EQ(clean.mStatus, 0) << sample << ": " << clean.mOut;
        EXPECT_EQ(clean.mOut, SamplePath(sample) + ": no findings\n");
    }
}

// The corpus files the check is known to flag, and clean ones: the summary
// line of each, and a finding each file is known for.
TEST(CcviewCheck, CorpusFiles) {
    if (!SharedDirPresent()) GTEST_SKIP() << "needs ../shared/corpus";
    struct CorpusCase {
        const char* mFile;
        int mStatus;
        const char* mSummary;  // after "FILE: "
        const char* mLine;     // a line of the output, or null
    };
    const CorpusCase cases[] = {
        {"corpus/libcaption/tos.scc", 1,
         "28 findings (lost-characters 13, not-doubled 1, too-long 12, too-short 2)",
         "00:00:24:04  CC1  lost-characters  row 15: 37 character(s) written past column 32 overwrote the last "
         "column; lost \"Celia, we have to follow our passions\""},
        {"corpus/subtitleConverter/sccTest.scc", 1, "1 finding (lost-characters 1)",
         "01:02:53:27  CC1  lost-characters  row 15: 6 character(s) written past column 32 overwrote the last column; "
         "lost \"nking \""},
        {"corpus/subtitleConverter/test4.scc", 0, "no findings", nullptr},
        {"corpus/node-captions/rollup.scc", 1, "1 finding (not-doubled 1)", nullptr},
        {"corpus/ttconv/mix-rows-roll-up.scc", 1, "2 findings (not-doubled 1, parity-errors 1)",
         "00:00:13;14  CC1  parity-errors  4 608 byte pair(s) with a parity error, from here on (c3c4 c580 902d "
         "902e)"},
        {"corpus/ttconv/pop-on.scc", 1, "4 findings (lost-characters 1, not-doubled 1, too-fast 1, too-long 1)",
         "01:03:28:15  CC1  too-long  caption on screen for 484.12 s (more than 10.00 s): \"HEY, THE\u00aeE.\""},
        {"corpus/FFmpeg/sub-mcc-remux-eia608.mcc", 1, "1 finding (no-captions 1)",
         "-  -  no-captions  no stream of the file carries captions"},
        {"corpus/node-captions/test.scc", 1,
         "17 findings (import-scc-lines-delayed 1, never-shown 2, not-doubled 1, too-fast 8, too-long 3, too-short 2)",
         "00:00:01;16  -  import-scc-lines-delayed  SCC lines that began inside the words before them, placed "
         "after them: 3 (first at line 5, up to 72 frames)"},
    };
    for (const CorpusCase& c : cases) {
        const RunResult run = RunCcview({"check", SharedPath(c.mFile)});
        EXPECT_EQ(run.mStatus, c.mStatus) << c.mFile;
        const std::vector<std::string> lines = Lines(run.mOut);
        ASSERT_FALSE(lines.empty()) << c.mFile;
        EXPECT_EQ(lines.back(), SharedPath(c.mFile) + ": " + c.mSummary) << c.mFile;
        if (c.mLine != nullptr) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.mLine), lines.end()) << c.mFile << ": " << run.mOut;
        }
    }
}

}  // namespace
}  // namespace ccviewtest
