// ccview text: every moment the screen shows text is inside a cue. The screen
// is probed inside each gap between consecutive cues, on the samples and on
// every caption file of the shared corpus.
#include "CcviewRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace ccviewtest {
namespace {

namespace fs = std::filesystem;

struct Gap {
    double mFrom = 0;
    double mTo = 0;
};

// The gaps between consecutive cues of ccview text, in seconds.
std::vector<Gap> CueGaps(const std::string& inFile) {
    const RunResult run = RunCcview({"text", inFile, "--format", "json"});
    EXPECT_EQ(run.mStatus, 0) << inFile << ": " << run.mErr;
    std::vector<Gap> gaps;
    double previousEnd = -1;
    for (const std::string& line : Lines(run.mOut)) {
        const nlohmann::json cue = nlohmann::json::parse(line);
        const double start = cue["start"]["seconds"].get<double>();
        const double end = cue["end"]["seconds"].get<double>();
        // Cue times are exact ticks; a millisecond is far below a frame.
        if (previousEnd >= 0 && start - previousEnd > 0.001) gaps.push_back({previousEnd, start});
        previousEnd = std::max(previousEnd, end);
    }
    return gaps;
}

// The text the screen shows at each time ("" when nothing is shown).
std::vector<std::string> ShownAt(const std::string& inFile, const std::vector<double>& inTimes) {
    std::vector<std::string> arguments = {"screen", inFile, "--format", "json"};
    for (const double time : inTimes) {
        char text[32];
        std::snprintf(text, sizeof text, "%.6f", time);
        arguments.push_back("--at");
        arguments.push_back(text);
    }
    const RunResult run = RunCcview(arguments);
    EXPECT_EQ(run.mStatus, 0) << inFile << ": " << run.mErr;
    std::vector<std::string> shown;
    for (const std::string& line : Lines(run.mOut)) {
        const nlohmann::json screen = nlohmann::json::parse(line);
        std::string text;
        for (const nlohmann::json& window : screen["windows"]) {
            if (!window["visible"].get<bool>()) continue;
            for (const nlohmann::json& cell : window["runs"]) {
                const std::string characters = cell["text"].get<std::string>();
                if (characters.find_first_not_of(" \u00a0") != std::string::npos) text += characters + " / ";
            }
        }
        shown.push_back(text);
    }
    return shown;
}

// Probes three times inside each gap: just after the cue before, the middle,
// and just before the next cue.
void ExpectNoTextInGaps(const std::string& inFile) {
    const std::vector<Gap> gaps = CueGaps(inFile);
    if (gaps.empty()) return;
    std::vector<double> times;
    for (const Gap& gap : gaps) {
        const double step = (gap.mTo - gap.mFrom) / 4;
        for (int i = 1; i <= 3; ++i) times.push_back(gap.mFrom + step * i);
    }
    const std::vector<std::string> shown = ShownAt(inFile, times);
    ASSERT_EQ(shown.size(), times.size()) << inFile;
    std::size_t holes = 0;
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (shown[i].empty()) continue;
        if (++holes <= 3) ADD_FAILURE() << inFile << ": at " << times[i] << " s, between cues, the screen shows " << shown[i];
    }
    EXPECT_EQ(holes, 0u) << inFile;
}

TEST(CcviewTextCoverage, RollUpScrollStartsTheNextCue) {
    // Two-row roll-up: "AB" at 1 s, "CD" at 2 s, "EF" at 3 s; each line is
    // CR, PAC row 15 (four words) and one pair. At 3 s the scroll leaves
    // "CD" alone on screen: the last cue starts there (the first CR, word 0),
    // not with "EF"; the lines below text on screen start when complete.
    TempDir dir;
    const std::string path = dir.File("scroll.scc");
    WriteFile(path,
              "Scenarist_SCC V1.0\n\n"
              "00:00:01:00\t9425 9425 94ad 94ad 9470 9470 c1c2\n\n"
              "00:00:02:00\t94ad 94ad 9470 9470 43c4\n\n"
              "00:00:03:00\t94ad 94ad 9470 9470 4546\n\n"
              "00:00:05:00\t942c 942c\n");
    const RunResult run = RunCcview({"text", path, "--format", "txt"});
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    EXPECT_EQ(run.mOut,
              "00:00:01:06 00:00:02:04\n"
              "AB\n"
              "\n"
              "00:00:02:04 00:00:03:00\n"
              "AB\n"
              "CD\n"
              "\n"
              "00:00:03:00 00:00:05:00\n"
              "CD\n"
              "EF\n"
              "\n");
    ExpectNoTextInGaps(path);
}

TEST(CcviewTextCoverage, NoTextOnScreenBetweenCuesOfTheSamples) {
    for (const auto& entry : fs::directory_iterator(kro_test::SamplesDir())) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".scc" || extension == ".mcc") ExpectNoTextInGaps(entry.path().string());
    }
}

TEST(CcviewTextCoverage, NoTextOnScreenBetweenCuesOfTheCorpus) {
    if (!SharedDirPresent()) GTEST_SKIP() << "needs ../shared/corpus";
    for (const auto& entry : fs::recursive_directory_iterator(SharedPath("corpus"))) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".scc" || extension == ".mcc") ExpectNoTextInGaps(entry.path().string());
    }
}

}  // namespace
}  // namespace ccviewtest
