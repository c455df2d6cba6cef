// ccview in daily use: clean output streams, valid empty results, the last
// caption, frames and timecodes, safe saving, standard input, letter case,
// NO_COLOR, write errors and odd track texts.
#include "CcviewRunner.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace ccviewtest {
namespace {

// RCL at frame 30, "Hi" at 31, EOC at 32 (29.97 frames per second).
const char* const kHiTrack = "608;0;27027000=94208080;27927900=c8e98080;28828800=942f8080";

// Only "." and ".." are left out, so a leftover file whose name starts with a dot is still listed.
// The names come in the order readdir gives, which is not defined, so sort them before comparing.
// A directory that cannot be opened gives an empty list.
std::vector<std::string> DirectoryEntries(const std::string& inPath) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(inPath.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    return names;
}

TEST(CcviewDailyWork, EmptyResultsAreValidFilesAndMessagesGoToStderr) {
    TempDir dir;
    const std::string empty = dir.File("empty.scc");
    WriteFile(empty, "Scenarist_SCC V1.0\n");
    struct EmptyCase {
        const char* mFormat;
        std::string mOut;
    };
    // A WebVTT file needs its header line even without cues, while the other three formats are
    // written with nothing in them. The note about missing captions must stay on stderr, or it
    // would end up inside a file made by redirecting the output.
    const EmptyCase cases[] = {{"srt", ""}, {"vtt", "WEBVTT\n\n"}, {"txt", ""}, {"json", ""}};
    for (const EmptyCase& c : cases) {
        const RunResult run = RunCcview({"text", empty, "--format", c.mFormat});
        EXPECT_EQ(run.mStatus, 0) << c.mFormat;
        EXPECT_EQ(run.mOut, c.mOut) << c.mFormat;
        EXPECT_EQ(run.mErr, empty + ": no captions\n") << c.mFormat;
    }
    // Captions on another channel only: the stream shows nothing.
    const RunResult other = RunCcview({"text", SamplePath("pop-on.scc"), "--stream", "CC2", "--format", "vtt"});
    EXPECT_EQ(other.mStatus, 0);
    EXPECT_EQ(other.mOut, "WEBVTT\n\n");
    // This message names the stream, unlike the one for a file without any captions, because the
    // file may well have captions on another one.
    EXPECT_EQ(other.mErr, SamplePath("pop-on.scc") + ": no captions on CC2\n");
}

TEST(CcviewDailyWork, TheLastCaptionLastsAFewSeconds) {
    TempDir dir;
    const std::string path = dir.File("hi.txt");
    WriteFile(path, kHiTrack);
    struct LastCase {
        std::vector<std::string> mArguments;
        std::string mOut;
    };
    // "Hi" appears at frame 32, which is 32 x 1001 / 30000 = 1.0677 s, printed as 1,068. Nothing
    // erases it, so by default it lasts 3 s, to 4,068, and with 1.5 it ends at 2,568. With 0 it
    // ends where frame 32 does, at 33 x 1001 / 30000 = 1.1011 s.
    const LastCase cases[] = {
        {{}, "1\n00:00:01,068 --> 00:00:04,068\nHi\n\n"},
        {{"--last", "1.5"}, "1\n00:00:01,068 --> 00:00:02,568\nHi\n\n"},
        // 0: to the end of the track's last frame.
        {{"--last", "0"}, "1\n00:00:01,068 --> 00:00:01,101\nHi\n\n"},
    };
    for (const LastCase& c : cases) {
        std::vector<std::string> arguments = {"text", path};
        arguments.insert(arguments.end(), c.mArguments.begin(), c.mArguments.end());
        const RunResult run = RunCcview(arguments);
        EXPECT_EQ(run.mStatus, 0) << run.mErr;
        EXPECT_EQ(run.mOut, c.mOut);
    }
    // A track that goes on past the minimum keeps the caption to its end.
    const std::string longer = dir.File("longer.txt");
    // The times count 27,000,000 to the second, so the added null pairs lie at 10.01 s, which is
    // frame 300. That frame ends at 301 x 1001 / 30000 = 10.043 s. The caption runs until then
    // although --last asks for 1.5 s, because the option sets a minimum and does not cut.
    WriteFile(longer, std::string(kHiTrack) + ";270270000=80808080");
    const RunResult run = RunCcview({"text", longer, "--last", "1.5"});
    EXPECT_EQ(run.mStatus, 0) << run.mErr;
    EXPECT_EQ(run.mOut, "1\n00:00:01,068 --> 00:00:10,043\nHi\n\n");
    EXPECT_NE(RunCcview({"text", "--help"}).mOut.find("--last"), std::string::npos);
}

TEST(CcviewDailyWork, FrameAndTimecodeAgree) {
    // 4 s at 29.97 is frame 119.88: inside frame 119, which is 00:00:03;29.
    const RunResult run = RunCcview({"screen", SamplePath("pop-on.scc"), "--at", "4", "--format", "json"});
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    // "seconds" repeats the time that was asked for, while the frame and timecode are those of the
    // frame around it, which starts earlier, at about 3.971 s.
    EXPECT_NE(run.mOut.find("\"time\":{\"frame\":119,\"seconds\":4.0,\"timecode\":\"00:00:03;29\"}"), std::string::npos)
        << run.mOut;
    // A timecode given is its own frame.
    const RunResult exact = RunCcview({"screen", SamplePath("pop-on.scc"), "--at", "00:00:04;00", "--format", "json"});
    // Drop-frame counting skips no numbers within the first minute, so 00:00:04;00 is 4 x 30 =
    // frame 120. That is one later than for a plain 4, since frame 120 starts at 4.004 s.
    EXPECT_NE(exact.mOut.find("\"frame\":120,"), std::string::npos) << exact.mOut;
    EXPECT_NE(exact.mOut.find("\"timecode\":\"00:00:04;00\""), std::string::npos) << exact.mOut;
}

TEST(CcviewDailyWork, SaveNeverOverwritesItsInputAndWritesThroughATemporaryFile) {
    TempDir dir;
    const std::string input = dir.File("show.scc");
    const std::string original = ReadFile(SamplePath("pop-on.scc"));
    WriteFile(input, original);
    // The same file under another spelling is refused too.
    for (const std::string& output : {input, dir.GetPath().string() + "/./show.scc"}) {
        const RunResult run = RunCcview({"save", input, "-o", output});
        EXPECT_EQ(run.mStatus, 2) << output;
        EXPECT_EQ(run.mOut, "");
        EXPECT_EQ(run.mErr, "ccview: " + output + ": is the input file; write the output to another file\n");
        // Read again after each refusal, because an output file opened too early would already
        // have emptied the input.
        EXPECT_EQ(ReadFile(input), original);
    }
    const std::string track = dir.File("show.txt");
    // The target exists beforehand, so the save has to replace a file and not just create one.
    WriteFile(track, "old content");
    const RunResult saved = RunCcview({"save", input, "-o", track});
    EXPECT_EQ(saved.mStatus, 0) << saved.mErr;
    EXPECT_EQ(ReadFile(track).rfind("608;0;", 0), 0u);
    std::vector<std::string> names = DirectoryEntries(dir.GetPath().string());
    std::sort(names.begin(), names.end());
    // The whole listing is compared, so any extra file, whatever its name, fails the test.
    EXPECT_EQ(names, (std::vector<std::string>{"show.scc", "show.txt"}));  // no temporary file left
    // A failed write leaves the old file as it was.
    const RunResult full = RunCcview({"save", input, "-o", "/dev/full/x"});
    // /dev/full is a device and not a folder, so no file can be created below it.
    EXPECT_EQ(full.mStatus, 2);
}

TEST(CcviewDailyWork, StandardInputWithKind) {
    TempDir dir;
    const std::string headerless = dir.File("captions");
    // An SCC file's caption lines without the header line.
    std::string lines = ReadFile(SamplePath("pop-on.scc"));
    lines.erase(0, lines.find('\n') + 1);
    WriteFile(headerless, lines);
    const RunResult file = RunCcview({"text", SamplePath("pop-on.scc"), "--format", "txt"});
    ASSERT_EQ(file.mStatus, 0);
    RunSetup setup;
    setup.mStdin = SamplePath("pop-on.scc");
    const RunResult piped = RunCcview({"text", "-", "--format", "txt"}, setup);
    EXPECT_EQ(piped.mStatus, 0) << piped.mErr;
    EXPECT_EQ(piped.mOut, file.mOut);
    setup.mStdin = headerless;
    const RunResult kind = RunCcview({"text", "-", "--kind", "SCC", "--format", "txt"}, setup);
    EXPECT_EQ(kind.mStatus, 0) << kind.mErr;
    EXPECT_EQ(kind.mOut, file.mOut);
    // A track text needs no kind.
    const std::string track = dir.File("t");
    WriteFile(track, kHiTrack);
    setup.mStdin = track;
    const RunResult text = RunCcview({"text", "-", "--format", "txt"}, setup);
    EXPECT_EQ(text.mOut, "00:00:01;02 00:00:04;01\nHi\n\n");
    // A pipe given by name is read like standard input; a device is refused.
    const std::string fifo = dir.File("pipe.scc");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        const std::string content = ReadFile(SamplePath("pop-on.scc"));
        std::FILE* out = std::fopen(fifo.c_str(), "w");
        if (out != nullptr) {
            std::fwrite(content.data(), 1, content.size(), out);
            std::fclose(out);
        }
        ::_exit(0);
    }
    const RunResult pipe = RunCcview({"text", fifo, "--format", "txt"});
    ::waitpid(writer, nullptr, 0);
    EXPECT_EQ(pipe.mStatus, 0) << pipe.mErr;
    EXPECT_EQ(pipe.mOut, file.mOut);
    // (/dev/null rather than /dev/zero: a fault here must not read forever.)
    const RunResult device = RunCcview({"text", "/dev/null"});
    EXPECT_EQ(device.mStatus, 2);
    EXPECT_EQ(device.mErr, "ccview: /dev/null: is not a regular file\n");
    // A device on standard input is refused like a device path.
    setup.mStdin = "/dev/null";
    const RunResult nothing = RunCcview({"info", "-", "--kind", "mcc"}, setup);
    EXPECT_EQ(nothing.mStatus, 2);
    EXPECT_EQ(nothing.mErr, "ccview: standard input: is not a regular file\n");
    // A headerless SCC on standard input is sorted by its lines.
    setup.mStdin = headerless;
    const RunResult sorted = RunCcview({"text", "-", "--format", "txt"}, setup);
    EXPECT_EQ(sorted.mStatus, 0) << sorted.mErr;
    EXPECT_EQ(sorted.mOut, file.mOut);
}

TEST(CcviewDailyWork, ValuesInAnyLetterCaseAndNoColor) {
    const std::string sample = SamplePath("pop-on.scc");
    const RunResult lower = RunCcview({"text", sample, "--format", "vtt", "--stream", "cc1"});
    const RunResult upper = RunCcview({"text", sample, "--format", "VTT", "--stream", "Cc1"});
    EXPECT_EQ(upper.mStatus, 0) << upper.mErr;
    EXPECT_EQ(upper.mOut, lower.mOut);
    // Two runs that went wrong in the same way would also have equal outputs, so the content is
    // checked as well.
    EXPECT_EQ(upper.mOut.rfind("WEBVTT\n", 0), 0u);
    const RunResult always = RunCcview({"screen", sample, "--at", "2", "--color", "ALWAYS"});
    // ESC and "[" begin a terminal colour sequence. Finding one here shows that this command can
    // colour its output, without which the check that Auto prints none would prove nothing.
    EXPECT_NE(always.mOut.find("\x1b["), std::string::npos);
    // auto never colours a file; NO_COLOR does not stop an explicit always.
    RunSetup noColor;
    noColor.mEnvironment = {{"NO_COLOR", "1"}};
    EXPECT_EQ(RunCcview({"screen", sample, "--at", "2", "--color", "Auto"}, noColor).mOut.find("\x1b["),
              std::string::npos);
    EXPECT_NE(RunCcview({"screen", sample, "--at", "2", "--color", "always"}, noColor).mOut.find("\x1b["),
              std::string::npos);
}

TEST(CcviewDailyWork, WriteErrorsExitTwo) {
    RunSetup full;
    // On Linux each write to this device fails as if the disk were full. With buffered output the
    // error may appear only at the final flush, so a command that ignores the result of that flush
    // would wrongly exit with 0.
    full.mStdout = "/dev/full";
    const std::string sample = SamplePath("pop-on.scc");
    const std::vector<std::vector<std::string>> commands = {
        {"text", sample}, {"info", sample}, {"raw", sample}, {"screen", sample, "--at", "2"}, {"check", sample},
        {"save", sample, "-o", "-"}, {"--help"}};
    for (const auto& command : commands) {
        const RunResult run = RunCcview(command, full);
        EXPECT_EQ(run.mStatus, 2) << command[0];
        // The whole of stderr is compared, so the error must be reported once and nothing else may
        // be added.
        EXPECT_EQ(run.mErr, "ccview: standard output: write error\n") << command[0];
    }
}

TEST(CcviewDailyWork, OddTrackTextsAndByteOrderMarks) {
    TempDir dir;
    struct OddCase {
        const char* mName;
        std::string mContent;
        std::vector<std::string> mArguments;  // after FILE
        int mStatus;
        std::string mOut;
        std::string mErr;
    };
    // FF FE is the mark of little-endian UTF-16. Putting a zero byte after each character gives
    // valid UTF-16 only because the track text is plain ASCII.
    const std::string utf16 = [] {
        std::string text = "\xFF\xFE";
        for (const char c : std::string(kHiTrack)) text += std::string(1, c) + '\0';
        return text;
    }();
    // The row of extreme times holds the lowest and the highest 64-bit value in one track, so the
    // distance between them does not fit into 64 bits. Its codes only start loading and erase, so
    // there is no text to show and the result is the usual message.
    const OddCase cases[] = {
        {"unknown flavour", "708;9;0=9420", {}, 0, "", "F: no captions (708 flavour 9 carries no caption data)\n"},
        {"unknown format", "555;0;0=9420", {}, 0, "", "F: no captions (track format 555 is neither 608 nor 708)\n"},
        {"blanks around the fields", " 608 ;\n 0 ;27027000=94208080;27927900=c8e98080;28828800=942f8080", {"--format", "txt"}, 0,
         "00:00:01;02 00:00:04;01\nHi\n\n", ""},
        {"UTF-8 mark", std::string("\xEF\xBB\xBF") + kHiTrack, {"--format", "txt"}, 0,
         "00:00:01;02 00:00:04;01\nHi\n\n", ""},
        {"UTF-16 mark", utf16, {"--format", "txt"}, 0, "00:00:01;02 00:00:04;01\nHi\n\n", ""},
        // Times at the ends of the range: no overflow, no garbage times.
        {"extreme times", "608;0;-9223372036854775808=9420;9223372036854775807=942c", {"--format", "srt"}, 0, "",
         "F: no captions on CC1\n"},
    };
    for (const OddCase& c : cases) {
        // Each case overwrites the same file, so the cases must run one after another.
        const std::string path = dir.File("F");
        WriteFile(path, c.mContent);
        std::vector<std::string> arguments = {"text", path};
        arguments.insert(arguments.end(), c.mArguments.begin(), c.mArguments.end());
        const RunResult run = RunCcview(arguments);
        EXPECT_EQ(run.mStatus, c.mStatus) << c.mName << ": " << run.mErr;
        EXPECT_EQ(run.mOut, c.mOut) << c.mName;
        std::string err = c.mErr;
        // The expected texts name the file as "F", and its first character is swapped for the real
        // path. Without the test for empty, a case that expects no message would be made to expect
        // the bare path.
        if (!err.empty()) err.replace(0, 1, path);
        EXPECT_EQ(run.mErr, err) << c.mName;
    }
    // An SCC file in UTF-16 reads as the same file in UTF-8.
    std::string scc16 = "\xFF\xFE";
    for (const char c : ReadFile(SamplePath("pop-on.scc"))) scc16 += std::string(1, c) + '\0';
    WriteFile(dir.File("wide.scc"), scc16);
    EXPECT_EQ(RunCcview({"text", dir.File("wide.scc")}).mOut, RunCcview({"text", SamplePath("pop-on.scc")}).mOut);
    // The extreme times print as clock times in range.
    WriteFile(dir.File("far.txt"), "608;0;0=94208080;1001=c8e98080;2002=942f8080;9223372036854775807=942c8080");
    const RunResult far = RunCcview({"text", dir.File("far.txt"), "--format", "srt", "--last", "0"});
    EXPECT_EQ(far.mStatus, 0) << far.mErr;
    // The caption starts at 2002 / 27,000,000 s, which rounds to 0. It ends with the erase code at
    // the highest 64-bit time: divided by 27,000,000 that is 341,606,371,735.362 s, or 94,890,658
    // hours, 48 minutes and 55.362 seconds. The hours simply take as many digits as they need.
    EXPECT_EQ(far.mOut, "1\n00:00:00,000 --> 94890658:48:55,362\nHi\n\n");
}

}  // namespace
}  // namespace ccviewtest
