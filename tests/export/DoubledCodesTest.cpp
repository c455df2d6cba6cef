// Corpus SCC files that send every control code twice come out of an import
// and an export with every control code twice again.
#include "support/Files.h"
#include "support/Tracks.h"

#include "decode608/PairClassification.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kro_export_test {
namespace {

using namespace kro_test;

namespace fs = std::filesystem;

// The words of every caption line (timecode left out), one list per line.
std::vector<std::vector<std::string>> CaptionWords(const std::string& inText) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(inText);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] < '0' || line[0] > '9') continue;
        for (char& c : line) c = c == '\t' || c == '\r' ? ' ' : c;
        std::istringstream words(line);
        std::vector<std::string> list;
        std::string word;
        words >> word;  // the timecode
        while (words >> word) list.push_back(word);
        lines.push_back(list);
    }
    return lines;
}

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
            if (i + 1 < words.size() && words[i + 1] == words[i]) {
                ++i;  // the copy
            } else {
                ++single;
            }
        }
    }
    return single;
}

TEST(DoubledCodes, CountsSingleCodes) {
    EXPECT_EQ(SingleControlCodes("00:00:00:00\t9420 9420 c1c2 942f\n"), 1);
    EXPECT_EQ(SingleControlCodes("00:00:00:00\t9420 9420 9420 c1c2\n"), 1);
    EXPECT_EQ(SingleControlCodes("00:00:00:00\t9420 9420 c1c2 942f 942f\n"), 0);
}

// The SCC files below inFolder that double every control code are written
// back doubling every one; outDoubledFiles counts them.
void ExpectDoublingFilesKeepDoubling(const fs::path& inFolder, std::int64_t& outDoubledFiles) {
    std::int64_t& doubledFiles = outDoubledFiles;
    doubledFiles = 0;
    for (const auto& entry : fs::recursive_directory_iterator(inFolder)) {
        if (entry.path().extension() != ".scc") continue;
        const std::string original = ReadFile(entry.path());
        if (SingleControlCodes(original) != 0) continue;
        ++doubledFiles;
        FileData file;
        ASSERT_TRUE(ImportCaptionFile(krocore::UTF8to16(entry.path().string()), file));
        Data track;
        ConvertFileDataToCaptionData(file, track, kromediatypes::kTime_Zero);
        CaptionExportOptions options;
        options.mTimeDisplay = original.find(";") != std::string::npos ? kromediatypes::kTimeDisplay_30DropTimecode
                                                                        : kromediatypes::kTimeDisplay_30Timecode;
        std::string text;
        CaptionExportReport report;
        ASSERT_TRUE(WriteSCCText(track, options, text, report)) << report.mError;
        EXPECT_EQ(SingleControlCodes(text), 0) << entry.path();
    }
}

TEST(DoubledCodes, CorpusFilesThatDoubleKeepDoubling) {
    const fs::path corpus = SharedPath("corpus");
    KRO_SKIP_WITHOUT(corpus);
    std::int64_t doubledFiles = 0;
    ExpectDoublingFilesKeepDoubling(corpus, doubledFiles);
    EXPECT_GT(doubledFiles, 0) << "no corpus file doubles every control code";
}

// Every SCC sample doubles its control codes.
TEST(DoubledCodes, SampleFilesKeepDoubling) {
    std::int64_t doubledFiles = 0;
    ExpectDoublingFilesKeepDoubling(SamplesDir(), doubledFiles);
    EXPECT_GE(doubledFiles, 5);
}

}  // namespace
}  // namespace kro_export_test
