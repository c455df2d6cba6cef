// ccview screen: the caption grid in the terminal and its JSON form.
#include "CcviewRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ccviewtest {
namespace {

// The tests draw the screen of a sample file at given times and compare the grid line by line, or
// the JSON field by field. The text tests share one picture of the grid: a title, an edge, 15
// numbered rows, another edge and a line for the window. Only the caption row differs between
// them, with or without colour codes. The two border strings must stay 32 columns wide inside,
// like the grid ccview prints.
const std::string kEdge = "   +--------------------------------+";
const std::string kBlankRow = " |                                |";

// colours.scc at 2 s: PAC row 15 yellow "Yellow", mid-row cyan " cyan",
// mid-row white underlined " under", in caption memory B (window 1).
std::vector<std::string> ExpectedColoursGrid(const std::string& inRow14) {
    std::vector<std::string> lines = {"CC1 at 00:00:02;00", kEdge};
    // Rows 0 to 13 are blank. Numbers below 10 get a space in front, so that the left border stays
    // in the same column.
    for (int row = 0; row < 14; ++row) lines.push_back((row < 10 ? " " : "") + std::to_string(row) + kBlankRow);
    lines.push_back(inRow14);
    lines.push_back(kEdge);
    lines.push_back("window 1: anchor middle-center at 50,50 (relative), pop-on, priority 0, 15x32");
    return lines;
}

TEST(CcviewScreen, ColouredCaptionWithoutColour) {
    const RunResult run = RunCcview({"screen", SamplePath("colours.scc"), "--at", "00:00:02;00", "--color", "never"});
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    EXPECT_EQ(Lines(run.mOut), ExpectedColoursGrid("14 |Yellow cyan under               |"));
}

TEST(CcviewScreen, ColouredCaptionInAnsi256Colours) {
    // Yellow 0x3C is cube colour 226, cyan 0x0F 51, white 0x3F 231, the
    // black background 16; 4 underlines.
    const RunResult run = RunCcview({"screen", SamplePath("colours.scc"), "--at", "00:00:02;00", "--color", "always"});
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    // Full intensity in a two-bit colour channel becomes level 5 of the cube: yellow is 16 + 36*5
    // + 6*5 = 226. Each run begins with a reset, so the underline cannot reach back or forward,
    // and the last reset keeps the padding plain.
    EXPECT_EQ(Lines(run.mOut), ExpectedColoursGrid("14 |"
                                                   "\x1b[0m\x1b[38;5;226;48;5;16mYellow"
                                                   "\x1b[0m\x1b[38;5;51;48;5;16m cyan"
                                                   "\x1b[0m\x1b[38;5;231;48;5;16;4m under"
                                                   "\x1b[0m               |"));
}

TEST(CcviewScreen, AutoColourIsOffWhenNotATerminal) {
    const RunResult run = RunCcview({"screen", SamplePath("colours.scc"), "--at", "00:00:02;00"});
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    // RunCcview captures the output, so it is not a terminal, and without a --color option no
    // escape byte may appear.
    EXPECT_EQ(run.mOut.find('\x1b'), std::string::npos);
}

TEST(CcviewScreen, BackgroundAttributeAndEmptyScreen) {
    // At 4 s: a space, the blue background attribute (backspace, blue space),
    // "on blue"; at 6 s the EDM of 5 s has cleared the screen.
    const RunResult run = RunCcview({"screen", SamplePath("colours.scc"), "--at", "4", "--at", "6", "--color", "always"});
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    const std::vector<std::string> lines = Lines(run.mOut);
    // The first screen takes 19 lines, then come a blank line and the two lines of the empty
    // screen, 22 in all.
    ASSERT_EQ(lines.size(), 22u) << run.mOut;
    // The title and the edge come before the rows, so row 14 is at index 16.
    EXPECT_EQ(lines[16], "14 |\x1b[0m\x1b[38;5;231;48;5;21m on blue\x1b[0m                        |");
    EXPECT_EQ(lines[19], "");
    // Six seconds is 179.82 frames. The title shows the frame that contains that time, 179, which
    // is 00:00:05;29.
    EXPECT_EQ(lines[20], "CC1 at 00:00:05;29");
    EXPECT_EQ(lines[21], "(no captions on screen)");
}

TEST(CcviewScreen, JsonLinePerTimeInTheOrderGiven) {
    const RunResult run =
        RunCcview({"screen", SamplePath("two-windows.mcc"), "--at", "00:00:02;00", "--at", "1", "--format", "json"});
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    const std::vector<std::string> lines = Lines(run.mOut);
    ASSERT_EQ(lines.size(), 2u);
    const nlohmann::json first = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(first["time"]["timecode"], "00:00:02;00");
    EXPECT_EQ(first["time"]["frame"], 60);
    // Frame 60 times 1001/30000 s is 2.002 s, not a round 2.
    EXPECT_DOUBLE_EQ(first["time"]["seconds"].get<double>(), 2.002);
    EXPECT_EQ(first["stream"], "S1");
    const nlohmann::json& windows = first["windows"];
    ASSERT_EQ(windows.size(), 2u);
    // Priority 1 is drawn before priority 0.
    EXPECT_EQ(windows[0]["id"], 0);
    EXPECT_EQ(windows[0]["priority"], 1);
    EXPECT_EQ(windows[0]["anchor"]["name"], "upper-center");
    EXPECT_EQ(windows[0]["anchor"]["vertical"], 10);
    EXPECT_EQ(windows[0]["row_count"], 1);
    EXPECT_EQ(windows[0]["column_count"], 32);
    EXPECT_EQ(windows[0]["painting_style"], "default");
    // The whole array is compared, so a new or renamed field in a run has to be added here.
    EXPECT_EQ(windows[0]["runs"],
              nlohmann::json::parse(R"([{"row":0,"col":0,"text":"The upper window","foreground":63,"background":0,
                  "edge_color":192,"size":1,"offset":1,"tag":0,"font":0,"edge":0,"italic":false,"underline":false}])"));
    EXPECT_EQ(windows[1]["id"], 1);
    EXPECT_EQ(windows[1]["visible"], true);
    EXPECT_EQ(windows[1]["anchor"]["name"], "lower-center");
    // The pen stands just after the 10 characters of "in yellow." on row 1.
    EXPECT_EQ(windows[1]["pen"], nlohmann::json::parse(R"({"row":1,"col":10})"));
    ASSERT_EQ(windows[1]["runs"].size(), 2u);
    EXPECT_EQ(windows[1]["runs"][0]["text"], "The lower window,");
    EXPECT_EQ(windows[1]["runs"][0]["foreground"], 0x3C);
    EXPECT_EQ(windows[1]["runs"][1]["row"], 1);
    EXPECT_EQ(windows[1]["runs"][1]["text"], "in yellow.");
    // Before the display command at frame 34 both windows are defined but hidden.
    const nlohmann::json second = nlohmann::json::parse(lines[1]);
    // A time given in seconds is reported as given and not moved to the start of a frame; frame 30
    // starts at 1.001 s.
    EXPECT_DOUBLE_EQ(second["time"]["seconds"].get<double>(), 1.0);
    for (const nlohmann::json& window : second["windows"]) EXPECT_EQ(window["visible"], false);
}

}  // namespace
}  // namespace ccviewtest
