// ccview info, raw and save, and loading a saved track text.
#include "CcviewRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ccviewtest {
namespace {

// The whole output is compared line by line, so an added, missing or reordered summary line fails,
// and so does an import note after the streams.
TEST(CcviewInfo, SccSample) {
    const RunResult run = RunCcview({"info", SamplePath("pop-on.scc")});
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    EXPECT_EQ(Lines(run.mOut), (std::vector<std::string>{
                                   "file:             " + SamplePath("pop-on.scc"),
                                   "kind:             SCC",
                                   "file format:      Scenarist_SCC V1.0",
                                   "format:           608",
                                   "frame rate:       29.970 fps (30000/1001), timecode 30 drop-frame",
                                   "chunks:           51",
                                   "first:            00:00:01;00",
                                   "last:             00:00:07;01",
                                   "streams:          CC1",
                               }));
}

// "Time Code Rate=24" with CDPs of 23.976 frames per second: the timecodes
// count frames of 1001/24000 s.
TEST(CcviewInfo, MccClockFromTheCdps) {
    TempDir dir;
    const std::string path = dir.File("film.mcc");
    // The two caption lines are one frame apart. The header's rate sets only how many frames a
    // timecode second counts, 24; the length of a frame comes from the CDPs.
    WriteFile(path, "File Format=MacCaption_MCC V2.0\nTime Code Rate=24\n\n"
                    "01:00:00:00\t6101109669101F43000072E1FC942074000018\n"
                    "01:00:00:01\t6101109669101F43000172E1FC942F74000107\n");
    const RunResult run = RunCcview({"info", path});
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    EXPECT_NE(run.mOut.find("frame rate:       23.976 fps (24000/1001) from the CDPs, timecode 24\n"), std::string::npos)
        << run.mOut;
    EXPECT_NE(run.mOut.find("last:             01:00:00:01\n"), std::string::npos) << run.mOut;
    const RunResult json = RunCcview({"info", path, "--format", "json"});
    const nlohmann::json info = nlohmann::json::parse(json.mOut);
    EXPECT_EQ(info["frame_rate"]["denominator"], 1001);
    EXPECT_EQ(info["frame_rate"]["from_cdps"], true);
    // 3600 * 24 frames of 1001/24000 s.
    EXPECT_DOUBLE_EQ(info["first"]["seconds"].get<double>(), 3603.6);
}

TEST(CcviewInfo, MccSampleAsJson) {
    const RunResult run = RunCcview({"info", SamplePath("two-windows.mcc"), "--format", "json"});
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    const nlohmann::json info = nlohmann::json::parse(run.mOut);
    EXPECT_EQ(info["kind"], "MCC");
    EXPECT_EQ(info["headers"]["file_format"], "MacCaption_MCC V1.0");
    EXPECT_EQ(info["headers"]["creation_program"], "ccview samples");
    // This must be a JSON number: the string "708" would not compare equal to it.
    EXPECT_EQ(info["format"], 708);
    EXPECT_EQ(info["flavour"], 2);
    EXPECT_EQ(info["frame_rate"]["timecode"], "30 drop-frame");
    EXPECT_EQ(info["chunks"], 8);
    EXPECT_EQ(info["first"]["timecode"], "00:00:01;00");
    EXPECT_EQ(info["last"]["timecode"], "00:00:08;00");
    EXPECT_EQ(info["streams"], nlohmann::json::parse(R"(["S1"])"));
}

TEST(CcviewInfo, StreamsOfCorpusFiles) {
    if (!SharedDirPresent()) GTEST_SKIP() << "no shared directory";
    struct Case {
        const char* mFile;
        const char* mStreams;
    };
    const Case cases[] = {
        {"corpus/gst-plugins-rs/608-all-features.scc", "streams:          CC1 CC2"},
        {"corpus/node-captions/rollup.scc", "streams:          CC1"},
        {"corpus/PRONOM_Research/MCC_V2.mcc", "streams:          none (the file holds no captions)"},
    };
    for (const Case& c : cases) {
        const RunResult run = RunCcview({"info", SharedPath(c.mFile)});
        ASSERT_EQ(run.mStatus, 0) << c.mFile << run.mErr;
        // The streams line comes last only when the import left no notes, since those are printed
        // under the summary. A file added to the cases must therefore import without notes.
        EXPECT_EQ(Lines(run.mOut).back(), c.mStreams) << c.mFile;
    }
}

TEST(CcviewRaw, FramesOf608And708) {
    // Field 1 pair then the empty field-2 pair; the repeated RCL was blanked.
    const RunResult pairs = RunCcview({"raw", SamplePath("pop-on.scc"), "--count", "3"});
    ASSERT_EQ(pairs.mStatus, 0) << pairs.mErr;
    // The blanked frame 00:00:01;01 still gets its line: --count counts frames, including those
    // that hold only 80 80 pairs.
    EXPECT_EQ(pairs.mOut,
              "00:00:01;00  94 20 80 80\n"
              "00:00:01;01  80 80 80 80\n"
              "00:00:01;02  94 ae 80 80\n");
    const RunResult from = RunCcview({"raw", SamplePath("pop-on.scc"), "--from", "00:00:04;00", "--count", "1"});
    EXPECT_EQ(from.mOut, "00:00:04;00  94 20 80 80\n");
    // The 608 pairs wrapped into a 708 payload: ancillary packet 61 01, data
    // count 0x49, CDP 96 69, ccdata 72 D4, triplets FC 94 20 and FD 80 80.
    const RunResult wrapped = RunCcview({"raw", SamplePath("pop-on.scc"), "--708", "--count", "1"});
    ASSERT_EQ(wrapped.mStatus, 0) << wrapped.mErr;
    // The prefix stops after 96 69 and the next check searches anywhere in the output, so the
    // bytes between the two are left open.
    EXPECT_EQ(wrapped.mOut.rfind("00:00:01;00  61 01 49 96 69 ", 0), 0u) << wrapped.mOut;
    EXPECT_NE(wrapped.mOut.find(" 72 d4 fc 94 20 fd 80 80 fa 00 00"), std::string::npos) << wrapped.mOut;
    // A 708-only track has no 608 pairs in its frames.
    const RunResult none = RunCcview({"raw", SamplePath("two-windows.mcc"), "--608", "--count", "2"});
    // With no pairs to print, each frame still gets a line with its timecode and a dash, and still
    // counts towards --count.
    EXPECT_EQ(none.mOut, "00:00:01;00  -\n00:00:01;01  -\n");
}

// Saves one 608 and one 708 sample, loads each track text as an input file and compares its cues
// with those of the original.
TEST(CcviewSave, SavedTrackTextLoadsLikeTheFile) {
    TempDir dir;
    for (const char* sample : {"pop-on.scc", "two-windows.mcc"}) {
        const std::string track = dir.File(std::string(sample) + ".txt");
        const RunResult save = RunCcview({"save", SamplePath(sample), "-o", track});
        ASSERT_EQ(save.mStatus, 0) << save.mErr;
        const std::string text = ReadFile(track);
        EXPECT_EQ(text.substr(0, 4), std::string(sample) == "pop-on.scc" ? "608;" : "708;");

        const RunResult info = RunCcview({"info", track});
        ASSERT_EQ(info.mStatus, 0) << info.mErr;
        EXPECT_NE(info.mOut.find("kind:             saved track text\n"), std::string::npos) << info.mOut;
        // The rate is worked out from the distance between chunks. Frame 30 of 29.97 fps lies at
        // 27027000 ticks, so chunks of neighbouring frames are 900900 ticks apart.
        EXPECT_NE(info.mOut.find("timecode 30 drop-frame, guessed from the chunk spacing"), std::string::npos);
        EXPECT_EQ(RunCcview({"text", track}).mOut, RunCcview({"text", SamplePath(sample)}).mOut) << sample;
    }
}

TEST(CcviewSave, TrackTextIsRecognisedByContentWhateverItsName) {
    TempDir dir;
    // One chunk at frame 30 (27027000 ticks): RCL; then "Hi" and EOC.
    const std::string path = dir.File("track.scc");
    // The name says SCC, but the content decides. At 900900 ticks a frame, the chunks lie at
    // frames 30, 31 and 32, and the EOC in the last shows "Hi" from 00:00:01;02. Three seconds are
    // 89.9 frames, so the cue ends within frame 121, which is 00:00:04;01.
    WriteFile(path, "608;0;27027000=94208080;27927900=c8e98080;28828800=942f8080");
    const RunResult run = RunCcview({"text", path, "--format", "txt"});
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    // The caption still on screen at the end lasts the default 3 seconds.
    EXPECT_EQ(run.mOut, "00:00:01;02 00:00:04;01\nHi\n\n");
}

}  // namespace
}  // namespace ccviewtest
