// ImportCaptionFile parses each line as bytes, mostly in place in the reader's
// block. Reading the same file as UTF-16 lines (tabs turned into spaces) and
// handing those to the parser must give exactly the same file data.
#include "import/CaptionFileParser.h"
#include "import/CaptionFileReader.h"
#include "support/Files.h"
#include "support/ImportValues.h"

#include <krocaptioning/CaptionImport>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace krocaptioning {
namespace {

using kro_test::TemporaryDirectory;
using kro_test::ToPath16;

// The import as UTF-16 lines, the way the file reader's line rules describe it.
FileData ImportAsTextLines(const std::filesystem::path& inPath, bool inSCC) {
    CaptionFileReader reader;
    EXPECT_TRUE(reader.Open(inPath.string())) << inPath;
    CaptionFileParser parser;
    if (inSCC) parser.SetSCCMode();
    std::u16string line;
    for (LineReadStatus status = kLineReadStatus_Line;
         status == kLineReadStatus_Line || status == kLineReadStatus_Empty;) {
        status = ReadCaptionFileLine(reader, line);
        if (status == kLineReadStatus_Line) parser.HandleLine(line);
    }
    FileData data;
    data.mFormat = inSCC ? Data::kDataFormat_608 : Data::kDataFormat_708;
    data.mEntries = parser.mEntries;
    data.mFileFormat = parser.mFileFormat;
    data.mUUID = parser.mUUID;
    data.mCreationProgram = parser.mCreationProgram;
    data.mCreationDate = parser.mCreationDate;
    data.mCreationTime = parser.mCreationTime;
    return data;
}

// SCC by a "Scenarist_SCC" first line, MCC by a "File Format=MacCaption_MCC"
// one, else by the extension.
bool ReadsAsSCC(const std::filesystem::path& inPath) {
    std::ifstream in(inPath, std::ios::binary);
    std::string first;
    std::getline(in, first);
    if (first.rfind("Scenarist_SCC", 0) == 0) return true;
    if (first.rfind("File Format=MacCaption_MCC", 0) == 0) return false;
    return inPath.extension() == ".scc";
}

void ExpectSameImport(const std::filesystem::path& inPath) {
    SCOPED_TRACE(inPath.string());
    const bool scc = ReadsAsSCC(inPath);
    FileData imported;
    ASSERT_TRUE(ImportCaptionFile(ToPath16(inPath), imported));
    const FileData expected = ImportAsTextLines(inPath, scc);
    kro_test::ExpectSameHeaders(imported, expected);
    ASSERT_EQ(imported.mEntries.size(), expected.mEntries.size());
    std::int32_t mismatches = 0;
    for (std::size_t i = 0; i < imported.mEntries.size(); ++i) {
        const CaptionFileEntry& actual = imported.mEntries[i];
        const CaptionFileEntry& wanted = expected.mEntries[i];
        if ((actual.mTime != wanted.mTime || actual.mText != wanted.mText) && ++mismatches <= 3) {
            ADD_FAILURE() << "entry " << i << ": " << krocore::UTF16to8(actual.mText) << " at "
                          << actual.mTime.GetTicks() << ", wanted " << krocore::UTF16to8(wanted.mText) << " at "
                          << wanted.mTime.GetTicks();
        }
    }
}

// Every SCC and MCC file below inFolder; how many there were.
std::int32_t ExpectEachImportsAsItsTextLines(const std::filesystem::path& inFolder) {
    std::int32_t files = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(inFolder)) {
        const std::filesystem::path& path = item.path();
        if (!item.is_regular_file() || (path.extension() != ".scc" && path.extension() != ".mcc")) continue;
        ExpectSameImport(path);
        ++files;
    }
    return files;
}

TEST(ImportLinePaths, CorpusFilesImportAsTheirTextLines) {
    const std::filesystem::path corpus = kro_test::SharedPath("corpus");
    KRO_SKIP_WITHOUT(corpus);
    EXPECT_GT(ExpectEachImportsAsItsTextLines(corpus), 10);
}

TEST(ImportLinePaths, SampleFilesImportAsTheirTextLines) {
    EXPECT_GE(ExpectEachImportsAsItsTextLines(kro_test::SamplesDir()), 6);
}

// Everything the byte path must read as the text path does: tabs where spaces
// separate (after the timecode, between SCC words, inside keys such as
// "File Format", in values), trailing tabs, zero bytes, bytes above 0x7F,
// every kind of line break and lines across the reader's block boundaries.
TEST(ImportLinePaths, OddLinesImportAsTheirTextLines) {
    const std::size_t block = CaptionFileReader::kBlockSize;
    std::string bytes =
        "Scenarist_SCC\tV1.0 \t\r\n"
        "UUID=\t12\t34\t\n"
        "File\tFormat=V\t2\n"
        "Creation Program=caf\xe9\x80\xff\n"
        "Creation Date\t=x=y\r"
        "Creation Time\n"
        "00:00:01;00\t9420\t9420 942c\t\t\n"
        "00:00:02:00 9420  942c \t\n"
        "00:00:03:00\n"
        "00:00:03:00\t\n"
        "00:00:04:00\tT52\tS9\n"
        "00:00:04:00 \xe9z\n";
    bytes += std::string("00:00:05:00 94") + '\0' + "20 942c\n";
    bytes += "\t00:00:06:00 9420\n//00:00:07:00 9420\n00:00:08:00.1 9420\n";
    // A line that ends exactly at the end of the first block, one that runs
    // over the next boundary with a tab on each side of it, and a CR LF split
    // over the third.
    bytes += "00:00:09:00 " + std::string(block - bytes.size() - 13, 'a') + "\n";
    bytes += "00:00:10:00\t" + std::string(block - 20, 'b') + "\t \t" + std::string(40, 'c') + "\t\n";
    const std::string rateLine = "Time Code Rate=30DF\t\n";
    bytes += rateLine + "00:00:11;00\t" + std::string(3 * block - bytes.size() - rateLine.size() - 13, 'd') + "\r\n";
    bytes += "00:00:12;00 9420 942f";
    ASSERT_EQ(bytes[block - 1], '\n');
    ASSERT_EQ(bytes[3 * block - 1], '\r');
    TemporaryDirectory directory;
    for (const char* name : {"odd.scc", "odd.mcc"}) {
        directory.Write(name, bytes);
        ExpectSameImport(directory.GetPath() / name);
    }
}

}  // namespace
}  // namespace krocaptioning
