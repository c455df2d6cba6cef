// screen, convert and check read long files one slice of the track after the
// other; what they give must be what the whole track gives. The whole track
// is the file's saved track text, which ccview reads whole.
#include "CcviewRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace ccviewtest {
namespace {

namespace fs = std::filesystem;

// The MCC header lines that differ from one writing to the next.
std::string WithoutStamps(const std::string& inText) {
    std::string kept;
    for (const std::string& line : Lines(inText)) {
        if (line.rfind("UUID=", 0) == 0 || line.rfind("Creation ", 0) == 0) continue;
        kept += line + "\n";
    }
    return kept;
}

// The findings of check, without the summary line that names the file.
std::string Findings(const std::string& inOut) {
    std::vector<std::string> lines = Lines(inOut);
    if (!lines.empty()) lines.pop_back();
    std::string kept;
    for (const std::string& line : lines) kept += line + "\n";
    return kept;
}

// A 40-minute dense SCC file (some 70,000 words: several slices of every
// command), its MCC conversion, and the saved track text of each.
class SlicedReading : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sFolder = new TempDir();
        const std::string generator = SharedPath("tools/longscc.py");
        if (!fs::exists(generator) || !kro_test::PythonRuns()) return;
        const std::string command =
            "python3 '" + generator + "' '" + sFolder->File("long.scc") + "' --hours 0.7 --interval 1 > /dev/null";
        if (std::system(command.c_str()) != 0) return;
        if (RunCcview({"convert", sFolder->File("long.scc"), sFolder->File("long.mcc")}).mStatus != 0) return;
        for (const char* kind : {"scc", "mcc"}) {
            const std::string file = sFolder->File(std::string("long.") + kind);
            if (RunCcview({"save", file, "-o", file + ".txt"}).mStatus != 0) return;
        }
        sReady = true;
    }
    static void TearDownTestSuite() {
        delete sFolder;
        sFolder = nullptr;
    }
    void SetUp() override {
        if (!sReady) GTEST_SKIP() << "no " << SharedPath("tools/longscc.py") << " or python3";
    }

    static std::string File(const std::string& inKind) { return sFolder->File("long." + inKind); }
    static std::string Output(const std::string& inName) { return sFolder->File(inName); }

    static TempDir* sFolder;
    static bool sReady;
};

TempDir* SlicedReading::sFolder = nullptr;
bool SlicedReading::sReady = false;

TEST_F(SlicedReading, ScreenAtTimesInAnyOrder) {
    // Out of order, repeated, before the first caption, across slices, past the end.
    const std::vector<std::string> times = {"2000", "0.5", "61", "1500.25", "61", "00:20:00;00", "30", "9999", "1"};
    for (const char* kind : {"scc", "mcc"}) {
        SCOPED_TRACE(kind);
        for (const char* format : {"json", "text"}) {
            std::vector<std::string> sliced = {"screen", File(kind), "--format", format};
            std::vector<std::string> whole = {"screen", File(kind) + ".txt", "--format", format};
            for (const std::string& time : times) {
                sliced.insert(sliced.end(), {"--at", time});
                whole.insert(whole.end(), {"--at", time});
            }
            const RunResult fromFile = RunCcview(sliced);
            const RunResult fromTrack = RunCcview(whole);
            ASSERT_EQ(fromFile.mStatus, 0) << fromFile.mErr;
            ASSERT_EQ(fromTrack.mStatus, 0) << fromTrack.mErr;
            EXPECT_EQ(fromFile.mOut, fromTrack.mOut);
            // Some of the times show a caption.
            EXPECT_NE(fromFile.mOut.find(std::string(format) == "json" ? "\"text\":" : "window "), std::string::npos);
        }
    }
}

TEST_F(SlicedReading, ConvertWritesWhatTheWholeTrackWrites) {
    struct Case {
        const char* mInput;
        const char* mOutput;
        std::vector<std::string> mOptions;
    };
    const Case cases[] = {
        {"scc", "scc", {}},
        {"scc", "mcc", {}},
        {"scc", "mcc", {"--rate", "25"}},
        {"scc", "scc", {"--offset", "-00:00:05;00"}},
        {"scc", "mcc", {"--offset", "10"}},
        {"mcc", "mcc", {}},
        {"mcc", "scc", {}},
        {"mcc", "mcc", {"--rate", "24"}},
        {"mcc", "scc", {"--offset", "3.5"}},
    };
    int number = 0;
    for (const Case& c : cases) {
        const std::string name = std::to_string(++number);
        SCOPED_TRACE(name + ": " + c.mInput + " to " + c.mOutput);
        const std::string sliced = Output("sliced" + name + "." + c.mOutput);
        const std::string whole = Output("whole" + name + "." + c.mOutput);
        std::vector<std::string> fromFile = {"convert", File(c.mInput), sliced};
        std::vector<std::string> fromTrack = {"convert", File(c.mInput) + ".txt", whole};
        fromFile.insert(fromFile.end(), c.mOptions.begin(), c.mOptions.end());
        fromTrack.insert(fromTrack.end(), c.mOptions.begin(), c.mOptions.end());
        const RunResult fileRun = RunCcview(fromFile);
        const RunResult trackRun = RunCcview(fromTrack);
        ASSERT_EQ(fileRun.mStatus, 0) << fileRun.mErr;
        ASSERT_EQ(trackRun.mStatus, 0) << trackRun.mErr;
        const std::string text = ReadFile(sliced);
        EXPECT_GT(text.size(), 100000u);
        EXPECT_EQ(WithoutStamps(text), WithoutStamps(ReadFile(whole)));
    }
}

TEST_F(SlicedReading, CheckFindsWhatTheWholeTrackShows) {
    // The MCC file: its saved track holds every byte the checks read (an SCC
    // file's own words are checked from the file).
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"--stream", "CC1"}, {"--max-cps", "12"}}) {
        std::vector<std::string> fromFile = {"check", File("mcc")};
        std::vector<std::string> fromTrack = {"check", File("mcc") + ".txt"};
        fromFile.insert(fromFile.end(), options.begin(), options.end());
        fromTrack.insert(fromTrack.end(), options.begin(), options.end());
        const RunResult fileRun = RunCcview(fromFile);
        const RunResult trackRun = RunCcview(fromTrack);
        EXPECT_EQ(fileRun.mStatus, trackRun.mStatus) << fileRun.mErr;
        EXPECT_FALSE(Findings(fileRun.mOut).empty());
        EXPECT_EQ(Findings(fileRun.mOut), Findings(trackRun.mOut));
    }
}

}  // namespace
}  // namespace ccviewtest
