// Corpus SCC files that send every control code twice come out of an import
// and an export with every control code twice again.
#include "ExportTestSupport.h"

#include "decode608/PairClassification.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kro_export_test {
namespace {

namespace fs = std::filesystem;

// The words of every caption line (timecode left out), one list per line.
std::vector<std::vector<std::string>> CaptionWords(const std::string& inText) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(inText);
    std::string line;
    while (std::getline(in, line)) {
        // Only caption lines start with a digit, so this drops the header line and the blank lines
        // between captions.
        if (line.empty() || line[0] < '0' || line[0] > '9') continue;
        for (char& c : line) c = c == '\t' || c == '\r' ? ' ' : c;
        std::istringstream words(line);
        std::vector<std::string> list;
        std::string word;
        words >> word;  // the timecode
        while (words >> word) list.push_back(word);
        // A line with nothing after its timecode is kept as an empty list.
        lines.push_back(list);
    }
    return lines;
}

// True only for a word that decodes to exactly two bytes forming a control code. The size test has
// to come first, since it guards both index reads.
bool IsControlWord(const std::string& inWord) {
    BinaryData bytes;
    DecodeHex(krocore::AsciiToUTF16(inWord), bytes);
    return bytes.size() == 2 && IsDoubled608ControlCode(bytes[0], bytes[1]);
}

// The control codes of the text that are not sent twice in a row.
std::int64_t SingleControlCodes(const std::string& inText) {
    std::int64_t single = 0;
    for (const std::vector<std::string>& words : CaptionWords(inText)) {
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (!IsControlWord(words[i])) continue;
            // Copies are matched from left to right within one line, so a code at the end of a
            // line never pairs with one at the start of the next.
            if (i + 1 < words.size() && words[i + 1] == words[i]) {
                // Stepping over the copy keeps it from pairing again: 9420 three times is one pair
                // and one single code, not two pairs.
                ++i;  // the copy
            } else {
                ++single;
            }
        }
    }
    return single;
}

// Binary mode keeps line ends as stored.
std::string Read(const fs::path& inPath) {
    std::ifstream in(inPath, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(DoubledCodes, CountsSingleCodes) {
    // 9420 has its copy and c1c2 is text, which leaves 942f as the one single code.
    EXPECT_EQ(SingleControlCodes("00:00:00:00\t9420 9420 c1c2 942f\n"), 1);
    EXPECT_EQ(SingleControlCodes("00:00:00:00\t9420 9420 9420 c1c2\n"), 1);
    EXPECT_EQ(SingleControlCodes("00:00:00:00\t9420 9420 c1c2 942f 942f\n"), 0);
}

TEST(DoubledCodes, CorpusFilesThatDoubleKeepDoubling) {
    const fs::path corpus = fs::path(KRO_SHARED_DIR) / "corpus";
    // Without the corpus the test is skipped, not failed.
    if (!fs::exists(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    std::int64_t doubledFiles = 0;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        if (entry.path().extension() != ".scc") continue;
        const std::string original = Read(entry.path());
        // One single code is enough to leave a file out, because only consistent doubling can be
        // expected to survive the round trip.
        if (SingleControlCodes(original) != 0) continue;
        ++doubledFiles;
        FileData file;
        ASSERT_TRUE(ImportCaptionFile(krocore::UTF8to16(entry.path().string()), file));
        Data track;
        ConvertFileDataToCaptionData(file, track, kromediatypes::kTime_Zero);
        CaptionExportOptions options;
        // A semicolon anywhere in the file is taken as the sign of drop-frame timecodes, so the
        // export counts frames the way the source did.
        options.mTimeDisplay = original.find(";") != std::string::npos ? kromediatypes::kTimeDisplay_30DropTimecode
                                                                        : kromediatypes::kTimeDisplay_30Timecode;
        std::string text;
        CaptionExportReport report;
        ASSERT_TRUE(WriteSCCText(track, options, text, report)) << report.mError;
        EXPECT_EQ(SingleControlCodes(text), 0) << entry.path();
    }
    // Keeps the test from passing when the loop has checked no file at all.
    EXPECT_GT(doubledFiles, 0) << "no corpus file doubles every control code";
}

}  // namespace
}  // namespace kro_export_test
