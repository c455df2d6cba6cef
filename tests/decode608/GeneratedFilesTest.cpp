// SCC files decoded frame by frame: long generated files against their truth
// files, a corpus file against literal screens, and the one-call versus
// several-calls invariant.
#include "support/Decoding.h"
#include "support/Files.h"
#include "support/ModelDump.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>

namespace krocaptioning {
namespace {

using namespace kro_test;

// ---- a small JSON reader for the truth lines ----

struct Json {
    // mKind tells which of the members below holds the value. The others keep their defaults, so
    // reading a value as the wrong kind gives false, 0 or an empty container.
    enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } mKind = kNull;
    bool mBool = false;
    double mNumber = 0;
    std::u16string mString;
    std::vector<Json> mArray;
    std::map<std::string, Json> mObject;

    // A missing key, or a value that is no object, gives a shared null value instead of an error,
    // so lookups can be chained: run["italic"].mBool is false when the key is absent. The
    // reference lives as long as the object it was taken from.
    const Json& operator[](const std::string& inKey) const {
        static const Json kMissing;
        const auto found = mObject.find(inKey);
        return found == mObject.end() ? kMissing : found->second;
    }
};

// A recursive-descent reader with one cursor, mAt, that only moves forward. Each Read() takes one
// value and leaves the cursor just behind it, which is what lets arrays and objects call it for
// their elements. It expects well-formed JSON.
class JsonReader {
public:
    explicit JsonReader(const std::string& inText) : mText(inText) {}
    // The first character after any white space decides the kind: a brace, a bracket, a quote or a
    // letter, and everything else is taken for a number.
    Json Read() {
        Skip();
        Json value;
        const char c = Peek();
        if (c == '{') {
            value.mKind = Json::kObject;
            ++mAt;
            // Peek() gives '\0' at the end of the text, which is no closing brace, so Good() is
            // what ends the loop when the brace never comes.
            for (Skip(); Peek() != '}' && Good(); Skip()) {
                // A key is read like any other string value, then turned into UTF-8 because
                // mObject is keyed by std::string.
                const std::string key = krocore::UTF16to8(Read().mString);
                Skip();
                ++mAt;  // ':'
                // A key that occurs twice keeps its last value.
                value.mObject[key] = Read();
                Skip();
                if (Peek() == ',') ++mAt;
            }
            ++mAt;
        } else if (c == '[') {
            value.mKind = Json::kArray;
            ++mAt;
            for (Skip(); Peek() != ']' && Good(); Skip()) {
                value.mArray.push_back(Read());
                Skip();
                if (Peek() == ',') ++mAt;
            }
            ++mAt;
        } else if (c == '"') {
            value.mKind = Json::kString;
            value.mString = ReadString();
        } else if (c == 't' || c == 'f' || c == 'n') {
            // The first letter is enough to tell true, false and null apart; the loop below then
            // steps over the rest of the word.
            value.mKind = c == 'n' ? Json::kNull : Json::kBool;
            value.mBool = c == 't';
            while (Good() && std::isalpha(static_cast<unsigned char>(Peek()))) ++mAt;
        } else {
            value.mKind = Json::kNumber;
            std::size_t used = 0;
            // std::stod stops at the first character that cannot belong to the number and reports
            // the length in used: for "12,3" it reads 12 and the cursor moves by 2. It throws when
            // no number starts here, as at the end of the text.
            value.mNumber = std::stod(mText.substr(mAt), &used);
            mAt += used;
        }
        return value;
    }

private:
    bool Good() const { return mAt < mText.size(); }
    char Peek() const { return Good() ? mText[mAt] : '\0'; }
    void Skip() {
        while (Good() && std::isspace(static_cast<unsigned char>(Peek()))) ++mAt;
    }
    // Expects the cursor on the opening quote and leaves it behind the closing one. Plain bytes
    // collect in utf8 and are converted a stretch at a time, because a character of several bytes
    // cannot be converted byte by byte. Escapes go straight to out as UTF-16 units.
    std::u16string ReadString() {
        std::string utf8;
        std::u16string out;
        ++mAt;
        auto flush = [&] {
            out += FromUtf8(utf8);
            utf8.clear();
        };
        while (Good() && Peek() != '"') {
            char c = mText[mAt++];
            if (c != '\\') {
                utf8.push_back(c);
                continue;
            }
            // The bytes before the escape must reach out first, or the escaped character would
            // land ahead of them.
            flush();
            c = mText[mAt++];
            if (c == 'u') {
                out.push_back(static_cast<char16_t>(std::stoi(mText.substr(mAt, 4), nullptr, 16)));
                mAt += 4;
            } else {
                // An escaped quote, backslash or slash stands for itself.
                out.push_back(c == 'n' ? u'\n' : c == 't' ? u'\t' : static_cast<char16_t>(c));
            }
        }
        flush();
        ++mAt;
        return out;
    }
    static std::u16string FromUtf8(const std::string& inText) {
        std::u16string out;
        for (std::size_t i = 0; i < inText.size();) {
            const unsigned char c = static_cast<unsigned char>(inText[i]);
            char32_t code = c;
            // The lead byte gives the number of bytes that follow, and the mask below keeps its
            // payload bits. For E2 99 AA, extra is 2 and the mask 0x0F, so code starts as 2,
            // becomes 0x99 after the second byte and 0x266A after the third.
            int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            if (extra > 0) code = c & (0x3F >> extra);
            // The bound on i + k keeps a sequence cut off at the end of the text from reading past
            // it.
            for (int k = 1; k <= extra && i + k < inText.size(); ++k) code = (code << 6) | (inText[i + k] & 0x3F);
            i += 1 + extra;
            out.push_back(static_cast<char16_t>(code));
        }
        return out;
    }

    // A reference, not a copy: the text must outlive the reader. The Json values returned own
    // their strings and do not depend on it.
    const std::string& mText;
    std::size_t mAt = 0;
};

// ---- the generated file ----

// Frame number of an SCC timecode at 29.97 drop-frame ("HH:MM:SS;FF").
long FrameOfTimecode(const std::string& inTimecode) {
    // The fields are taken from fixed positions and the separators are not looked at, so
    // "01:02:53:14" is counted as drop-frame just like "00:00:01;00".
    const long hours = std::stol(inTimecode.substr(0, 2));
    const long minutes = std::stol(inTimecode.substr(3, 2));
    const long seconds = std::stol(inTimecode.substr(6, 2));
    const long frames = std::stol(inTimecode.substr(9, 2));
    const long totalMinutes = hours * 60 + minutes;
    // Drop-frame timecode leaves out two frame numbers at the start of each minute except every
    // tenth. 00:00:59;29 is frame 1799 and the next label, 00:01:00;02, is 1800 + 2 - 2 = 1800. At
    // 00:10:00;00 nine minutes have dropped numbers: 18000 - 18 = 17982.
    return (totalMinutes * 60 + seconds) * 30 + frames - 2 * (totalMinutes - totalMinutes / 10);
}

// The pairs of an SCC file, one pair per frame from the line's timecode on.
std::map<long, BinaryData> ReadSccFrames(const std::string& inPath) {
    // Ordered by frame, so callers can walk it forward in time. Frames without a pair have no
    // entry, and a file that cannot be opened gives an empty map.
    std::map<long, BinaryData> frames;
    std::ifstream in(inPath);
    std::string line;
    while (std::getline(in, line)) {
        // Only lines that begin with a digit and are long enough for a timecode carry pairs; this
        // passes over the header and blank lines.
        if (line.size() < 11 || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
        long frame = FrameOfTimecode(line.substr(0, 11));
        std::istringstream words(line.substr(11));
        std::string word;
        while (words >> word) {
            const unsigned value = static_cast<unsigned>(std::stoul(word, nullptr, 16));
            // A line at frame 30 with five words fills frames 30 to 34. If a line runs on into the
            // frames of another, the bytes of both are appended to the same entry in file order.
            BinaryData& bytes = frames[frame++];
            bytes.push_back(static_cast<std::uint8_t>(value >> 8));
            bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        }
    }
    return frames;
}

// The truth's glyphs where the library's tables use substitutes.
char16_t LibraryGlyph(char16_t inTruth) {
    switch (inTruth) {
        case u'\u00A0': return u' ';
        case u'\u2019': return u'\'';
        case u'\u00A6': return u'|';
        case u'\u250C': return u'\u2308';
        case u'\u2510': return u'\u2309';
        case u'\u2514': return u'\u230A';
        case u'\u2518': return u'\u230B';
        default: return inTruth;
    }
}

std::uint8_t ColorOfName(const std::u16string& inName) {
    static const std::map<std::u16string, std::uint8_t> kColors = {
        {u"white", 0x3F}, {u"green", 0x0C}, {u"blue", 0x03},    {u"cyan", 0x0F},
        {u"red", 0x30},   {u"yellow", 0x3C}, {u"magenta", 0x33}, {u"black", 0x00}};
    const auto found = kColors.find(inName);
    // 0xFF is none of the values in the table, so an unknown or missing name is not mistaken for
    // one of the eight colours.
    return found == kColors.end() ? 0xFF : found->second;
}

// Compares the visible windows with one truth cue; returns the differences.
std::string CompareWithCue(const CaptioningModelPtr& inModel, const Json& inCue) {
    std::ostringstream problems;
    std::map<std::int32_t, const Json*> expectedRows;
    // The truth counts rows from 1, while the keys here count from 0 as the cell lookup below
    // needs. The map also sorts the rows from top to bottom, the order in which the wanted lines
    // are built.
    for (const Json& row : inCue["rows"].mArray) expectedRows[static_cast<std::int32_t>(row["row"].mNumber) - 1] = &row;
    std::vector<std::string> got = Screen(inModel);
    std::vector<std::string> want;
    for (const auto& [row, json] : expectedRows) {
        // The start column becomes leading spaces: row 15, column 4 and "Hi" give "15:    Hi".
        // Trailing spaces are cut, and a row that is then empty adds no line.
        std::u16string text(static_cast<std::size_t>((*json)["col"].mNumber), u' ');
        for (char16_t unit : (*json)["text"].mString) text.push_back(LibraryGlyph(unit));
        while (!text.empty() && text.back() == u' ') text.pop_back();
        if (!text.empty()) want.push_back(std::to_string(row + 1) + ":" + krocore::UTF16to8(text));
    }
    // A difference in text ends the comparison here; styles are compared only on screens whose
    // text already matches.
    if (got != want) {
        problems << "screen:";
        for (const std::string& line : got) problems << " [" << line << "]";
        problems << " truth:";
        for (const std::string& line : want) problems << " [" << line << "]";
        return problems.str();
    }
    // Styles of every run, on the visible window that holds the row.
    for (const auto& [row, json] : expectedRows) {
        for (const Json& run : (*json)["styles"].mArray) {
            const std::int32_t first = static_cast<std::int32_t>(run["col"].mNumber);
            // Run columns count from the left edge of the screen, not from the start of the row's
            // text: column 4 with length 3 covers 4, 5 and 6.
            for (std::int32_t column = first; column < first + static_cast<std::int32_t>(run["len"].mNumber); ++column) {
                // The library writes a transparent space with transparent colours.
                const std::u16string& text = (*json)["text"].mString;
                // In a row that starts at column 4, screen column 6 is character 2 of the text.
                const std::size_t index = static_cast<std::size_t>(column - (*json)["col"].mNumber);
                if (index < text.size() && text[index] == u'\u00A0') continue;
                for (std::int32_t id = 0; id < 6; ++id) {
                    // Hidden windows are passed over because they may hold a caption that is still
                    // loading, whose cells are not on screen.
                    if (!inModel->GetWindow(id)->GetVisible()) continue;
                    const CaptioningModelCellPtr cell = CellAt(inModel, id, row, column);
                    if (!cell) continue;
                    const TextAttributes attributes = cell->GetTextAttributes();
                    if (attributes.GetForegroundColor().GetRawColor() != ColorOfName(run["fg"].mString) ||
                        attributes.IsItalic() != run["italic"].mBool || attributes.IsUnderlined() != run["underline"].mBool) {
                        problems << "style at row " << row + 1 << " column " << column << ": fg "
                                 << int(attributes.GetForegroundColor().GetRawColor()) << " italic "
                                 << attributes.IsItalic() << " underline " << attributes.IsUnderlined()
                                 << "; truth " << krocore::UTF16to8(run["fg"].mString) << " " << run["italic"].mBool
                                 << " " << run["underline"].mBool;
                        return problems.str();
                    }
                }
            }
        }
    }
    // An empty string means no difference; the caller asserts exactly that.
    return {};
}

// A generated file and the streams that show its cues: each cue names the
// channel (CCn or Tn) whose stream must show it.
struct GeneratedCase {
    // Mode and channel go into the tool's command line, the file names and the test's name, so
    // they must keep to letters and digits.
    const char* mMode;
    const char* mChannel;
    std::vector<std::pair<std::string, DecodeStream::Decode608Stream>> mStreams;
};

class GeneratedFiles : public ::testing::TestWithParam<GeneratedCase> {};

// The tool writes a caption file and its truth, one JSON value per line. For each stream the file
// is decoded from its start, pausing at every cue of that channel to compare the screen with the
// truth.
TEST_P(GeneratedFiles, EveryCueShowsWhatTheTruthSays) {
    const std::string tool = kro_test::SharedPath("tools/gencc.py");
    KRO_SKIP_WITHOUT(tool);
    if (!kro_test::PythonRuns()) GTEST_SKIP() << "no python3";
    const GeneratedCase& c = GetParam();
    const kro_test::TemporaryDirectory directory;  // removed with the generated files
    const std::string base = directory.File(std::string("kro608_") + c.mMode + "_" + c.mChannel);
    const std::string command = "python3 " + tool + " scc --minutes 3 --mode " + c.mMode + " --channel " + c.mChannel +
                                " --seed 7 -q -o " + base + ".scc --truth " + base + ".jsonl";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::map<long, BinaryData> frames = ReadSccFrames(base + ".scc");
    ASSERT_FALSE(frames.empty());

    int cues = 0;
    for (const auto& [channel, stream] : c.mStreams) {
        // Remembers the count so that a channel without a single cue in the truth fails below
        // instead of passing with nothing compared.
        const int before = cues;
        std::ifstream truth(base + ".jsonl");
        std::string line;
        // Each stream starts with no model and at the first frame; from then on both model and
        // next carry over from cue to cue.
        CaptioningModelPtr model;
        auto next = frames.begin();
        while (std::getline(truth, line)) {
            const Json cue = JsonReader(line).Read();
            if (cue["type"].mKind != Json::kString || cue["type"].mString != u"cue") continue;
            if (krocore::UTF16to8(cue["channel"].mString) != channel) continue;
            const long frame = static_cast<long>(cue["frame"].mNumber);
            // Decode forward to the cue's frame, one call per stretch of frames.
            DataChunkList chunks;
            // The cue's own frame is included, since its pair may be the one that changes the
            // screen. next is never set back, so each pair is decoded once and cues must come in
            // order of their frames.
            for (; next != frames.end() && next->first <= frame; ++next) {
                // All chunks get the same default time, so gaps between frame numbers do not reach
                // the decoder here.
                chunks.push_back(DataChunkPtr(new DataChunk(TickTime(), next->second)));
            }
            Decode608Data(chunks, Stream(stream), model);
            const std::string problems = CompareWithCue(model, cue);
            ASSERT_EQ(problems, "") << c.mMode << " " << channel << " cue at frame " << frame;
            ++cues;
        }
        EXPECT_GT(cues, before) << "no cue of " << channel;
    }
    // The total over all streams; it keeps a nearly empty truth file from passing.
    EXPECT_GT(cues, 10);
}

// Cases print as mode and channel in test output.
void PrintTo(const GeneratedCase& inCase, std::ostream* outStream) {
    *outStream << inCase.mMode << ' ' << inCase.mChannel;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, GeneratedFiles,
    ::testing::Values(GeneratedCase{"popon", "CC1", {{"CC1", DecodeStream::kDecode608Stream_CC1}}},
                      GeneratedCase{"rollup2", "CC1", {{"CC1", DecodeStream::kDecode608Stream_CC1}}},
                      GeneratedCase{"rollup3", "CC3", {{"CC3", DecodeStream::kDecode608Stream_CC3}}},
                      GeneratedCase{"rollup4", "CC2", {{"CC2", DecodeStream::kDecode608Stream_CC2}}},
                      GeneratedCase{"painton", "CC4", {{"CC4", DecodeStream::kDecode608Stream_CC4}}},
                      GeneratedCase{"text", "CC1", {{"T1", DecodeStream::kDecode608Stream_T1}}},
                      GeneratedCase{"mixed", "CC1",
                                    {{"CC1", DecodeStream::kDecode608Stream_CC1}, {"T1", DecodeStream::kDecode608Stream_T1}}},
                      GeneratedCase{"mixed", "CC3",
                                    {{"CC3", DecodeStream::kDecode608Stream_CC3}, {"T3", DecodeStream::kDecode608Stream_T3}}}),
    [](const ::testing::TestParamInfo<GeneratedCase>& inInfo) {
        // Test names must be unique and made of letters, digits and underscores, such as mixed_CC1
        // and mixed_CC3.
        return std::string(inInfo.param.mMode) + "_" + inInfo.param.mChannel;
    });

using FrameScreens = std::vector<std::pair<long, std::vector<std::string>>>;

// The pairs of an SCC file decoded one pair per frame, the screen after each
// frame of inExpected.
void ExpectScreensAfterFrames(const std::map<long, BinaryData>& inFrames, const FrameScreens& inExpected) {
    // The model carries over between entries, and each entry decodes only the frames since the one
    // before, so inExpected must be in ascending order of frames.
    CaptioningModelPtr model;
    auto next = inFrames.begin();
    for (const auto& [frame, screen] : inExpected) {
        DataChunkList chunks;
        for (; next != inFrames.end() && next->first <= frame; ++next) {
            chunks.push_back(DataChunkPtr(new DataChunk(TickTime(), next->second)));
        }
        Decode608Data(chunks, Stream(DecodeStream::kDecode608Stream_CC1), model);
        EXPECT_EQ(Screen(model), screen) << "frame " << frame;
    }
}

// A corpus pop-on file, decoded one pair per frame, after each caption line.
TEST(CorpusFiles, PopOnScreensAfterEachLine) {
    const std::string path = kro_test::SharedPath("corpus/ttconv/pop-on.scc");
    const std::map<long, BinaryData> frames = ReadSccFrames(path);
    // Without the corpus the test is skipped, whereas the sample tests below fail when their file
    // is missing.
    if (frames.empty()) GTEST_SKIP() << "no corpus at " << path;
    // Frames of the last pair of each line, with the screen it leaves.
    ExpectScreensAfterFrames(frames, {
        // Indent 20 and two tab columns leave room for ten of the sixteen
        // characters in the 32 columns: the last ones overwrite column 31.
        {FrameOfTimecode("01:02:53:14") + 21, {"15:" + std::string(22, ' ') + "( horn ho)"}},
        {FrameOfTimecode("01:02:55:14") + 1, {}},
        {FrameOfTimecode("01:03:27:29") + 17, {"15:    HEY, THE\u00AEE."}},
        {FrameOfTimecode("01:11:31:01") + 35, {"14:     Test \u00BD Caption", "15:     Test  test  Captions"}},
        {FrameOfTimecode("01:11:33:14") + 1, {}},
    });
}

// Our pop-on sample, decoded one pair per frame: each caption shows with the
// first end of caption of its line (its 25th and 22nd word), and the erase
// of the last line clears the screen.
TEST(SampleFiles, PopOnScreensAfterEachLine) {
    const std::map<long, BinaryData> frames = ReadSccFrames(kro_test::SamplePath("pop-on.scc"));
    ASSERT_FALSE(frames.empty());
    // Offsets count words from 0: +24 is the 25th word and +21 the 22nd. The entries at +23 and
    // +20 check that the screen has not changed one frame too early.
    ExpectScreensAfterFrames(frames, {
        {FrameOfTimecode("00:00:01;00") + 23, {}},
        {FrameOfTimecode("00:00:01;00") + 24, {"14:    Hello, this is", "15:    a pop-on caption."}},
        {FrameOfTimecode("00:00:04;00") + 20, {"14:    Hello, this is", "15:    a pop-on caption."}},
        // The mid-row italics code takes the cell between the two runs.
        {FrameOfTimecode("00:00:04;00") + 21, {"15:    A second one, in italics."}},
        {FrameOfTimecode("00:00:07;00"), {}},
    });
}

// One call or several, split at random places, give the same model.
void ExpectRandomSplitsGiveTheSameModel(const std::map<long, BinaryData>& frames) {
    DataChunkList all;
    for (const auto& [frame, bytes] : frames) all.push_back(DataChunkPtr(new DataChunk(TickTime(), bytes)));
    CaptioningModelPtr whole;
    Decode608Data(all, Stream(DecodeStream::kDecode608Stream_CC1), whole);
    // Two empty screens would agree too easily, so the input must leave a caption showing at its
    // end.
    ASSERT_FALSE(Screen(whole).empty());

    // Every run draws a new seed; the failure message prints it, so that the same splits can be
    // produced again.
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    for (int round = 0; round < 20; ++round) {
        CaptioningModelPtr split;
        for (std::size_t at = 0; at < all.size();) {
            // A length of 0 is wanted too: it makes a call with no chunks, which must leave the
            // model as it was. The position then stays put and the next draw moves on.
            const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 6)(random);
            // The last stretch is clipped to the list: with 10 chunks, position 8 and length 5, it
            // ends at 10.
            const std::size_t end = std::min(all.size(), at + length);
            Decode608Data(DataChunkList(all.begin() + at, all.begin() + end), Stream(DecodeStream::kDecode608Stream_CC1), split);
            at = end;
        }
        ASSERT_EQ(DumpModel(split), DumpModel(whole)) << "seed " << seed << " round " << round;
    }
    // One frame per call, and a model handed back after every frame.
    CaptioningModelPtr framewise;
    for (const DataChunkPtr& chunk : all) Decode608Data(DataChunkList{chunk}, Stream(DecodeStream::kDecode608Stream_CC1), framewise);
    EXPECT_EQ(DumpModel(framewise), DumpModel(whole));
}

TEST(Invariants, OneCallOrRandomSplitsGiveTheSameModel) {
    const std::string path = kro_test::SharedPath("corpus/ttconv/mix-rows-roll-up.scc");
    std::map<long, BinaryData> frames = ReadSccFrames(path);
    if (frames.empty()) GTEST_SKIP() << "no corpus at " << path;
    ExpectRandomSplitsGiveTheSameModel(frames);
}

// The same on our roll-up, pop-on and paint-on samples, up to the erase of
// displayed memory that ends each.
TEST(Invariants, SampleFilesInOneCallOrRandomSplitsGiveTheSameModel) {
    const struct {
        const char* mName;
        const char* mErase;  // the timecode of the last line, the erase
    } samples[] = {{"roll-up.scc", "00:00:07;00"}, {"pop-on.scc", "00:00:07;00"}, {"paint-on.scc", "00:00:04;00"}};
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.mName);
        std::map<long, BinaryData> frames = ReadSccFrames(kro_test::SamplePath(sample.mName));
        // Drops the erase and whatever follows it; "00:00:07;00" is frame 210. The timecode must
        // match the start of a line exactly, because find() otherwise returns end() and nothing is
        // removed.
        frames.erase(frames.find(FrameOfTimecode(sample.mErase)), frames.end());
        // A failed assertion in there leaves only the helper, so the remaining samples are still
        // tried.
        ExpectRandomSplitsGiveTheSameModel(frames);
    }
}

}  // namespace
}  // namespace krocaptioning
