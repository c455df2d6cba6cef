// ccview convert from SRT and WebVTT: the corpus's pop-on captions come back
// from the SRT that ccview text writes, the options choose style, channel
// and rate, what the encoder had to do is said, and an independent reader
// reads our files.
#include "CcviewRunner.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <regex>

namespace ccviewtest {
namespace {

namespace fs = std::filesystem;

// One frame at 29.97 fps lasts 1001/30000 s, about 0.03337 s. The extra microsecond lets a
// difference of exactly one frame pass when the subtraction of two doubles rounds upwards.
constexpr double kOneFrame = 1001.0 / 30000.0 + 1e-6;

// Runs ccview text and parses each output line as a JSON object of its own, one per cue. EXPECT is
// used because gtest's ASSERT macros need a function that returns void; a failed run is recorded,
// and the caller's size check decides whether its test goes on.
std::vector<nlohmann::json> Cues(const std::string& inFile, const std::string& inStream = "CC1") {
    const RunResult text = RunCcview({"text", inFile, "--stream", inStream, "--format", "json"});
    EXPECT_EQ(text.mStatus, 0) << inFile << ": " << text.mErr;
    std::vector<nlohmann::json> cues;
    for (const std::string& line : Lines(text.mOut)) cues.push_back(nlohmann::json::parse(line));
    return cues;
}

// "N captions appear after their start ... (up to F frames late)" of convert's messages.
void DelaysSaid(const std::string& inMessages, int& outCount, int& outFrames) {
    // In this regex syntax a dot does not match a line break, so both numbers have to come from
    // the same line of the messages. A line such as "3 captions appear after their start (up to 5
    // frames late)" gives 3 and 5; with no such line both results stay 0.
    const std::regex said("([0-9]+) captions appear after their start.*up to ([0-9]+) frames late");
    std::smatch match;
    outCount = 0;
    outFrames = 0;
    if (std::regex_search(inMessages, match, said)) {
        outCount = std::stoi(match[1]);
        outFrames = std::stoi(match[2]);
    }
}

// The corpus files that hold pop-on captions only.
const char* const kPopOnFiles[] = {
    "FFmpeg/sub-scc-remux.scc",
    "cea608.js/allchars.scc",
    "cea608.js/backgrounds.scc",
    "cea608.js/strange_stuff.scc",
    "gst-plugins-rs/dn2018-1217.scc",
    "gst-plugins-rs/timecodes-cut-down-sample.scc",
    "libcaption/tos.scc",
    "node-captions/test.scc",
    "node-captions/time-test.scc",
    "pycaption/example.scc",
    "subtitleConverter/sccTest.scc",
    "subtitleConverter/test2.scc",
    "subtitleConverter/test5.scc",
    "ttconv/pop-on.scc",
};

class CorpusFromText : public ::testing::TestWithParam<const char*> {};

// The SRT of a pop-on file, converted back to SCC, gives the same cues: the
// same text with its italics and underline, start and end within a frame.
// A caption whose loading needs more frames than the cue before leaves (the
// original sent control codes once, we send them twice) starts late, by no
// more than convert says, and convert counts it.
TEST_P(CorpusFromText, SRTBackToSCCGivesTheSameCues) {
    const std::string original = SharedPath(std::string("corpus/") + GetParam());
    if (!fs::exists(original)) GTEST_SKIP() << "no " << original;
    TempDir folder;
    const std::string srt = folder.File("captions.srt");
    const RunResult text = RunCcview({"text", original, "--format", "srt"});
    ASSERT_EQ(text.mStatus, 0) << text.mErr;
    WriteFile(srt, text.mOut);
    const std::string copy = folder.File("copy.scc");
    const RunResult convert = RunCcview({"convert", srt, copy});
    ASSERT_EQ(convert.mStatus, 0) << convert.mErr;
    int delayed = 0;
    int largest = 0;
    DelaysSaid(convert.mErr, delayed, largest);

    // The SRT is read by ccview text as well, so a wrong cue count here separates a loss on the
    // way to SRT from one on the way back.
    const std::vector<nlohmann::json> expected = Cues(srt);
    const std::vector<nlohmann::json> wanted = Cues(original);
    ASSERT_EQ(expected.size(), wanted.size());
    const std::vector<nlohmann::json> got = Cues(copy);
    ASSERT_EQ(got.size(), wanted.size());
    int late = 0;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        SCOPED_TRACE("cue " + std::to_string(i + 1));
        EXPECT_EQ(got[i]["tagged"], wanted[i]["tagged"]);
        const double start = got[i]["start"]["seconds"].get<double>() - wanted[i]["start"]["seconds"].get<double>();
        const double end = got[i]["end"]["seconds"].get<double>() - wanted[i]["end"]["seconds"].get<double>();
        // A caption replaced by a late one stays until that one appears.
        const bool replacedLate = i + 1 < got.size() && got[i]["end"] == got[i + 1]["start"] &&
                                  end > kOneFrame && end <= largest * kOneFrame + kOneFrame;
        // With largest 4 an excused end may be up to 5 frames late, about 0.167 s, and the next
        // cue must begin exactly where this one ends. The last cue has no successor, so it is held
        // to one frame. With largest 0 the two limits on end exclude each other and nothing is
        // excused.
        if (!replacedLate) {
            EXPECT_LE(std::abs(end), kOneFrame);
        }
        // A start more than a frame late is counted and may reach the largest delay convert gave
        // plus one frame. With no delay reported that limit equals the tolerance itself, so such a
        // start fails.
        if (start > kOneFrame) {
            ++late;
            EXPECT_LE(start, largest * kOneFrame + kOneFrame);
        } else {
            EXPECT_GE(start, -kOneFrame);
        }
    }
    // Not an equality: a caption that convert counts but that is late by one frame or less passes
    // above without being counted here.
    EXPECT_LE(late, delayed);
}

// gtest takes letters, digits and underscores in a parameter's test name, so each other byte
// becomes an underscore: ttconv/pop-on.scc gives ttconv_pop_on_scc. Two paths that differ in
// punctuation alone would give the same name, which gtest rejects. The cast is needed because
// isalnum is undefined for negative char values.
std::string FileCaseName(const std::string& inPath) {
    std::string name;
    for (const char c : inPath) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusFromText, ::testing::ValuesIn(kPopOnFiles),
                         [](const ::testing::TestParamInfo<const char*>& inInfo) { return FileCaseName(inInfo.param); });

// Each cue carries one thing to recognise later: italics, a position at the top, underline. The
// gaps before the cues leave time to load or type the next caption.
const char* const kWebVTT =
    "WEBVTT\n\n"
    "00:00:02.000 --> 00:00:04.000\n<i>Hello</i> there\n\n"
    "00:00:05.000 --> 00:00:07.000 line:0\nAt the top\n\n"
    "00:00:08.000 --> 00:00:10.000\n<u>Last</u> one\n";

TEST(ConvertFromText, StreamStyleAndRateChooseWhatIsWritten) {
    TempDir folder;
    const std::string vtt = folder.File("in.vtt");
    WriteFile(vtt, kWebVTT);
    struct Case {
        const char* mName;
        std::vector<std::string> mOptions;
        const char* mOut;
        const char* mStream;
        const char* mRate;
        const char* mService = nullptr;  // the 708 service an MCC carries beside the 608 stream
    };
    // The first case gives no options and shows the defaults, CC1 and drop-frame. Paint-On and cc3
    // check that letter case does not matter. The MCC case without --service still expects S1, so
    // a 708 service is written by default; --service 0 leaves it out.
    const Case cases[] = {
        {"pop-on CC1", {}, "a.scc", "CC1", "30 drop-frame"},
        {"roll-up on CC2", {"--style", "roll-up-3", "--stream", "CC2"}, "b.scc", "CC2", "30 drop-frame"},
        {"paint-on on CC3", {"--style", "Paint-On", "--stream", "cc3"}, "c.scc", "CC3", "30 drop-frame"},
        {"non-drop SCC", {"--rate", "30"}, "d.scc", "CC1", "30"},
        {"MCC at 25", {"--rate", "25", "--stream", "CC4"}, "e.mcc", "CC4", "25", "S1"},
        {"MCC without a service", {"--service", "0"}, "f.mcc", "CC1", "30 drop-frame"},
        {"MCC with service 2 at 59.94", {"--service", "2", "--rate", "60DF"}, "g.mcc", "CC1", "60 drop-frame", "S2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        std::vector<std::string> arguments = {"convert", vtt, folder.File(c.mOut)};
        arguments.insert(arguments.end(), c.mOptions.begin(), c.mOptions.end());
        const RunResult convert = RunCcview(arguments);
        ASSERT_EQ(convert.mStatus, 0) << convert.mErr;
        const RunResult info = RunCcview({"info", folder.File(c.mOut), "--format", "json"});
        ASSERT_EQ(info.mStatus, 0) << info.mErr;
        const nlohmann::json parsed = nlohmann::json::parse(info.mOut);
        const nlohmann::json streams = c.mService ? nlohmann::json::array({c.mStream, c.mService})
                                                  : nlohmann::json::array({c.mStream});
        EXPECT_EQ(parsed["streams"], streams) << info.mOut;
        EXPECT_EQ(parsed["frame_rate"]["timecode"], c.mRate) << info.mOut;
        for (const auto& stream : streams) {
            const std::vector<nlohmann::json> cues = Cues(folder.File(c.mOut), stream.get<std::string>());
            ASSERT_EQ(cues.size(), 3u) << stream;
            EXPECT_EQ(cues[0]["tagged"], nlohmann::json::array({"<i>Hello</i> there"}));
            EXPECT_EQ(cues[1]["text"], "At the top");
            EXPECT_EQ(cues[2]["tagged"], nlohmann::json::array({"<u>Last</u> one"}));
            // Roll-up and paint-on text is typed out to be complete at the cue's
            // time; ccview text shows a 608 stream from its first typed pair.
            const bool typed = c.mOptions.size() >= 2 && c.mOptions[0] == "--style" && stream.get<std::string>()[0] != 'S';
            const double start = cues[0]["start"]["seconds"].get<double>();
            // Typed text may show up to half a second before the cue's 2.0 s, as its pairs arrive
            // one after another. The other streams must start within 0.05 s, a little over one
            // frame at 25 fps (0.04 s).
            if (typed) {
                EXPECT_GT(start, 1.5);
                EXPECT_LT(start, 2.05);
            } else {
                EXPECT_NEAR(start, 2.0, 0.05);
            }
            EXPECT_NEAR(cues[2]["end"]["seconds"].get<double>(), 10.0, 0.05);
        }
    }
}

TEST(ConvertFromText, WhatTheReaderAndTheEncoderHadToDoIsSaid) {
    TempDir folder;
    const std::string srt = folder.File("in.srt");
    // The first cue's end time holds an x, the second has two characters that have to be replaced
    // (an a with a macron and an en dash), and the third has five rows. Each provokes messages
    // checked below.
    WriteFile(srt,
              "1\n00:00:01,000 --> 00:00:0x,000\nunreadable\n\n"
              "2\n00:00:02,000 --> 00:00:04,000\nna\xC4\x81ve \xE2\x80\x93 dash\n\n"
              "3\n00:00:04,000 --> 00:00:08,000\none\ntwo\nthree\nfour\nfive\n");
    const RunResult convert = RunCcview({"convert", srt, folder.File("out.scc")});
    ASSERT_EQ(convert.mStatus, 0) << convert.mErr;
    EXPECT_NE(convert.mErr.find(srt + ":2: timing line not readable"), std::string::npos) << convert.mErr;
    EXPECT_NE(convert.mErr.find("1 cues could not be read"), std::string::npos) << convert.mErr;
    EXPECT_NE(convert.mErr.find("2 characters 608 cannot show were replaced"), std::string::npos) << convert.mErr;
    EXPECT_NE(convert.mErr.find("1 cues of more than 4 rows"), std::string::npos) << convert.mErr;
    EXPECT_TRUE(convert.mOut.empty());
    // The other commands read subtitles the same way.
    const std::vector<nlohmann::json> cues = Cues(srt);
    // The unreadable cue is dropped and the second one gives cues[0], so the five rows have to
    // come back as two cues to make three.
    ASSERT_EQ(cues.size(), 3u);
    EXPECT_EQ(cues[0]["text"], "naave - dash");
}

TEST(ConvertFromText, RefusesOptionsThatDoNotApply) {
    TempDir folder;
    const std::string srt = folder.File("in.srt");
    WriteFile(srt, "1\n00:00:01,000 --> 00:00:02,000\nA\n");
    // The loop relies on one layout: output path at index 2, option at 3, its value at 4. The
    // first case is refused because its input is an SCC file; the others have a subtitle input but
    // a stream, rate or style that is not accepted for an SCC output.
    const std::vector<std::vector<std::string>> cases = {
        {"convert", SamplePath("pop-on.scc"), folder.File("out.mcc"), "--style", "roll-up-2"},
        {"convert", srt, folder.File("out.scc"), "--stream", "T1"},
        {"convert", srt, folder.File("out.scc"), "--stream", "S1"},
        {"convert", srt, folder.File("out.scc"), "--rate", "25"},
        {"convert", srt, folder.File("out.scc"), "--style", "scroll"},
    };
    for (const auto& arguments : cases) {
        const RunResult convert = RunCcview(arguments);
        EXPECT_EQ(convert.mStatus, 64) << arguments[3] << " " << arguments[4] << ": " << convert.mErr;
        EXPECT_FALSE(fs::exists(arguments[2])) << arguments[3] << " " << arguments[4];
    }
}

TEST(ConvertFromText, HelpShowsExamplesFromText) {
    const RunResult help = RunCcview({"convert", "--help"});
    EXPECT_EQ(help.mStatus, 0);
    EXPECT_NE(help.mOut.find("ccview convert subtitles.srt show.scc"), std::string::npos) << help.mOut;
    EXPECT_NE(help.mOut.find("--style roll-up-3"), std::string::npos) << help.mOut;
}

// ffmpeg reads the texts of the cues from the SCC we make of subtitles.
TEST(ConvertFromText, FfmpegReadsTheSameTexts) {
    if (std::system("ffmpeg -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not installed";
    TempDir folder;
    const std::string srt = folder.File("in.srt");
    WriteFile(srt,
              "1\n00:00:01,000 --> 00:00:03,000\nFirst caption\n\n"
              "2\n00:00:04,000 --> 00:00:06,000\nTwo rows\nof text\n\n"
              "3\n00:00:07,000 --> 00:00:09,000\nCaf\xC3\xA9 \xE2\x99\xAA\n");
    ASSERT_EQ(RunCcview({"convert", srt, folder.File("out.scc")}).mStatus, 0);
    const std::string out = folder.File("ffmpeg.srt");
    const std::string command = "ffmpeg -v error -y -i '" + folder.File("out.scc") + "' '" + out + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> texts;
    for (const std::string& line : Lines(ReadFile(out))) {
        // Drops what belongs to SRT's layout: blank lines, timing lines and lines of digits alone,
        // the cue numbers. A caption row made of digits would go too, so the input texts hold
        // letters.
        if (line.empty() || line.find(" --> ") != std::string::npos ||
            line.find_first_not_of("0123456789") == std::string::npos) {
            continue;
        }
        // ffmpeg's SRT places the rows with its own markup.
        texts.push_back(std::regex_replace(line, std::regex("<[^>]*>|\\{[^}]*\\}|\r"), ""));
    }
    // Rows are compared in one flat list, so the two-row cue fills two entries.
    EXPECT_EQ(texts, (std::vector<std::string>{"First caption", "Two rows", "of text", "Caf\xC3\xA9 \xE2\x99\xAA"}));
}

}  // namespace
}  // namespace ccviewtest
