// ccview on bad command lines and bad files: one line on stderr, exit 2 for
// a file problem, 64 for a usage problem; never a crash.
#include "CcviewRunner.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace ccviewtest {
namespace {

// One command line and the outcome it must give. There is no field for standard output, because
// the loop expects it to be empty in each case.
struct BadCase {
    // Only labels a failed expectation; ccview is not given it.
    const char* mName;
    // Handed over without a shell, so the semicolon in a time such as 00:00:01;45 needs no
    // quoting.
    std::vector<std::string> mArguments;
    int mStatus;
    std::string mMessage;  // the whole stderr line; empty: only its start "ccview: usage: " is checked
};

TEST(CcviewBadInput, OneLineAndTheExitStatus) {
    // A readable caption file, so that a row using it fails for its one wrong argument and not for
    // its input.
    const std::string sample = SamplePath("pop-on.scc");
    // The rows are independent of each other, each being a run of its own. Messages repeat the
    // argument as it was typed, except that a stream name comes back in capitals: cc1 is reported
    // as CC1. A time that has the right shape but a value out of range gets a reason after the
    // general text, as frame 45 does at 30 frames a second.
    const BadCase cases[] = {
        {"missing file", {"text", "/nonexistent/x.scc"}, 2, "ccview: /nonexistent/x.scc: No such file or directory"},
        {"missing file for info", {"info", "/nonexistent/x.mcc"}, 2,
         "ccview: /nonexistent/x.mcc: No such file or directory"},
        {"directory", {"screen", SamplePath(""), "--at", "1"}, 2, "ccview: " + SamplePath("") + ": is a directory"},
        {"unwritable output", {"save", sample, "-o", "/nonexistent/dir/t.txt"}, 2,
         "ccview: /nonexistent/dir/t.txt: No such file or directory"},
        {"unknown stream", {"text", sample, "--stream", "CC9"}, 64,
         "ccview: --stream CC9: unknown stream (CC1-CC4, T1-T4 or S1-S6)"},
        {"708 stream of a 608 file", {"text", sample, "--stream", "S1"}, 64,
         "ccview: --stream S1: the file carries no 708 caption data"},
        {"608 stream of a 708-only file", {"screen", SamplePath("two-windows.mcc"), "--at", "1", "--stream", "cc1"}, 64,
         "ccview: --stream CC1: the file carries no 608 caption data"},
        {"malformed time", {"screen", sample, "--at", "12:3x"}, 64,
         "ccview: --at 12:3x: not a time (HH:MM:SS:FF, HH:MM:SS;FF, HH:MM:SS,mmm, HH:MM:SS.mmm or seconds)"},
        {"frame past the rate", {"screen", sample, "--at", "00:00:01;45"}, 64,
         "ccview: --at 00:00:01;45: not a time (HH:MM:SS:FF, HH:MM:SS;FF, HH:MM:SS,mmm, HH:MM:SS.mmm or seconds): frame 45 is past the 30 frames "
         "of a second of this file"},
        {"minutes out of range", {"raw", sample, "--from", "00:61:00:00"}, 64,
         "ccview: --from 00:61:00:00: not a time (HH:MM:SS:FF, HH:MM:SS;FF, HH:MM:SS,mmm, HH:MM:SS.mmm or seconds): minutes and seconds run from "
         "00 to 59"},
        {"negative seconds", {"screen", sample, "--at", "-3"}, 64,
         "ccview: --at -3: not a time (HH:MM:SS:FF, HH:MM:SS;FF, HH:MM:SS,mmm, HH:MM:SS.mmm or seconds)"},
        {"text format", {"text", sample, "--format", "doc"}, 64, "ccview: --format doc: must be srt, vtt, txt or json"},
        {"screen format", {"screen", sample, "--at", "1", "--format", "srt"}, 64,
         "ccview: --format srt: must be text or json"},
        {"colour", {"screen", sample, "--at", "1", "--color", "sometimes"}, 64,
         "ccview: --color sometimes: must be auto, always or never"},
        {"both raw kinds", {"raw", sample, "--608", "--708"}, 64,
         "ccview: usage: --608 excludes --708 (see ccview --help)"},
        {"count not a number", {"raw", sample, "--count", "many"}, 64,
         "ccview: --count many: must be a number of frames, 0 or more"},
        {"negative count", {"raw", sample, "--count", "-1"}, 64,
         "ccview: --count -1: must be a number of frames, 0 or more"},
        {"exponent is not a time", {"screen", sample, "--at", "1e9"}, 64,
         "ccview: --at 1e9: not a time (HH:MM:SS:FF, HH:MM:SS;FF, HH:MM:SS,mmm, HH:MM:SS.mmm or seconds)"},
        {"unknown kind", {"text", sample, "--kind", "srt"}, 64, "ccview: --kind srt: must be scc or mcc"},
        {"check reading speed", {"check", sample, "--max-cps", "0"}, 64,
         "ccview: --max-cps 0: must be from 1 to 1000 characters per second"},
        {"negative last", {"text", sample, "--last", "-2"}, 64, "ccview: --last -2: must be seconds from 0 to 3600"},
        {"output is a directory", {"save", sample, "-o", SamplePath("")}, 2,
         "ccview: " + SamplePath("") + ": is a directory"},
        {"unknown option", {"text", sample, "--bogus"}, 64, ""},
        {"no command", {}, 64, ""},
        {"unknown command", {"frobnicate", sample}, 64,
         "ccview: frobnicate: unknown command (info, screen, text, raw, save, convert or check; see ccview --help)"},
        {"missing --at", {"screen", sample}, 64, ""},
        {"missing -o", {"save", sample}, 64, ""},
        {"missing FILE", {"info"}, 64, ""},
    };
    for (const BadCase& c : cases) {
        const RunResult run = RunCcview(c.mArguments);
        EXPECT_EQ(run.mStatus, c.mStatus) << c.mName;
        EXPECT_EQ(run.mOut, "") << c.mName;
        const std::vector<std::string> lines = Lines(run.mErr);
        // An assertion and not an expectation, since lines[0] is read next and would not exist if
        // nothing was written. A failure here ends the whole test, so the cases after it do not
        // run.
        ASSERT_EQ(lines.size(), 1u) << c.mName << ": " << run.mErr;
        if (c.mMessage.empty()) {
            // Searching backwards from position 0 can match only at the very start, so this checks
            // a prefix; the rest of the usage text may change freely.
            EXPECT_EQ(lines[0].rfind("ccview: usage: ", 0), 0u) << c.mName << ": " << lines[0];
        } else {
            EXPECT_EQ(lines[0], c.mMessage) << c.mName;
        }
    }
}

TEST(CcviewBadInput, HelpOnEveryCommand) {
    const RunResult top = RunCcview({"--help"});
    EXPECT_EQ(top.mStatus, 0);
    for (const char* command : {"info", "screen", "text", "raw", "save", "check"}) {
        // The general help has to mention the command's name somewhere; where and how is left
        // open.
        EXPECT_NE(top.mOut.find(command), std::string::npos) << command;
        // Help is asked for without FILE or any required option. It must win over the usage check,
        // because info alone ends with 64.
        const RunResult help = RunCcview({command, "--help"});
        EXPECT_EQ(help.mStatus, 0) << command;
        EXPECT_NE(help.mOut.find("Usage:"), std::string::npos) << command;
        EXPECT_EQ(help.mErr, "") << command;
    }
    // The screen command is a usage error without --at, so its own help has to name that option.
    EXPECT_NE(RunCcview({"screen", "--help"}).mOut.find("--at"), std::string::npos);
}

// Holding no captions is a normal result with status 0, unlike a file that is not recognised,
// which ends with 2.
TEST(CcviewBadInput, FilesWithoutCaptionsSaySo) {
    TempDir dir;
    // A header and no captions: a valid file of its kind.
    const std::string empty = dir.File("empty.scc");
    // The header line is what makes this a caption file; a file of zero bytes is refused in the
    // next test.
    WriteFile(empty, "Scenarist_SCC V1.0\n\n");
    // Messages never go into the data: the notice is on stderr.
    const RunResult text = RunCcview({"text", empty});
    EXPECT_EQ(text.mStatus, 0);
    EXPECT_EQ(text.mOut, "");
    // The notice starts with the path and lacks the "ccview: " that error messages begin with.
    EXPECT_EQ(text.mErr, empty + ": no captions\n");
    const RunResult screen = RunCcview({"screen", empty, "--at", "1"});
    EXPECT_EQ(screen.mStatus, 0);
    EXPECT_EQ(screen.mOut, "");
    EXPECT_EQ(screen.mErr, empty + ": no captions\n");
    // Machine-read output stays clean: the notice goes to stderr.
    const RunResult json = RunCcview({"text", empty, "--format", "json"});
    EXPECT_EQ(json.mStatus, 0);
    // Not even an empty JSON value is written, so a reader of this output must accept zero bytes.
    EXPECT_EQ(json.mOut, "");
    EXPECT_EQ(json.mErr, empty + ": no captions\n");
    const RunResult info = RunCcview({"info", empty});
    EXPECT_EQ(info.mStatus, 0);
    // For info the absence of captions is the answer itself, so it belongs on standard output. The
    // text compared spans two adjacent lines with their padding, so a change of column width or
    // line order fails here.
    EXPECT_NE(info.mOut.find("chunks:           0\nstreams:          none (the file holds no captions)\n"),
              std::string::npos)
        << info.mOut;
    // The corpus folder is optional; without it only this last part is left out and the checks
    // above still count.
    if (SharedDirPresent()) {
        const RunResult header = RunCcview({"text", SharedPath("corpus/PRONOM_Research/MCC_V1.mcc")});
        EXPECT_EQ(header.mStatus, 0);
        EXPECT_EQ(header.mOut, "");
        EXPECT_EQ(header.mErr, SharedPath("corpus/PRONOM_Research/MCC_V1.mcc") + ": no captions\n");
    }
}

// What is no SCC or MCC file is refused by every command, wherever it comes from.
TEST(CcviewBadInput, FilesThatAreNoCaptionFilesAreRefused) {
    TempDir dir;
    // The content decides, not the extension: subtitles under .scc are refused, and so is a text
    // file with a line that looks like a timed SCC line but has no header. The picture's length of
    // 16 is given explicitly (8 + 4 + 4 bytes), since a string built from the literal alone would
    // end at its first null byte.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"zero-bytes.scc", ""},
        {"blank-lines.mcc", "\r\n  \r\n"},
        {"subtitles.scc", "1\n00:00:01,000 --> 00:00:02,000\nHello\n"},
        {"picture.mcc", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"notes.txt", "Shopping list\n00:00:01;00 9420\n"},
    };
    const std::string out = dir.File("out.mcc");
    for (const auto& file : files) {
        const std::string path = dir.File(file.first);
        WriteFile(path, file.second);
        // Each command line is complete and its output path lies in the temporary directory, so
        // the input is the only thing to object to. A missing --at, for instance, would give 64 in
        // place of 2.
        const std::vector<std::vector<std::string>> commands = {
            {"info", path},  {"screen", path, "--at", "1"}, {"text", path},
            {"raw", path},   {"save", path, "-o", dir.File("t.txt")},
            {"check", path}, {"convert", path, out},
        };
        for (const auto& command : commands) {
            const RunResult run = RunCcview(command);
            EXPECT_EQ(run.mStatus, 2) << file.first << " " << command[0];
            EXPECT_EQ(run.mErr, "ccview: " + path + ": not an SCC or MCC file\n") << file.first << " " << command[0];
            EXPECT_EQ(run.mOut, "") << file.first << " " << command[0];
        }
        RunSetup setup;
        // The same bytes arrive as standard input, where the message has no path to give and names
        // the source instead.
        setup.mStdin = path;
        const RunResult piped = RunCcview({"info", "-"}, setup);
        EXPECT_EQ(piped.mStatus, 2) << file.first;
        EXPECT_EQ(piped.mErr, "ccview: standard input: not an SCC or MCC file\n") << file.first;
    }
}

// A stream on standard input that is no caption file is refused on its head,
// while its writer still holds the pipe open: ccview does not wait for the
// end of a stream that may never end (or fill the memory with it).
TEST(CcviewBadInput, AnEndlessStreamIsRefusedOnItsHead) {
    TempDir dir;
    const std::string fifo = dir.File("stream");
    // Checked before the thread starts: leaving the test early with a thread not yet joined would
    // terminate the program.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> done{false};
    std::atomic<bool> heldOpen{false};
    // Opening a FIFO for writing blocks until a reader opens it, so this has to run beside ccview
    // and not ahead of it.
    std::thread writer([&]() {
        const int descriptor = ::open(fifo.c_str(), O_WRONLY);
        if (descriptor < 0) return;
        const std::string zeros(8192, '\0');
        // True only if the whole block was written; a short or failed write makes the test fail.
        heldOpen = ::write(descriptor, zeros.data(), zeros.size()) == static_cast<ssize_t>(zeros.size());
        // Holds the pipe open until ccview is done, or gives up after a minute.
        for (int i = 0; i < 600 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // If ccview ended first, done is true and the value stays. If the loop ran out after 600
        // waits of 100 ms, done is still false and so is the result. This must come before the
        // close: the close could let a waiting ccview finish, and done would then be set too late
        // to tell the two apart.
        heldOpen = heldOpen && done;
        ::close(descriptor);
    });
    RunSetup setup;
    setup.mStdin = fifo;
    const RunResult run = RunCcview({"info", "-"}, setup);
    // Set before the join, or the join would sit out the rest of the writer's minute.
    done = true;
    writer.join();
    // Read only after the join, when the writer has stored its final value.
    EXPECT_TRUE(heldOpen) << "ccview waited for the stream to end";
    EXPECT_EQ(run.mStatus, 2);
    EXPECT_EQ(run.mErr, "ccview: standard input: not an SCC or MCC file\n");
}

// A saved track text that is cut short is not taken for a whole one.
TEST(CcviewBadInput, DamagedTrackTextsSayHowFarTheyRead) {
    TempDir dir;
    const std::string path = dir.File("cut.txt");
    // Three items of time=bytes, 900900 ticks apart, which is one frame at 29.97 frames per
    // second. The last has three hex digits, one and a half bytes, so two of the three chunks can
    // be read.
    WriteFile(path, "608;0;27027000=94208080;27927900=c8e98080;28828800=942");
    for (const char* command : {"info", "text"}) {
        const RunResult run = RunCcview({command, path});
        EXPECT_EQ(run.mStatus, 2) << command;
        EXPECT_EQ(run.mErr, "ccview: " + path + ": damaged track text: read to chunk 2 of 3, then an item that is not whole\n")
            << command;
    }
    // With nothing after its equals sign the third item counts as whole, so the same text is now
    // accepted.
    WriteFile(path, "608;0;27027000=94208080;27927900=c8e98080;28828800=");
    EXPECT_EQ(RunCcview({"info", path}).mStatus, 0);
}

// The outcome for noise is not fixed to one result; what is checked is that each run ends in an
// allowed way.
TEST(CcviewBadInput, AnyBytesAtAllAreHandled) {
    TempDir dir;
    // The seed is fixed and the generator's sequence is set by the C++ standard, so a failure can
    // be repeated with the same bytes.
    std::mt19937 random(20240101);
    std::string noise(8192, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);
    // Noise as a file of every kind, and noise after valid-looking starts.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"noise.scc", noise},
        {"noise.mcc", noise},
        {"noise.txt", noise},
        {"header.scc", "Scenarist_SCC V1.0\n\n00:00:01;00\t" + noise},
        {"header.mcc", "File Format=MacCaption_MCC V1.0\nTime Code Rate=30DF\n00:00:01;00\tT" + noise},
        {"track608.txt", "608;0;0=" + noise},
        {"track708.txt", "708;3;0=" + noise + ";900900=TS" + noise},
    };
    for (const auto& file : files) {
        const std::string path = dir.File(file.first);
        WriteFile(path, file.second);
        const std::vector<std::vector<std::string>> commands = {
            {"info", path},
            {"text", path, "--format", "json"},
            {"screen", path, "--at", "1", "--format", "json"},
            {"raw", path, "--count", "50"},
        };
        for (const auto& command : commands) {
            const RunResult run = RunCcview(command);
            // Noise is no caption file, and noise in a track text damages it.
            const bool refused = run.mStatus == 2 && (run.mErr == "ccview: " + path + ": not an SCC or MCC file\n" ||
                                                      run.mErr.find(": damaged track text: ") != std::string::npos);
            // Status 2 passes only with one of the two known messages. A run that did not exit
            // normally has status -1 and matches none of the three.
            EXPECT_TRUE(run.mStatus == 0 || run.mStatus == 64 || refused)
                << file.first << " " << command[0] << ": " << run.mErr;
            // Checked separately, because a status of 0 or 64 alone would let such a message
            // through.
            EXPECT_EQ(run.mErr.find("internal error"), std::string::npos) << file.first << " " << command[0];
        }
    }
}

}  // namespace
}  // namespace ccviewtest
