// ccview text: exact cues of hand-checked captions.
#include "CcviewRunner.h"

#include <gtest/gtest.h>

namespace ccviewtest {
namespace {

TEST(CcviewText, PopOnSampleAsSrt) {
    // EOC at frame 54 (00:00:01;00 + 24 words) and 141; EDM at frame 210;
    // a frame is 1001/30000 s. The mid-row italic code is an italic space.
    const RunResult run = RunCcview({"text", SamplePath("pop-on.scc")});
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    EXPECT_EQ(run.mOut,
              "1\n"
              "00:00:01,802 --> 00:00:04,705\n"
              "Hello, this is\n"
              "a pop-on caption.\n"
              "\n"
              "2\n"
              "00:00:04,705 --> 00:00:07,007\n"
              "A second one, <i>in italics.</i>\n"
              "\n");
    EXPECT_EQ(run.mErr, "");
}

TEST(CcviewText, PopOnSampleAsWebVtt) {
    const RunResult run = RunCcview({"text", SamplePath("pop-on.scc"), "--format", "vtt"});
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    EXPECT_EQ(run.mOut,
              "WEBVTT\n"
              "\n"
              "00:00:01.802 --> 00:00:04.705\n"
              "Hello, this is\n"
              "a pop-on caption.\n"
              "\n"
              "00:00:04.705 --> 00:00:07.007\n"
              "A second one, <i>in italics.</i>\n"
              "\n");
}

TEST(CcviewText, RollUpLinesBelowTextOnScreenStartWhenComplete) {
    // Each line is typed one pair per frame after RU, CR and PAC (6 words):
    // complete at words 15, 16 and 13 of the lines at 1 s, 3 s and 5 s. The
    // first line shows from its first pair (word 6, nothing on screen before
    // it); the lines below it start when complete, the cue before lasting.
    const RunResult run = RunCcview({"text", SamplePath("roll-up.scc"), "--format", "txt"});
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    EXPECT_EQ(run.mOut,
              "00:00:01;06 00:00:03;16\n"
              "First line rolls up.\n"
              "\n"
              "00:00:03;16 00:00:05;13\n"
              "First line rolls up.\n"
              "Second line below it.\n"
              "\n"
              "00:00:05;13 00:00:07;00\n"
              "First line rolls up.\n"
              "Second line below it.\n"
              "Now three rows.\n"
              "\n");
}

TEST(CcviewText, ExtendedCharactersReplaceTheirSubstitutes) {
    const RunResult run = RunCcview({"text", SamplePath("extended-characters.scc"), "--format", "txt"});
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    EXPECT_EQ(run.mOut,
              "00:00:02;03 00:00:04;00\n"
              "Grüsse ♪ São\n"
              "50° ½ ® ä\n"
              "\n");
}

TEST(CcviewText, TwoWindowsOf708InRenderOrder) {
    const RunResult run = RunCcview({"text", SamplePath("two-windows.mcc")});
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    EXPECT_EQ(run.mOut,
              "1\n"
              "00:00:01,134 --> 00:00:04,004\n"
              "The upper window\n"
              "The lower window,\n"
              "in yellow.\n"
              "\n"
              "2\n"
              "00:00:05,005 --> 00:00:08,008\n"
              "Only the lower one.\n"
              "\n");
}

TEST(CcviewText, CorpusPopOnFileFromItsBytes) {
    if (!SharedDirPresent()) GTEST_SKIP() << "no shared directory";
    // ttconv/pop-on.scc, non-drop timecodes (":"), 1001/30000 s frames:
    //  01:02:53:14 ... 947a 947a 97a2 97a2 "( horn honking )" 942c 942c 8080 8080 942f:
    //    PAC row 15 indent 20, tab 2: column 22; from column 31 on each
    //    character overwrites the last column. EOC is word 20, frame 113224;
    //    the EDM at 01:02:55:14 (frame 113264) clears it.
    //  01:03:27:29 ... 94f2 "HEY, THE" 91b0 (registered sign) "E." 942c 942c 8080 8080 942f:
    //    EOC word 16, frame 114255; cleared by the EDM, word 33 of 01:11:31:01.
    //  01:11:31:01 two rows, "Test " 9132 (one half) " Caption" and
    //    "Test " 91ae (italics, a space) "test" 9120 (white, a space) " Captions":
    //    EOC word 35 (frame 128766), EDM at 01:11:33:14 (frame 128804).
    const RunResult run = RunCcview({"text", SharedPath("corpus/ttconv/pop-on.scc")});
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    EXPECT_EQ(run.mOut,
              "1\n"
              "01:02:57,907 --> 01:02:59,242\n"
              "( horn ho)\n"
              "\n"
              "2\n"
              "01:03:32,309 --> 01:11:36,425\n"
              "HEY, THE®E.\n"
              "\n"
              "3\n"
              "01:11:36,492 --> 01:11:37,760\n"
              "Test ½ Caption\n"
              "Test  <i>test</i>  Captions\n"
              "\n");
}

TEST(CcviewText, WebVttEscapesMarkupCharacters) {
    TempDir dir;
    // RCL, PAC row 11, "a<b & c>d", EOC (the decoder does not check parity).
    const std::string path = dir.File("markup.scc");
    WriteFile(path,
              "Scenarist_SCC V1.0\n\n"
              "00:00:01;00\t9420 9420 94d0 94d0 61bc e220 2620 e33e 6480 942f 942f\n");
    const RunResult vtt = RunCcview({"text", path, "--format", "vtt"});
    ASSERT_EQ(vtt.mStatus, 0) << vtt.mErr;
    EXPECT_NE(vtt.mOut.find("\na&lt;b &amp; c&gt;d\n"), std::string::npos) << vtt.mOut;
    const RunResult txt = RunCcview({"text", path, "--format", "txt"});
    EXPECT_NE(txt.mOut.find("\na<b & c>d\n"), std::string::npos) << txt.mOut;
}

TEST(CcviewText, BilingualProgrammeAndALostSignal) {
    // CC1 roll-up "ABCD", a CC2 caption, a CC1 backspace, then 45 frames of
    // two zero bytes (no signal) at 5 s: both channels' captions go at
    // frame 150 + 44 (00:00:06:14).
    std::string zeros;
    for (int i = 0; i < 45; ++i) zeros += i == 0 ? "0000" : " 0000";
    const std::string scc = "Scenarist_SCC V1.0\n\n"
                            "00:00:01:00\t9425 9425 94ad 94ad 9470 9470 c1c2 43c4\n\n"  // RU2, CR, PAC row 15, ABCD
                            "00:00:02:00\t1c20 1c20 1940 1940 58d9 1c2f 1c2f\n\n"       // CC2: RCL, PAC row 1, XY, EOC
                            "00:00:03:00\t94a1 94a1\n\n"                               // CC1 backspace
                            "00:00:05:00\t" + zeros + "\n\n"
                            "00:00:08:00\t942c 942c\n";
    TempDir dir;
    WriteFile(dir.File("bilingual.scc"), scc);
    const RunResult cc1 = RunCcview({"text", dir.File("bilingual.scc"), "--format", "txt"});
    ASSERT_EQ(cc1.mStatus, 0) << cc1.mErr;
    EXPECT_EQ(cc1.mOut,
              "00:00:01:06 00:00:03:00\n"
              "ABCD\n"
              "\n"
              "00:00:03:00 00:00:06:14\n"
              "ABC\n"
              "\n");
    const RunResult cc2 = RunCcview({"text", dir.File("bilingual.scc"), "--format", "txt", "--stream", "CC2"});
    ASSERT_EQ(cc2.mStatus, 0) << cc2.mErr;
    EXPECT_EQ(cc2.mOut,
              "00:00:02:05 00:00:06:14\n"
              "XY\n"
              "\n");
}

}  // namespace
}  // namespace ccviewtest
