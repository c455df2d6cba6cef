// ccview convert: round trips through SCC and MCC keep what a viewer sees
// (ccview text) and the bytes of every frame (ccview raw); an independent
// reader agrees; and the command's errors.
#include "CcviewRunner.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace ccviewtest {
namespace {

namespace fs = std::filesystem;

RunResult Ccview(const std::vector<std::string>& inArguments) { return RunCcview(inArguments); }

// Keeps the order in which info lists the streams, which the rate tests compare. After a failed
// run it returns an empty list, because parsing the output of such a run could throw before the
// test goes on.
std::vector<std::string> Streams(const std::string& inFile) {
    const RunResult info = Ccview({"info", inFile, "--format", "json"});
    EXPECT_EQ(info.mStatus, 0) << inFile << ": " << info.mErr;
    std::vector<std::string> streams;
    if (info.mStatus != 0) return streams;
    const nlohmann::json parsed = nlohmann::json::parse(info.mOut);
    for (const auto& stream : parsed["streams"]) streams.push_back(stream.get<std::string>());
    return streams;
}

bool InField1(const std::string& inStream) {
    return inStream == "CC1" || inStream == "CC2" || inStream == "T1" || inStream == "T2";
}

// Every cue of a stream as one JSON object per line.
std::vector<nlohmann::json> Cues(const std::string& inFile, const std::string& inStream) {
    const RunResult text = Ccview({"text", inFile, "--stream", inStream, "--format", "json"});
    EXPECT_EQ(text.mStatus, 0) << inFile << " " << inStream << ": " << text.mErr;
    std::vector<nlohmann::json> cues;
    for (const std::string& line : Lines(text.mOut)) cues.push_back(nlohmann::json::parse(line));
    return cues;
}

// Same texts; start and end within inFrames frames of the target's rate
// (0: the same times exactly).
void ExpectSameCues(const std::string& inOriginal, const std::string& inCopy, const std::string& inStream,
                    double inTolerance) {
    const std::vector<nlohmann::json> original = Cues(inOriginal, inStream);
    const std::vector<nlohmann::json> copy = Cues(inCopy, inStream);
    // The loop indexes both lists, so unequal sizes have to stop it. A failed ASSERT leaves this
    // helper alone; the calling test goes on to its next comparison.
    ASSERT_EQ(original.size(), copy.size()) << inStream << " of " << inCopy;
    for (std::size_t i = 0; i < original.size(); ++i) {
        ASSERT_EQ(original[i]["tagged"], copy[i]["tagged"]) << inStream << " cue " << i + 1 << " of " << inCopy;
        for (const char* edge : {"start", "end"}) {
            const double a = original[i][edge]["seconds"].get<double>();
            const double b = copy[i][edge]["seconds"].get<double>();
            // Tolerance 0 compares the timecode text and not the seconds, which suits files of the
            // same rate and avoids comparing floating-point values for equality. Any other value
            // is in seconds, as the timecodes of another rate count different frames.
            if (inTolerance == 0) {
                ASSERT_EQ(original[i][edge]["timecode"], copy[i][edge]["timecode"]) << edge << " of cue " << i + 1;
            } else {
                ASSERT_NEAR(a, b, inTolerance) << edge << " of cue " << i + 1 << " of " << inCopy;
            }
        }
    }
}

// ccview raw as timecode -> bytes, without frames that hold nothing (no
// chunk, or 608 null pairs only): those are the same to every decoder.
std::map<std::string, std::string> RawFrames(const std::string& inFile, const std::string& inKind) {
    const RunResult raw = Ccview({"raw", inFile, inKind});
    EXPECT_EQ(raw.mStatus, 0) << inFile << ": " << raw.mErr;
    std::map<std::string, std::string> frames;
    for (const std::string& line : Lines(raw.mOut)) {
        // Two spaces part the timecode from the bytes, while the bytes are separated by single
        // ones, so the first double space is the border.
        const auto gap = line.find("  ");
        if (gap == std::string::npos) {
            // "FILE: no captions": the same for both files whatever their names.
            frames["message"] = line.substr(line.rfind(": ") + 2);
            continue;
        }
        const std::string bytes = line.substr(gap + 2);
        // 0x80 is a zero byte with the odd parity bit of 608 set, so four of them are a null pair
        // in each field. Skipping them here keeps a frame of padding from counting as a
        // difference.
        if (bytes == "-" || bytes == "80 80 80 80") continue;
        frames[line.substr(0, gap)] = bytes;
    }
    return frames;
}

// Works in two directions: each frame of the original has to be in the copy with the same bytes,
// then each frame that the copy adds has to be free of 608 pairs.
void ExpectSameRaw(const std::string& inOriginal, const std::string& inCopy, const std::string& inKind) {
    const auto original = RawFrames(inOriginal, inKind);
    const auto copy = RawFrames(inCopy, inKind);
    for (const auto& [timecode, bytes] : original) {
        const auto found = copy.find(timecode);
        ASSERT_NE(found, copy.end()) << timecode << " missing in " << inCopy;
        ASSERT_EQ(found->second, bytes) << timecode << " of " << inCopy;
    }
    // 708 copies hold a padding packet where the original had no frame:
    // those must carry no 608 pairs either.
    const auto pairs = RawFrames(inCopy, "--608");
    // For --608 both maps come from the same command, so a frame added with pairs is found in both
    // and fails. For --708 an added frame passes when its timecode is absent from the 608 map.
    for (const auto& [timecode, bytes] : copy) {
        if (original.count(timecode) == 0) {
            EXPECT_EQ(pairs.count(timecode), 0u) << timecode << " added to " << inCopy;
        }
    }
}

// Puts the command name in front of the paths and options. It returns void so that ASSERT can be
// used; after a failed conversion the caller still runs on to its comparisons.
void Convert(const std::vector<std::string>& inArguments) {
    std::vector<std::string> arguments = {"convert"};
    arguments.insert(arguments.end(), inArguments.begin(), inArguments.end());
    const RunResult result = Ccview(arguments);
    ASSERT_EQ(result.mStatus, 0) << result.mErr;
}

// The round trips of one file: SCC to SCC and SCC to MCC to SCC, or MCC to
// MCC and MCC to SCC. inRateFrames: the tolerance of cue times when SCC's
// 29.97 differs from the file's rate.
void RoundTrips(const std::string& inFile, bool inSCC, double inTolerance) {
    TempDir folder;
    const std::vector<std::string> streams = Streams(inFile);
    std::vector<std::string> field1;
    for (const std::string& stream : streams) {
        if (InField1(stream)) field1.push_back(stream);
    }
    const std::string scc = folder.File("copy.scc");
    const std::string mcc = folder.File("copy.mcc");
    if (inSCC) {
        Convert({inFile, scc});
        for (const std::string& stream : field1) ExpectSameCues(inFile, scc, stream, 0);
        ExpectSameRaw(inFile, scc, "--608");
        Convert({inFile, mcc});  // at the SCC's own timecode, 30DF or 30
        const std::string back = folder.File("back.scc");
        // The way back starts from the MCC copy and not from the original, so a pair lost or moved
        // in either step shows up in back.scc.
        Convert({mcc, back});
        // The MCC copy leaves out the frames the SCC file leaves out: the same cues.
        for (const std::string& stream : streams) ExpectSameCues(inFile, mcc, stream, 0);
        for (const std::string& stream : field1) ExpectSameCues(inFile, back, stream, 0);
        // Cues can look the same although their control codes have changed, so the bytes are
        // compared as well.
        ExpectSameRaw(inFile, back, "--608");
    } else {
        Convert({inFile, mcc});
        // The MCC copy keeps the file's own rate, so each of its streams, in both fields and in
        // the 708 services, is held to equal timecodes.
        for (const std::string& stream : streams) ExpectSameCues(inFile, mcc, stream, 0);
        ExpectSameRaw(inFile, mcc, "--708");
        // A file with 708 services or field 2 alone ends the trip here, with exit status 2 as the
        // expected result.
        if (field1.empty()) {
            // Nothing for an SCC file: refused, and no file made.
            const RunResult refused = Ccview({"convert", inFile, scc});
            EXPECT_EQ(refused.mStatus, 2) << refused.mErr;
            EXPECT_NE(refused.mErr.find("no 608 captions"), std::string::npos) << refused.mErr;
            EXPECT_FALSE(fs::exists(scc));
            return;
        }
        Convert({inFile, scc});
        // The one comparison that uses inTolerance: an edge at 24 or 60DF has to be moved onto a
        // 29.97 frame. Raw bytes are not compared here, since they are keyed by timecodes, which
        // differ when the rates do.
        for (const std::string& stream : field1) ExpectSameCues(inFile, scc, stream, inTolerance);
    }
}

class CorpusRoundTrip : public ::testing::TestWithParam<const char*> {};

// The extension chooses the branch of RoundTrips. Tolerance 0 means that the corpus MCC files,
// too, have to keep exact timecodes in SCC.
TEST_P(CorpusRoundTrip, KeepsTextAndBytes) {
    const std::string file = SharedPath(std::string("corpus/") + GetParam());
    if (!fs::exists(file)) GTEST_SKIP() << "no " << file;
    RoundTrips(file, fs::path(file).extension() == ".scc", 0);
}

const char* const kCorpusFiles[] = {
    "FFmpeg/sub-mcc-remux-eia608-bsf.mcc", "FFmpeg/sub-mcc-remux-eia608.mcc", "FFmpeg/sub-mcc-remux.mcc",
    "FFmpeg/sub-scc-remux.scc", "PRONOM_Research/MCC_V1.mcc", "PRONOM_Research/MCC_V2.mcc",
    "cea608.js/allchars.scc", "cea608.js/backgrounds.scc", "cea608.js/rollup.scc", "cea608.js/strange_stuff.scc",
    "dvrescue/many_attributes.dv.dvrescue.scc", "gst-plugins-rs/608-all-features.scc",
    "gst-plugins-rs/dn2018-1217.scc", "gst-plugins-rs/timecodes-cut-down-sample.scc", "libcaption/tos.scc",
    "node-captions/rollup.scc", "node-captions/test.scc", "node-captions/time-test.scc", "pycaption/example.scc",
    "subtitleConverter/sccTest.scc", "subtitleConverter/test2.scc", "subtitleConverter/test4.scc",
    "subtitleConverter/test5.scc", "ttconv/mix-rows-roll-up.scc", "ttconv/paint-on.scc", "ttconv/pop-on.scc",
};

// Turns a path or a generator command into a test name gtest accepts, with an underscore for each
// byte that is not a letter or digit: "gen:scc --minutes 0.4" becomes gen_scc___minutes_0_4. Names
// have to stay unique within a suite. The cast keeps isalnum defined for bytes above 127.
std::string CaseName(const std::string& inText) {
    std::string name;
    for (const char c : inText) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusRoundTrip, ::testing::ValuesIn(kCorpusFiles),
                         [](const ::testing::TestParamInfo<const char*>& inInfo) { return CaseName(inInfo.param); });

// The same round trips on our 608 samples, which a fresh clone has (the 708
// sample has no 608 pairs for an SCC file).
class SampleRoundTrip : public ::testing::TestWithParam<const char*> {};

// There is no existence check as in the corpus test, so an absent sample fails instead of being
// skipped. All five samples are SCC files and take the SCC branch of RoundTrips.
TEST_P(SampleRoundTrip, KeepsTextAndBytes) {
    const std::string file = SamplePath(GetParam());
    RoundTrips(file, fs::path(file).extension() == ".scc", 0);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleRoundTrip,
                         ::testing::Values("pop-on.scc", "roll-up.scc", "paint-on.scc", "colours.scc",
                                           "extended-characters.scc"),
                         [](const ::testing::TestParamInfo<const char*>& inInfo) { return CaseName(inInfo.param); });

// Generated files: what the generator is asked for, and the cue time
// tolerance of the trip into SCC (a frame of the slower rate, 24 to 29.97).
struct GeneratedCase {
    const char* mName;
    // Goes to the shell without quotes, so that it splits into separate options. Its first word
    // chooses the generator's format and has to agree with mSCC, which sets the file's extension
    // and the branch of RoundTrips.
    const char* mArguments;
    bool mSCC;
    double mTolerance;
};

// A frame at 24 fps lasts 1/24 s, about 0.0417 s, which 0.045 just covers. A 60DF frame lasts
// 1001/60000 s, about 0.0167 s, and two of them fill one SCC frame, so moving an edge onto the SCC
// grid costs at most one of them, within 0.02. The 30DF and SCC files already count in SCC's
// timecode and get no tolerance.
const GeneratedCase kGenerated[] = {
    {"SccPopOn", "scc --minutes 0.4 --mode popon --channel CC1", true, 0},
    {"SccRollUp", "scc --minutes 0.4 --mode rollup3 --channel CC1", true, 0},
    {"SccPaintOn", "scc --minutes 0.4 --mode painton --channel CC2", true, 0},
    {"SccText", "scc --minutes 0.4 --mode text --channel CC1", true, 0},
    {"SccMixed", "scc --minutes 0.4 --mode mixed --channel CC1", true, 0},
    {"Mcc24", "mcc --minutes 0.4 --rate 24 --content both --services 1,2 --cc608 CC1,CC3", false, 0.045},
    {"Mcc30DF", "mcc --minutes 0.4 --rate 30DF --content both --services 1,2 --cc608 CC1,CC3", false, 0},
    {"Mcc60DF", "mcc --minutes 0.4 --rate 60DF --content both --services 1 --cc608 CC1", false, 0.02},
    {"Mcc608Only30DF", "mcc --minutes 0.4 --rate 30DF --content 608 --services 1 --cc608 CC1", false, 0},
};

class GeneratedRoundTrip : public ::testing::TestWithParam<GeneratedCase> {};

// The fixed seed is there so that a failure can be repeated with the same input. The result is
// true when the shell reports status 0; callers check beforehand that the script exists.
bool GenerateFile(const std::string& inArguments, const std::string& inPath) {
    const std::string generator = SharedPath("tools/gencc.py");
    const std::string command = "python3 '" + generator + "' " + inArguments + " --seed 7 -q -o '" + inPath + "'";
    return std::system(command.c_str()) == 0;
}

TEST_P(GeneratedRoundTrip, KeepsTextAndBytes) {
    const GeneratedCase& c = GetParam();
    if (!fs::exists(SharedPath("tools/gencc.py"))) GTEST_SKIP() << "no " << SharedPath("tools/gencc.py");
    if (!kro_test::PythonRuns()) GTEST_SKIP() << "no python3";
    TempDir folder;
    const std::string file = folder.File(std::string("generated.") + (c.mSCC ? "scc" : "mcc"));
    ASSERT_TRUE(GenerateFile(c.mArguments, file));
    RoundTrips(file, c.mSCC, c.mTolerance);
}

INSTANTIATE_TEST_SUITE_P(Files, GeneratedRoundTrip, ::testing::ValuesIn(kGenerated),
                         [](const ::testing::TestParamInfo<GeneratedCase>& inInfo) { return std::string(inInfo.param.mName); });

// ---- rate changes ------------------------------------------------------------

const char* const kMccRates[] = {"24", "25", "30", "30DF", "50", "60", "60DF"};

// The cues a viewer can read: a state shown for less than 0.1 s (text
// painted over pair by pair) is a frame at one rate and may fall between
// two frames of a slower one.
std::vector<nlohmann::json> ReadableCues(const std::string& inFile, const std::string& inStream) {
    std::vector<nlohmann::json> cues;
    for (nlohmann::json& cue : Cues(inFile, inStream)) {
        // At 24 fps 0.1 s is 2.4 frames, so a state that passes this test still has at least one
        // frame of its own at the slowest rate. The same filter runs on the original and on each
        // copy, which keeps the two counts comparable.
        if (cue["end"]["seconds"].get<double>() - cue["start"]["seconds"].get<double>() >= 0.1) cues.push_back(cue);
    }
    return cues;
}

// Every stream of inFile written as MCC at every rate: re-imported, each
// stream has the same cue texts, each starting within 0.1 s of the original.
void ExpectRateChangesKeepCues(const std::string& inFile) {
    TempDir folder;
    const std::vector<std::string> streams = Streams(inFile);
    std::map<std::string, std::vector<nlohmann::json>> original;
    for (const std::string& stream : streams) original[stream] = ReadableCues(inFile, stream);
    for (const char* rate : kMccRates) {
        const std::string copy = folder.File(std::string("copy-") + rate + ".mcc");
        Convert({inFile, copy, "--rate", rate});
        EXPECT_EQ(Streams(copy), streams) << rate;
        for (const std::string& stream : streams) {
            const std::vector<nlohmann::json> cues = ReadableCues(copy, stream);
            const std::vector<nlohmann::json>& expected = original[stream];
            ASSERT_EQ(cues.size(), expected.size()) << stream << " at " << rate;
            for (std::size_t i = 0; i < cues.size(); ++i) {
                ASSERT_EQ(cues[i]["tagged"], expected[i]["tagged"]) << stream << " cue " << i + 1 << " at " << rate;
                // The 0.1 s leaves room for moving to the new frame grid, where one frame is up to
                // about 0.042 s long at 24 fps. Ends are not compared here.
                ASSERT_NEAR(cues[i]["start"]["seconds"].get<double>(), expected[i]["start"]["seconds"].get<double>(), 0.1)
                    << stream << " cue " << i + 1 << " at " << rate;
            }
        }
    }
}

// The strings are owned here, unlike the literals in GeneratedCase, because each one is put
// together at run time and a pointer into a temporary would dangle.
struct GeneratedRateCase {
    std::string mName;
    std::string mArguments;
};

// Crosses three kinds of content with the seven rates, 21 cases in all. The first is Only608From24
// with the arguments "mcc --minutes 0.5 --rate 24 --content 608 --services 1 --cc608 CC1,CC3".
std::vector<GeneratedRateCase> GeneratedRateCases() {
    const std::pair<const char*, const char*> contents[] = {
        {"Only608", "--content 608 --services 1 --cc608 CC1,CC3"},
        {"Only708", "--content 708 --services 1,2"},
        {"Both", "--content both --services 1 --cc608 CC1"},
    };
    std::vector<GeneratedRateCase> cases;
    for (const auto& [name, arguments] : contents) {
        for (const char* rate : kMccRates) {
            cases.push_back({std::string(name) + "From" + rate,
                             std::string("mcc --minutes 0.5 --rate ") + rate + " " + arguments});
        }
    }
    return cases;
}

class GeneratedRateChange : public ::testing::TestWithParam<GeneratedRateCase> {};

// Each generated file is in turn written at seven rates, so the suite makes 21 times 7 = 147
// conversions, among them those to the file's own rate.
TEST_P(GeneratedRateChange, KeepsEveryStreamsCues) {
    const GeneratedRateCase& c = GetParam();
    if (!fs::exists(SharedPath("tools/gencc.py"))) GTEST_SKIP() << "no " << SharedPath("tools/gencc.py");
    if (!kro_test::PythonRuns()) GTEST_SKIP() << "no python3";
    TempDir folder;
    const std::string file = folder.File("generated.mcc");
    ASSERT_TRUE(GenerateFile(c.mArguments, file));
    ExpectRateChangesKeepCues(file);
}

INSTANTIATE_TEST_SUITE_P(Files, GeneratedRateChange, ::testing::ValuesIn(GeneratedRateCases()),
                         [](const ::testing::TestParamInfo<GeneratedRateCase>& inInfo) { return inInfo.param.mName; });

class CorpusRateChange : public ::testing::TestWithParam<const char*> {};

TEST_P(CorpusRateChange, KeepsEveryStreamsCues) {
    const std::string file = SharedPath(std::string("corpus/") + GetParam());
    if (!fs::exists(file)) GTEST_SKIP() << "no " << file;
    ExpectRateChangesKeepCues(file);
}

const char* const kRateChangeCorpus[] = {
    "FFmpeg/sub-mcc-remux-eia608.mcc", "FFmpeg/sub-mcc-remux.mcc", "PRONOM_Research/MCC_V2.mcc", "ttconv/pop-on.scc", "ttconv/paint-on.scc", "ttconv/mix-rows-roll-up.scc",
    "cea608.js/allchars.scc",
};

INSTANTIATE_TEST_SUITE_P(Files, CorpusRateChange, ::testing::ValuesIn(kRateChangeCorpus),
                         [](const ::testing::TestParamInfo<const char*>& inInfo) { return CaseName(inInfo.param); });

// An independent reader: ffmpeg's SRT of our SCC and of our 30DF MCC holds
// the same cue texts as its SRT of the original.
std::vector<std::string> FfmpegCueTexts(const std::string& inFile, const std::string& inSrt) {
    const std::string command = "ffmpeg -v error -y -i '" + inFile + "' '" + inSrt + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> texts;
    std::string cue;
    // Collects rows until a blank line closes the cue. A line of digits is dropped while the cue
    // is still empty, where SRT has its number; after the first row it is kept as text. A cue with
    // the rows "Two rows" and "of text" becomes one entry with a line break after each row.
    for (const std::string& line : Lines(ReadFile(inSrt))) {
        if (line.find(" --> ") != std::string::npos) continue;
        if (line.empty()) {
            if (!cue.empty()) texts.push_back(cue);
            cue.clear();
        } else if (!cue.empty() || line.find_first_not_of("0123456789") != std::string::npos) {
            cue += line + "\n";  // the number line of a cue is left out
        }
    }
    if (!cue.empty()) texts.push_back(cue);
    return texts;
}

// A parameter is a path below corpus/ or, after the prefix gen:, the arguments for the generator.
class FfmpegReferee : public ::testing::TestWithParam<const char*> {};

TEST_P(FfmpegReferee, SameCueTexts) {
    if (std::system("ffmpeg -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not installed";
    TempDir folder;
    std::string original = GetParam();
    if (original.rfind("gen:", 0) == 0) {
        if (!fs::exists(SharedPath("tools/gencc.py"))) GTEST_SKIP() << "no " << SharedPath("tools/gencc.py");
        const std::string path = folder.File("generated.scc");
        ASSERT_TRUE(GenerateFile(original.substr(4), path));
        original = path;
    } else {
        original = SharedPath("corpus/" + original);
        if (!fs::exists(original)) GTEST_SKIP() << "no " << original;
    }
    const std::vector<std::string> expected = FfmpegCueTexts(original, folder.File("original.srt"));
    // If ffmpeg read no cue from the original, the comparisons below could agree on empty lists
    // and prove nothing.
    ASSERT_FALSE(expected.empty());
    Convert({original, folder.File("copy.scc")});
    Convert({original, folder.File("copy.mcc"), "--rate", "30DF"});
    EXPECT_EQ(FfmpegCueTexts(folder.File("copy.scc"), folder.File("scc.srt")), expected);
    EXPECT_EQ(FfmpegCueTexts(folder.File("copy.mcc"), folder.File("mcc.srt")), expected);
}

const char* const kRefereeFiles[] = {
    "gen:scc --minutes 0.4 --mode popon --channel CC1",
    "ttconv/pop-on.scc",
    "libcaption/tos.scc",
};

INSTANTIATE_TEST_SUITE_P(Files, FfmpegReferee, ::testing::ValuesIn(kRefereeFiles),
                         [](const ::testing::TestParamInfo<const char*>& inInfo) { return CaseName(inInfo.param); });

// ---- the command's own rules -------------------------------------------------

struct ConvertErrorCase {
    const char* mName;
    std::vector<std::string> mArguments;  // IN is samples/..., OUT in a temporary folder as %OUT%
    // 64 marks a command line that is refused, 2 an input or output that cannot be used.
    int mStatus;
    std::string mMessage;
};

TEST(Convert, UnwritableFolder) {
    // No new file can be made in /sys, not even by root.
    if (!fs::is_directory("/sys/kernel")) GTEST_SKIP() << "no /sys here";
    TempDir folder;
    const std::string in = folder.File("in.scc");
    WriteFile(in, "Scenarist_SCC V1.0\n\n00:00:01;00\t9420 9420 c1c2\n");
    for (const char* out : {"/sys/kernel/out.scc", "/sys/kernel/out.mcc"}) {
        const RunResult result = Ccview({"convert", in, out});
        EXPECT_EQ(result.mStatus, 2) << result.mErr;
        // rfind from position 0 is a test for a prefix: the message has to begin with the program
        // name and the output path.
        EXPECT_EQ(result.mErr.rfind(std::string("ccview: ") + out + ": ", 0), 0u) << result.mErr;
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST(Convert, ErrorsAndNotes) {
    TempDir folder;
    const std::string in = folder.File("in.scc");
    // CC1 pop-on text, then 15 20 (field 2) and two field-2 characters.
    WriteFile(in, "Scenarist_SCC V1.0\n\n00:00:01;00\t9420 9420 c1c2 942f 942f\n\n00:00:02;00\t1520 1520 c3c4\n");
    // SameFileOtherSpelling reaches in.scc through /./, so comparing the path texts is not enough
    // to recognise the input file. OutputIsDirectory has a valid extension and relies on the
    // directory made below, before the loop.
    const ConvertErrorCase cases[] = {
        {"UnknownExtension", {in, folder.File("out.srt")}, 64, "must end in .scc or .mcc"},
        {"SameFile", {in, in}, 2, "is the input file"},
        {"SameFileOtherSpelling", {in, folder.GetPath().string() + "/./in.scc"}, 2, "is the input file"},
        {"BadRate", {in, folder.File("out.mcc"), "--rate", "29.97"}, 64, "must be 24, 25, 30, 30DF"},
        {"SccRate", {in, folder.File("out.scc"), "--rate", "25"}, 64, "29.97"},
        {"StreamForMcc", {in, folder.File("out.mcc"), "--stream", "CC1"}, 64, "carries every stream"},
        {"Service708ForScc", {in, folder.File("out.scc"), "--stream", "S1"}, 64, "608 streams only"},
        {"MissingInput", {folder.File("none.scc"), folder.File("out.scc")}, 2, ""},
        {"OutputIsDirectory", {in, folder.GetPath().string() + "/dir.scc"}, 2, "is a directory"},
        {"OutputFolderMissing", {in, folder.File("no/out.scc")}, 2, "ccview: " + folder.File("no/out.scc") + ": No such file"},
    };
    fs::create_directories(folder.GetPath().string() + "/dir.scc");
    for (const ConvertErrorCase& c : cases) {
        std::vector<std::string> arguments = {"convert"};
        arguments.insert(arguments.end(), c.mArguments.begin(), c.mArguments.end());
        const RunResult result = Ccview(arguments);
        EXPECT_EQ(result.mStatus, c.mStatus) << c.mName << ": " << result.mErr;
        EXPECT_NE(result.mErr.find(c.mMessage), std::string::npos) << c.mName << ": " << result.mErr;
        // One line per error: no usage text and no second message may follow the reason.
        EXPECT_EQ(Lines(result.mErr).size(), 1u) << c.mName << ": " << result.mErr;
        EXPECT_TRUE(result.mOut.empty()) << c.mName;
    }
    // The two SameFile cases name the input as the output, so its first line, 18 characters long,
    // is checked to be still there.
    EXPECT_EQ(ReadFile(in).substr(0, 18), "Scenarist_SCC V1.0");
    EXPECT_FALSE(fs::exists(folder.File("out.scc")));
    EXPECT_FALSE(fs::exists(folder.File("out.mcc")));

    // Field-2 pairs cannot go into SCC: said on stderr, the rest written, status 0.
    const RunResult written = Ccview({"convert", in, folder.File("out.scc")});
    EXPECT_EQ(written.mStatus, 0) << written.mErr;
    EXPECT_NE(written.mErr.find("2 field-2 pairs (CC3/CC4) left out"), std::string::npos) << written.mErr;
    // The whole file is compared, so timecodes, tabs and blank lines count as much as the pairs.
    EXPECT_EQ(ReadFile(folder.File("out.scc")),
              "Scenarist_SCC V1.0\n\n00:00:01;00\t9420 9420 c1c2 942f 942f\n\n00:00:02;02\t8080\n");
    // --stream CC3 writes field 2 as the file's field.
    const RunResult field2 = Ccview({"convert", in, folder.File("cc3.scc"), "--stream", "cc3"});
    EXPECT_EQ(field2.mStatus, 0) << field2.mErr;
    EXPECT_EQ(ReadFile(folder.File("cc3.scc")), "Scenarist_SCC V1.0\n\n00:00:02;00\t1520 1520 c3c4\n");
}

// Tracks the format cannot hold: exit 2, the reason on stderr, no file.
TEST(Convert, RefusalsWriteNothing) {
    TempDir folder;
    const std::string only708 = SamplePath("two-windows.mcc");
    const std::string late = folder.File("late.scc");
    // A caption at 99:59:59;29 whose next words pass 100 hours.
    WriteFile(late, "Scenarist_SCC V1.0\n\n00:00:01;00\t9420 9420\n\n99:59:59;29\t942f 942f c1c2\n");
    const struct {
        const char* mName;
        std::string mIn;
        std::string mOut;
        const char* mWhy;
    } cases[] = {
        {"SccWithout608", only708, folder.File("out.scc"), "SCC carries 608 pairs"},
        {"HundredHoursScc", late, folder.File("late-copy.scc"), "first such time is 100:00:00;00"},
        {"HundredHoursMcc", late, folder.File("late-copy.mcc"), "first such time is 100:00:00"},
    };
    if (!fs::exists(only708)) GTEST_SKIP() << "no " << only708;
    for (const auto& c : cases) {
        const RunResult result = Ccview({"convert", c.mIn, c.mOut});
        EXPECT_EQ(result.mStatus, 2) << c.mName << ": " << result.mErr;
        EXPECT_NE(result.mErr.find(c.mWhy), std::string::npos) << c.mName << ": " << result.mErr;
        EXPECT_EQ(result.mErr.rfind("ccview: " + c.mOut + ": ", 0), 0u) << c.mName << ": " << result.mErr;
        EXPECT_EQ(Lines(result.mErr).size(), 1u) << c.mName << ": " << result.mErr;
        EXPECT_FALSE(fs::exists(c.mOut)) << c.mName;
    }
    // late.scc is the one entry allowed, so a temporary file left behind by a refused write fails
    // too.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.GetPath()), fs::directory_iterator()), 1);
}

// What the import left out is said with what the format leaves out.
TEST(Convert, ImportLossesOnStderr) {
    const std::string file = SharedPath("corpus/FFmpeg/sub-mcc-remux.mcc");
    if (!fs::exists(file)) GTEST_SKIP() << "no " << file;
    TempDir folder;
    const RunResult result = Ccview({"convert", file, folder.File("copy.mcc")});
    EXPECT_EQ(result.mStatus, 0) << result.mErr;
    // The count is part of the check, and such a loss is a note and not an error: the status above
    // is still 0.
    EXPECT_NE(result.mErr.find(": 16 ANC packets of the input that are not caption data"), std::string::npos)
        << result.mErr;
}

// Output that is not a regular file is written straight; links are followed.
// Device copies need root for mknod.
TEST(Convert, DevicesAndLinks) {
    TempDir folder;
    const std::string in = folder.File("in.scc");
    WriteFile(in, "Scenarist_SCC V1.0\n\n00:00:01;00\t9420 9420 c1c2 942f 942f\n");
    // Through a link: the file it names is replaced, the link stays.
    const std::string real = folder.File("real.mcc");
    const std::string link = folder.File("link.mcc");
    WriteFile(real, "old");
    // 0600 differs from the mode a new file usually gets, so the check further down shows whether
    // the old file's mode was carried over.
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    // A relative target, resolved from the link's own folder. A writer that renamed its new file
    // over the path it was given would destroy the link.
    fs::create_symlink("real.mcc", link);
    ASSERT_EQ(Ccview({"convert", in, link}).mStatus, 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(real).rfind("File Format=MacCaption_MCC V2.0", 0), 0u);
    struct stat status {};
    ASSERT_EQ(::stat(real.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    const RunResult saved = Ccview({"save", in, "-o", folder.File("link.mcc")});
    EXPECT_EQ(saved.mStatus, 0) << saved.mErr;
    EXPECT_TRUE(fs::is_symlink(link));
    // The different beginning shows that save replaced the MCC text written through the same link
    // just before.
    EXPECT_EQ(ReadFile(real).rfind("608;", 0), 0u);

    if (::geteuid() != 0) GTEST_SKIP() << "mknod needs root";
    const std::string null = folder.File("null.scc");
    const std::string full = folder.File("full.scc");
    // On Linux character device 1,3 is the null device and 1,7 the full device, which fails each
    // write for lack of space. The names end in .scc because convert chooses the format by the
    // extension.
    ASSERT_EQ(::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"convert", in, null}, std::vector<std::string>{"save", in, "-o", null}}) {
        const RunResult result = Ccview(arguments);
        EXPECT_EQ(result.mStatus, 0) << arguments[0] << ": " << result.mErr;
        ASSERT_EQ(::stat(null.c_str(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode)) << arguments[0];
    }
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"convert", in, full}, std::vector<std::string>{"save", in, "-o", full}}) {
        const RunResult result = Ccview(arguments);
        EXPECT_EQ(result.mStatus, 2) << arguments[0] << ": " << result.mErr;
        // With buffered output the error may appear as late as the flush or close; it still has to
        // reach the message and the exit status.
        EXPECT_NE(result.mErr.find("No space left on device"), std::string::npos) << result.mErr;
        ASSERT_EQ(::stat(full.c_str(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode)) << arguments[0];
    }
    // The five are in.scc, real.mcc, link.mcc, null.scc and full.scc: no temporary file stays
    // behind, even after the failed writes.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.GetPath()), fs::directory_iterator()), 5);
}

TEST(Convert, HelpShowsExamples) {
    const RunResult help = Ccview({"convert", "--help"});
    EXPECT_EQ(help.mStatus, 0);
    EXPECT_NE(help.mOut.find("ccview convert show.scc show.mcc"), std::string::npos) << help.mOut;
    EXPECT_NE(help.mOut.find("--rate"), std::string::npos);
}

}  // namespace
}  // namespace ccviewtest
