// ccview text against generated files with a truth file: every cue's text
// equals what the generator says a viewer sees, and it starts at the truth's
// frame. A 608 line typed out on a changed screen (a roll-up scroll, paint-on
// after an erase) is shown from its first typed character, so its cue may
// start up to the typing of its rows before the frame that completes it.
#include "CcviewRunner.h"

#include <gtest/gtest.h>

#include <ostream>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>

namespace ccviewtest {
namespace {

// The generator writes the standard's glyphs; the library's tables use
// these substitutes.
struct Glyph {
    // Both strings are UTF-8 and can differ in length, so a replacement may shorten or lengthen
    // the text.
    const char* mTruth;
    const char* mLibrary;
};
// No substitute is itself a key in the same table, so the order of the entries does not matter and
// no glyph is mapped twice.
constexpr Glyph k608Glyphs[] = {
    {"\u00A0", " "}, {"\u2019", "'"}, {"\u00A6", "|"},
    {"\u250C", "\u2308"}, {"\u2510", "\u2309"}, {"\u2514", "\u230A"}, {"\u2518", "\u230B"},
};
// Kept apart from the 608 table because the sets differ: the curly apostrophe is replaced only for
// 608, the horizontal line only for 708.
constexpr Glyph k708Glyphs[] = {
    {"\u00A0", " "}, {"\u2502", "|"},
    {"\u2510", "\u2309"}, {"\u2514", "\u230A"}, {"\u2500", "\u2014"}, {"\u2518", "\u230B"}, {"\u250C", "\u2308"},
};

// Removes plain spaces only, so no-break spaces have to be mapped before this is called. A row of
// nothing but spaces gives an empty string; "  Hi " gives begin 2, last 3 and so a length of 2.
std::string Trim(const std::string& inText) {
    const auto begin = inText.find_first_not_of(' ');
    if (begin == std::string::npos) return std::string();
    return inText.substr(begin, inText.find_last_not_of(' ') - begin + 1);
}

template <std::size_t N>
void MapGlyphs(const Glyph (&inTable)[N], std::string& ioText) {
    for (const Glyph& glyph : inTable) {
        const std::string from = glyph.mTruth;
        // The search goes on from the start of the replacement, not from its end. It comes to an
        // end because no substitute contains the glyph it replaces.
        for (std::size_t at = ioText.find(from); at != std::string::npos; at = ioText.find(from, at)) {
            ioText.replace(at, from.size(), glyph.mLibrary);
        }
    }
}

// The truth text as ccview writes it: glyphs mapped, each row without its
// leading and trailing blanks, rows without text left out.
std::string Normalized(std::string inText, bool in708) {
    // Mapping comes before trimming: a no-break space at the edge of a row becomes a plain space
    // here, which Trim can then remove.
    if (in708) {
        MapGlyphs(k708Glyphs, inText);
    } else {
        MapGlyphs(k608Glyphs, inText);
    }
    std::string out;
    for (const std::string& row : Lines(inText)) {
        const std::string trimmed = Trim(row);
        if (trimmed.empty()) continue;
        // The newline goes before each kept row but the first, so skipped rows leave no empty
        // lines and the text has no newline at its end.
        if (!out.empty()) out += '\n';
        out += trimmed;
    }
    return out;
}

struct Cue {
    std::int64_t mFrame;
    std::string mText;
};

// Reads one JSON event per line and returns the cues of one stream in file order, with their text
// in the form ccview prints.
std::vector<Cue> TruthCues(const std::string& inTruth, const std::string& inStream) {
    std::vector<Cue> cues;
    for (const std::string& line : Lines(ReadFile(inTruth))) {
        const nlohmann::json event = nlohmann::json::parse(line);
        // The default values let events that lack a type or a channel be passed over instead of
        // throwing.
        if (event.value("type", "") != "cue" || event.value("channel", "") != inStream) continue;
        // 708 services are named S1, S2 and so on; CC and T streams are 608. The first letter is
        // therefore enough to choose the glyph table.
        const std::string text = Normalized(event["text"].get<std::string>(), inStream[0] == 'S');
        // A cue may be blank once its rows are trimmed. It is dropped, as there is no text to
        // compare.
        if (!text.empty()) cues.push_back({event["frame"].get<std::int64_t>(), text});
    }
    return cues;
}

// The text is taken as ccview gives it, without Normalized, so stray blanks or unmapped glyphs
// show up as differences.
std::vector<Cue> CcviewCues(const std::string& inFile, const std::string& inStream) {
    const RunResult run = RunCcview({"text", inFile, "--stream", inStream, "--format", "json"});
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // has to return its cues.
    EXPECT_EQ(run.mStatus, 0) << run.mErr;
    std::vector<Cue> cues;
    for (const std::string& line : Lines(run.mOut)) {
        const nlohmann::json cue = nlohmann::json::parse(line);
        cues.push_back({cue["start"]["frame"].get<std::int64_t>(), cue["text"].get<std::string>()});
    }
    return cues;
}

// One run of the generator and the streams to check in its file. mExtension is used twice, as the
// output kind passed to the generator and as the file's extension.
struct TruthCase {
    const char* mName;
    std::vector<std::string> mGenerator;  // arguments after the output kind
    const char* mExtension;
    std::vector<std::string> mStreams;
};

class CcviewTruth : public ::testing::TestWithParam<TruthCase> {};

TEST_P(CcviewTruth, CuesEqualTheTruthFile) {
    const std::string generator = SharedPath("tools/gencc.py");
    if (!std::filesystem::exists(generator)) GTEST_SKIP() << "no " << generator;
    if (!kro_test::PythonRuns()) GTEST_SKIP() << "no python3";
    const TruthCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.File(std::string("captions.") + c.mExtension);
    const std::string truth = dir.File("truth.jsonl");
    std::string command = "python3 '" + generator + "' " + c.mExtension;
    for (const std::string& argument : c.mGenerator) command += " '" + argument + "'";
    command += " -o '" + file + "' --truth '" + truth + "' -q";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const RunResult info = RunCcview({"info", file});
    for (const std::string& stream : c.mStreams) {
        EXPECT_NE(Lines(info.mOut).back().find(stream), std::string::npos) << stream << " in " << info.mOut;
        const std::vector<Cue> expected = TruthCues(truth, stream);
        const std::vector<Cue> got = CcviewCues(file, stream);
        ASSERT_GT(expected.size(), 10u) << stream;
        EXPECT_EQ(got.size(), expected.size()) << stream;
        // A pop-on caption starts on its end-of-caption frame; a typed one (roll-up,
        // paint-on, text) with its first typed pair, at most four seconds (four
        // full rows at a pair a frame, and their codes) before the truth's frame,
        // which is that of the pair that completes its line.
        const bool popOn = std::string(c.mName).rfind("PopOn", 0) == 0;
        const std::int64_t typing = stream[0] == 'S' || popOn ? 0 : 120;
        for (std::size_t i = 0; i < std::min(got.size(), expected.size()); ++i) {
            const bool startsInTime = got[i].mFrame <= expected[i].mFrame && expected[i].mFrame - got[i].mFrame <= typing;
            ASSERT_TRUE(got[i].mText == expected[i].mText && startsInTime) << stream << " cue " << i << ": frame " << got[i].mFrame << " \""
                                          << got[i].mText << "\", truth frame " << expected[i].mFrame << " \""
                                          << expected[i].mText << "\"";
        }
    }
}

// Each case has its own fixed seed. In text mode the generator is given CC1 or CC3, but the
// captions are read from T1 or T3. The two mcc cases check several streams of one file.
const TruthCase kTruthCases[] = {
    {"PopOnCC1", {"--minutes", "2", "--mode", "popon", "--channel", "CC1", "--seed", "1"}, "scc", {"CC1"}},
    {"PopOnCC3", {"--minutes", "2", "--mode", "popon", "--channel", "CC3", "--seed", "2"}, "scc", {"CC3"}},
    {"RollUp2CC1", {"--minutes", "2", "--mode", "rollup2", "--channel", "CC1", "--seed", "3"}, "scc", {"CC1"}},
    {"RollUp4CC3", {"--minutes", "2", "--mode", "rollup4", "--channel", "CC3", "--seed", "4"}, "scc", {"CC3"}},
    {"PaintOnCC1", {"--minutes", "2", "--mode", "painton", "--channel", "CC1", "--seed", "5"}, "scc", {"CC1"}},
    {"PaintOnCC3", {"--minutes", "2", "--mode", "painton", "--channel", "CC3", "--seed", "6"}, "scc", {"CC3"}},
    {"TextT1", {"--minutes", "2", "--mode", "text", "--channel", "CC1", "--seed", "7"}, "scc", {"T1"}},
    {"TextT3", {"--minutes", "2", "--mode", "text", "--channel", "CC3", "--seed", "8"}, "scc", {"T3"}},
    {"Services1And2",
     {"--minutes", "2", "--rate", "30DF", "--content", "708", "--services", "1,2", "--style708", "alternate", "--seed",
      "9"},
     "mcc",
     {"S1", "S2"}},
    {"Both608And708At60",
     {"--minutes", "1", "--rate", "60DF", "--content", "both", "--services", "1", "--cc608", "CC1,CC3", "--mode",
      "mixed", "--seed", "10"},
     "mcc",
     {"S1", "CC1", "CC3"}},
};

// Cases print as their names in test output.
void PrintTo(const TruthCase& inCase, std::ostream* outStream) { *outStream << inCase.mName; }

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Generated, CcviewTruth, ::testing::ValuesIn(kTruthCases),
                         [](const ::testing::TestParamInfo<TruthCase>& inInfo) { return inInfo.param.mName; });

}  // namespace
}  // namespace ccviewtest
