// ccview times as people write them (clock times, drop-frame timecodes that
// do not exist, --offset), and outputs that say what they mean: the streams
// info lists, SRT escaping, numbers out of range, quoted help examples.
#include "CcviewRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ccviewtest {
namespace {

// The frame --at lands on, as screen reports it.
std::string FrameAt(const std::string& inFile, const std::string& inTime) {
    const RunResult run = RunCcview({"screen", inFile, "--at", inTime, "--format", "json"});
    EXPECT_EQ(run.mStatus, 0) << inTime << ": " << run.mErr;
    if (run.mStatus != 0) return std::string();
    return nlohmann::json::parse(run.mOut)["time"]["timecode"].get<std::string>();
}

TEST(CcviewTimes, AtTakesTheClockTimesTextWrites) {
    const std::string file = SamplePath("pop-on.scc");
    struct Case {
        const char* mTime;
        const char* mTimecode;
    };
    // 2.5 s is frame 74 of 29.97 (00:00:02;14); 62 s lies past the skipped
    // frames 00 and 01 of minute 1.
    const Case cases[] = {
        {"00:00:02,500", "00:00:02;14"}, {"00:00:02.500", "00:00:02;14"}, {"00:00:02.5", "00:00:02;14"},
        {"2.5", "00:00:02;14"},          {"00:01:02,000", "00:01:02;00"}, {"00:01:00;02", "00:01:00;02"},
        {"00:10:00;00", "00:10:00;00"},
    };
    for (const Case& c : cases) EXPECT_EQ(FrameAt(file, c.mTime), c.mTimecode) << c.mTime;
}

TEST(CcviewTimes, DropFrameTimecodesThatDoNotExistAreRefused) {
    const std::string file = SamplePath("pop-on.scc");
    for (const char* time : {"00:01:00;00", "00:01:00;01", "01:59:00;01"}) {
        const RunResult run = RunCcview({"screen", file, "--at", time});
        EXPECT_EQ(run.mStatus, 64) << time;
        EXPECT_NE(run.mErr.find("drop-frame timecode has no frame"), std::string::npos) << run.mErr;
        EXPECT_EQ(run.mOut, "");
    }
    // Counted non-drop (":"), the same numbers exist.
    EXPECT_EQ(RunCcview({"screen", file, "--at", "00:01:00:00"}).mStatus, 0);
}

TEST(CcviewTimes, OffsetMovesEveryCue) {
    // A programme that starts at one hour: its captions from zero.
    TempDir dir;
    const std::string path = dir.File("hour.scc");
    WriteFile(path, "Scenarist_SCC V1.0\n\n01:00:01;00\t9420 9420 94e0 94e0 c8e9 942f 942f\n\n"
                    "01:00:03;00\t942c 942c\n");
    const RunResult srt = RunCcview({"text", path, "--offset", "-01:00:00;00"});
    ASSERT_EQ(srt.mStatus, 0) << srt.mErr;
    EXPECT_EQ(srt.mOut, "1\n00:00:01,168 --> 00:00:03,003\nHi\n\n");
    const RunResult later = RunCcview({"text", path, "--offset", "1.5", "--format", "txt"});
    EXPECT_EQ(Lines(later.mOut).front(), "01:00:02;19 01:00:04;14");
    // A cue moved before zero is cut at zero, or left out when it ends there.
    EXPECT_EQ(Lines(RunCcview({"text", path, "--offset", "-01:00:02,000"}).mOut)[1], "00:00:00,000 --> 00:00:00,999");
    EXPECT_EQ(RunCcview({"text", path, "--offset", "-7200"}).mOut, "");
    EXPECT_EQ(RunCcview({"text", path, "--offset", "later"}).mStatus, 64);

    const std::string scc = dir.File("zero.scc");
    const RunResult convert = RunCcview({"convert", path, scc, "--offset", "-01:00:00;00"});
    ASSERT_EQ(convert.mStatus, 0) << convert.mErr;
    EXPECT_EQ(kro_test::CaptionLines(ReadFile(scc)).front().substr(0, 12), "00:00:01;00\t");
    EXPECT_EQ(RunCcview({"text", scc}).mOut, "1\n00:00:01,168 --> 00:00:03,003\nHi\n\n");
}

TEST(CcviewOutputs, InfoListsOnlyStreamsThatShowText) {
    // TR addresses T1, which never writes a character; CC1 shows "Hi".
    TempDir dir;
    const std::string path = dir.File("t1.scc");
    WriteFile(path, "Scenarist_SCC V1.0\n\n00:00:01;00\t942a 942a\n\n00:00:02;00\t9420 9420 94e0 94e0 c8e9 942f 942f\n\n"
                    "00:00:04;00\t942c 942c\n");
    const RunResult text = RunCcview({"info", path});
    EXPECT_EQ(Lines(text.mOut).back(), "streams:          CC1");
    const RunResult json = RunCcview({"info", path, "--format", "json"});
    const nlohmann::json info = nlohmann::json::parse(json.mOut);
    EXPECT_EQ(info["streams"], nlohmann::json::parse(R"(["CC1"])"));
    // One spelling in both forms.
    EXPECT_TRUE(info.contains("flavour"));
    EXPECT_NE(RunCcview({"info", SamplePath("two-windows.mcc")}).mOut.find("flavour"), std::string::npos);
}

TEST(CcviewOutputs, SrtEscapesWhatAReaderTakesForATag) {
    // "<i>x</i> & y" typed as characters is text, not italics.
    TempDir dir;
    const std::string path = dir.File("tag.scc");
    WriteFile(path, "Scenarist_SCC V1.0\n\n00:00:01;00\t9420 9420 94e0 94e0 bce9 3ef8 bc2f e93e 2026 2079 942f 942f\n\n"
                    "00:00:04;00\t942c 942c\n");
    const RunResult srt = RunCcview({"text", path});
    ASSERT_EQ(srt.mStatus, 0) << srt.mErr;
    EXPECT_NE(srt.mOut.find("\n&lt;i&gt;x&lt;/i&gt; &amp; y\n"), std::string::npos) << srt.mOut;
}

TEST(CcviewOutputs, NanIsOutOfRange) {
    const std::string file = SamplePath("pop-on.scc");
    const RunResult cps = RunCcview({"check", file, "--max-cps", "nan"});
    EXPECT_EQ(cps.mStatus, 64);
    EXPECT_EQ(cps.mErr, "ccview: --max-cps nan: must be from 1 to 1000 characters per second\n");
    const RunResult last = RunCcview({"text", file, "--last", "NaN"});
    EXPECT_EQ(last.mStatus, 64);
    EXPECT_EQ(last.mErr, "ccview: --last NaN: must be seconds from 0 to 3600\n");
    EXPECT_EQ(RunCcview({"check", file, "--max-seconds", "nan"}).mStatus, 64);
}

TEST(CcviewOutputs, HelpQuotesDropFrameTimecodes) {
    // A ";" outside quotes ends a shell command: every example quotes it.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"screen", "--help"}, {"raw", "--help"}, {"text", "--help"},
          {"convert", "--help"}}) {
        const RunResult run = RunCcview(arguments);
        EXPECT_EQ(run.mStatus, 0);
        for (const std::string& line : Lines(run.mOut)) {
            if (line.rfind("  ccview ", 0) != 0) continue;
            bool quoted = false;
            for (const char c : line) {
                if (c == '\'') quoted = !quoted;
                EXPECT_FALSE(c == ';' && !quoted) << line;
            }
        }
    }
}

}  // namespace
}  // namespace ccviewtest
