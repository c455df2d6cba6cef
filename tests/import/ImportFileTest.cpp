// Reading caption files from disk: the line reader and ImportCaptionFile.
#include "import/CaptionFileReader.h"
#include "support/Files.h"
#include "support/ImportValues.h"

#include <krocaptioning/CaptionImport>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include <string>
#include <vector>

namespace krocaptioning {
namespace {

using kro_test::TemporaryDirectory;
using kro_test::ToPath16;

// Ticks run at 27,000,000 a second, so one frame is 27,000,000 * 1001 / 30000 = 900,900 ticks and
// frame 30 lies at 27,027,000, slightly after one full second.
constexpr std::int64_t kTicksPerFrame2997 = 900900;  // 1001/30000 s
constexpr std::int64_t kTicksPerFrame24 = 1125000;   // 1/24 s

// The size check comes first because the loop uses one index for both lists. An ASSERT leaves only
// the function it stands in, so after a size mismatch the calling test still goes on with its next
// statement.
void ExpectSameFileData(const FileData& inActual, const FileData& inExpected) {
    kro_test::ExpectSameHeaders(inActual, inExpected);
    ASSERT_EQ(inActual.mEntries.size(), inExpected.mEntries.size());
    for (std::size_t i = 0; i < inActual.mEntries.size(); ++i) {
        EXPECT_EQ(inActual.mEntries[i].mTime, inExpected.mEntries[i].mTime) << "entry " << i;
        EXPECT_TRUE(inActual.mEntries[i].mText == inExpected.mEntries[i].mText) << "entry " << i;
    }
}

// A string literal with its embedded zero bytes.
template <std::size_t N>
std::string Bytes(const char (&inLiteral)[N]) {
    // N counts the zero that ends the literal, hence N - 1. Passing the length keeps zero bytes
    // inside the text, where a string built from the pointer alone would stop at the first one.
    // Bytes("a\0b") has N = 4 and gives three characters.
    return std::string(inLiteral, N - 1);
}

// A file data with something in every field, to see what an import replaces.
FileData MakeFilledFileData() {
    // The values differ from those of a new FileData, so this serves two opposite checks: a
    // refused import must leave them as they are, and a successful one, even of an empty file,
    // must replace them.
    FileData data;
    data.mFormat = Data::kDataFormat_608;
    data.mEntries.push_back(CaptionFileEntry{TickTime::TicksToTime(7), u"earlier"});
    data.mFileFormat = u"format";
    data.mUUID = u"uuid";
    data.mCreationProgram = u"program";
    data.mCreationDate = u"date";
    data.mCreationTime = u"time";
    return data;
}

// ---- ReadCaptionFileLine -------------------------------------------------------

struct ReadResult {
    // Only kLineReadStatus_Line comes with text; for the other statuses ReadAll stores an empty
    // mLine.
    LineReadStatus mStatus;
    std::u16string mLine;
};

// Every status up to and including the first end of file or read error.
std::vector<ReadResult> ReadAll(CaptionFileReader& ioReader) {
    // The final status goes into the list as well, so an expected list must close with its end of
    // file or read error. kLineReadStatus_Empty does not end the loop.
    std::vector<ReadResult> results;
    std::u16string line;
    for (;;) {
        const LineReadStatus status = ReadCaptionFileLine(ioReader, line);
        // The same string is passed to each read, so its content counts only when the status says
        // a line was read. Storing an empty text otherwise keeps leftovers out of the comparison.
        results.push_back({status, status == kLineReadStatus_Line ? line : std::u16string()});
        if (status == kLineReadStatus_EndOfFile || status == kLineReadStatus_ReadError) break;
    }
    return results;
}

// The reader is local and is read to its end before the function returns, so a test can call this
// several times with one directory, although the file name stays the same.
std::vector<ReadResult> ReadAllOf(const TemporaryDirectory& inDirectory, const std::string& inBytes) {
    const std::u16string path = inDirectory.Write("lines.txt", inBytes);
    CaptionFileReader reader;
    // This has to be an EXPECT: the function returns a value, and GoogleTest's ASSERT macros work
    // only in functions returning void.
    EXPECT_TRUE(reader.Open(krocore::UTF16to8(path)));
    return ReadAll(reader);
}

// The lengths must agree before the loop may index both lists. The read number in the messages is
// the position in the sequence of reads, not a line number of the file, because runs of line
// breaks give no result of their own.
void ExpectReads(const std::vector<ReadResult>& inActual, const std::vector<ReadResult>& inExpected) {
    ASSERT_EQ(inActual.size(), inExpected.size());
    for (std::size_t i = 0; i < inActual.size(); ++i) {
        EXPECT_EQ(inActual[i].mStatus, inExpected[i].mStatus) << "read " << i;
        EXPECT_TRUE(inActual[i].mLine == inExpected[i].mLine) << "read " << i;
    }
}

TEST(ReadCaptionFileLine, LineBreaksOfEveryKindAndBlankLines) {
    TemporaryDirectory directory;
    // Both inputs below must give this same list. Line breaks before the first text count as one
    // Empty however many there are, while breaks between two lines of text add nothing.
    const std::vector<ReadResult> expected = {
        {kLineReadStatus_Empty, u""},   // line breaks as the first bytes of the file
        {kLineReadStatus_Line, u"A"},
        {kLineReadStatus_Line, u"B"},
        {kLineReadStatus_Line, u"C"},
        {kLineReadStatus_Line, u"D"},
        {kLineReadStatus_EndOfFile, u""},
    };
    // The four bytes before A give the single Empty, the five between B and C vanish, and the LF
    // after D ends that line without adding an empty one.
    ExpectReads(ReadAllOf(directory, "\r\n\r\nA\nB\r\n\r\n\nC\rD\n"), expected);
    // Here CR and LF also come in the order LF CR, and D is ended by the end of the file instead
    // of a line break.
    ExpectReads(ReadAllOf(directory, "\n\rA\r\rB\n\n\rC\r\nD"), expected);
}

TEST(ReadCaptionFileLine, TabsZeroBytesAndTrailingBlanks) {
    TemporaryDirectory directory;
    // A tab inside the text becomes a space, and blanks at the end are dropped, so "a\tb \t" reads
    // as "a b". A line of blanks alone is still a Line with empty text, not an Empty. A zero byte
    // cuts off the rest of its line but not the lines after it, so "x\0yz " gives "x" and reading
    // goes on with the next line.
    ExpectReads(ReadAllOf(directory, Bytes("a\tb \t\n  \t \nx\0yz \n\0tail\nlast\t")),
                {{kLineReadStatus_Line, u"a b"},
                 {kLineReadStatus_Line, u""},  // spaces and tabs only
                 {kLineReadStatus_Line, u"x"},
                 {kLineReadStatus_Line, u""},  // a zero byte first
                 {kLineReadStatus_Line, u"last"},
                 {kLineReadStatus_EndOfFile, u""}});
}

TEST(ReadCaptionFileLine, BytesAboveAsciiKeepTheirValue) {
    TemporaryDirectory directory;
    // Each byte becomes one UTF-16 unit of equal value, with no UTF-8 decoding, so 0xE9 reads as
    // U+00E9. Where char is signed, widening 0xFF without an unsigned step would give 0xFFFF
    // instead.
    ExpectReads(ReadAllOf(directory, "\x7f\x80\xe9\xff\n"),
                {{kLineReadStatus_Line, std::u16string{0x7F, 0x80, 0xE9, 0xFF}}, {kLineReadStatus_EndOfFile, u""}});
}

TEST(ReadCaptionFileLine, EmptyFileAndEndRepeated) {
    TemporaryDirectory directory;
    ExpectReads(ReadAllOf(directory, ""), {{kLineReadStatus_EndOfFile, u""}});
    // Line breaks with no text after them give only the end of file, unlike the breaks before a
    // first line of text, which are reported as one Empty.
    ExpectReads(ReadAllOf(directory, "\r\n\n"), {{kLineReadStatus_EndOfFile, u""}});
}

TEST(ReadCaptionFileLine, LinesAndBreaksAcrossBlockBoundaries) {
    TemporaryDirectory directory;
    // All lengths below are built from the reader's own block size, so the line ends keep their
    // places relative to the block edges if that constant changes.
    const std::size_t block = CaptionFileReader::kBlockSize;
    // A CR as the last byte of the first block and its LF first in the next;
    // then a line three blocks long; then a zero byte in a later block of a long line.
    std::string bytes(block - 1, 'a');
    // The block - 1 letters fill offsets 0 to block - 2, which puts the CR at block - 1 and the LF
    // at block. The pair must still count as one line end, with no extra result between the two
    // lines.
    bytes += "\r\n";
    // The extra 17 characters keep the end of this line off a block edge: it starts at block + 1,
    // and its LF lies at 4 * block + 18.
    const std::string longLine(3 * block + 17, 'b');
    bytes += longLine + "\n";
    // The text before the zero byte spans a block edge and must be joined whole. The part after it
    // is a full block long too, so dropping the rest of the line has to carry on into another
    // block before it finds the CR LF.
    bytes += std::string(block, 'c') + std::string(1, '\0') + std::string(block, 'd') + "\r\nend";
    ExpectReads(ReadAllOf(directory, bytes), {{kLineReadStatus_Line, std::u16string(block - 1, u'a')},
                                              {kLineReadStatus_Line, std::u16string(longLine.size(), u'b')},
                                              {kLineReadStatus_Line, std::u16string(block, u'c')},
                                              {kLineReadStatus_Line, u"end"},
                                              {kLineReadStatus_EndOfFile, u""}});
}

TEST(ReadCaptionFileLine, ReadErrorStopsReading) {
    // A directory can be opened but not read: the first read fails.
    TemporaryDirectory directory;
    const int descriptor = ::open(directory.GetPath().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    CaptionFileReader reader;
    // Adopt takes a descriptor that is already open, so the failure comes from reading and not
    // from opening.
    reader.Adopt(descriptor);
    std::u16string line = u"unchanged";
    EXPECT_EQ(ReadCaptionFileLine(reader, line), kLineReadStatus_ReadError);
    EXPECT_TRUE(reader.HasFailed());
    // The error must last: a second call reports it again rather than an end of file, which a
    // caller could take for a complete file.
    EXPECT_EQ(ReadCaptionFileLine(reader, line), kLineReadStatus_ReadError);
}

// ---- ImportCaptionFile ---------------------------------------------------------

const char kSCCText[] =
    "Scenarist_SCC V1.0\n"
    "\n"
    "00:00:01;00 9420 9420 942c\n"
    "\n"
    "00:00:02:00 94ae  942f\n";

TEST(ImportCaptionFile, ReadsSCCFileWithWordsOnFrames) {
    TemporaryDirectory directory;
    FileData data;
    ASSERT_TRUE(ImportCaptionFile(directory.Write("a.scc", kSCCText), data));
    EXPECT_EQ(data.mFormat, Data::kDataFormat_608);
    EXPECT_TRUE(data.mFileFormat == u"Scenarist_SCC V1.0");
    // Each word takes one frame, counted from the time code of its line: the first line fills
    // frames 30, 31 and 32. The second line's time code is written with a colon, yet its frame 60
    // is measured with the same 1001/30000 s.
    const std::int64_t t1 = 30 * kTicksPerFrame2997;
    const std::int64_t t2 = 60 * kTicksPerFrame2997;
    const std::vector<std::pair<std::int64_t, std::u16string>> expected = {
        {t1, u"9420"}, {t1 + kTicksPerFrame2997, u"9420"}, {t1 + 2 * kTicksPerFrame2997, u"942c"},
        {t2, u"94ae"}, {t2 + 2 * kTicksPerFrame2997, u"942f"},  // the empty word between them takes a frame
    };
    // With the count settled first, the loop can index both lists. There are five entries, since
    // the empty word in the second line takes up frame 61 but makes no entry, and 942f lands on
    // frame 62.
    ASSERT_EQ(data.mEntries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(data.mEntries[i].mTime.GetTicks(), expected[i].first) << i;
        EXPECT_TRUE(data.mEntries[i].mText == expected[i].second) << i;
    }
}

TEST(ImportCaptionFile, ReadsMCCHeadersAndJoinsEqualTimes) {
    TemporaryDirectory directory;
    FileData data;
    ASSERT_TRUE(ImportCaptionFile(directory.Write("a.mcc",
                                                  "File Format=MacCaption_MCC V2.0\r\n"
                                                  "// comment\r\n"
                                                  "UUID=0087C4F6-A6B4-5469-8C8E-BBF44950401D\r\n"
                                                  "Creation Program=prog  \r\n"
                                                  "Creation Date=Thursday, January 1, 1970\r\n"
                                                  "Creation Time=00:00:00\r\n"
                                                  "Time Code Rate=30DF\r\n"
                                                  "\r\n"
                                                  "00:00:01;00\tT52\r\n"
                                                  "00:00:01;00\tS9\r\n"
                                                  "00:00:01;00.1\tZZ\r\n"
                                                  "00:00:01;01\tT0102\r\n"),
                                  data));
    EXPECT_EQ(data.mFormat, Data::kDataFormat_708);
    EXPECT_TRUE(data.mFileFormat == u"MacCaption_MCC V2.0");
    EXPECT_TRUE(data.mUUID == u"0087C4F6-A6B4-5469-8C8E-BBF44950401D");
    EXPECT_TRUE(data.mCreationProgram == u"prog");
    EXPECT_TRUE(data.mCreationDate == u"Thursday, January 1, 1970");
    EXPECT_TRUE(data.mCreationTime == u"00:00:00");
    // Four caption lines make two entries, because the first three share frame 30 and their texts
    // are joined in file order.
    ASSERT_EQ(data.mEntries.size(), 2u);
    EXPECT_EQ(data.mEntries[0].mTime.GetTicks(), 30 * kTicksPerFrame2997);
    // The line with the ".1" suffix is a caption line at the same time: its
    // text joins the packet still in progress.
    EXPECT_TRUE(data.mEntries[0].mText == u"T52S9ZZ");
    EXPECT_EQ(data.mEntries[1].mTime.GetTicks(), 31 * kTicksPerFrame2997);
    EXPECT_TRUE(data.mEntries[1].mText == u"T0102");
}

TEST(ImportCaptionFile, LineEndingsAndTabsGiveTheSameFileData) {
    TemporaryDirectory directory;
    const std::string lines[] = {"Scenarist_SCC V1.0", "", "00:00:01;00 9420 9420 942c", "",
                                 "00:00:02:00 94ae  942f", "00:00:03;00"};
    // Builds the same file with another line break and another character between time code and
    // words.
    const auto join = [&](const std::string& inBreak, const std::string& inSeparator) {
        std::string text;
        for (std::string line : lines) {
            // A time code such as 00:00:01;00 is 11 characters long, so index 11 is the separator
            // after it. The size test skips the blank lines and the last line, which is a time
            // code only. The header has a letter at that index and stays as it is. The loop works
            // on a copy, so the shared lines are not altered.
            if (line.size() > 11 && line[11] == ' ') line.replace(11, 1, inSeparator);
            text += line + inBreak;
        }
        return text;
    };
    FileData reference;
    ASSERT_TRUE(ImportCaptionFile(directory.Write("lf.scc", join("\n", " ")), reference));
    // Three words, then two with an empty one between them, then one empty entry for the line that
    // has only a time code: 3 + 2 + 1 = 6.
    ASSERT_EQ(reference.mEntries.size(), 6u);
    // The doubled CR LF puts a blank line after each line, which must neither add entries nor
    // shift times.
    const std::pair<std::string, std::string> variants[] = {
        {"\r", " "}, {"\r\n", " "}, {"\n", "\t"}, {"\r\n\r\n", "\t"}};
    for (const auto& variant : variants) {
        FileData data;
        ASSERT_TRUE(ImportCaptionFile(directory.Write("variant.scc", join(variant.first, variant.second)), data));
        ExpectSameFileData(data, reference);
    }
}

TEST(ImportCaptionFile, ZeroByteEndsTheLineText) {
    TemporaryDirectory directory;
    FileData data;
    ASSERT_TRUE(ImportCaptionFile(
        directory.Write("zero.scc", Bytes("00:00:01;00 9420\0 942c 942f\n00:00:02;00 9421\n")), data));
    // Without the cut at the zero byte the first line would give three entries, one for each of
    // its words.
    ASSERT_EQ(data.mEntries.size(), 2u);
    EXPECT_TRUE(data.mEntries[0].mText == u"9420");
    EXPECT_TRUE(data.mEntries[1].mText == u"9421");
    EXPECT_EQ(data.mEntries[1].mTime.GetTicks(), 60 * kTicksPerFrame2997);
}

// One file name and the format its import must report.
struct ExtensionCase {
    const char* mName;
    Data::DataFormat mFormat;
};

TEST(ImportCaptionFile, ExtensionDecidesTheKindOfFile) {
    TemporaryDirectory directory;
    const ExtensionCase cases[] = {
        {"a.scc", Data::kDataFormat_608},  {"b.SCC", Data::kDataFormat_608},      {"c.Scc", Data::kDataFormat_608},
        {"g.mcc", Data::kDataFormat_708},  {"h.MCC", Data::kDataFormat_708},
        // A name that says neither: the line's words of four hex digits make it SCC.
        {"d.txt", Data::kDataFormat_608},  {"noextension", Data::kDataFormat_608}, {"e.scc.txt", Data::kDataFormat_608},
        {"f.sccx", Data::kDataFormat_608},
    };
    // The content is the same in all cases, so a different result can come only from the name. As
    // SCC, each word is an entry of its own; as MCC, all that follows the time code is the text of
    // one entry.
    for (const ExtensionCase& c : cases) {
        FileData data;
        ASSERT_TRUE(ImportCaptionFile(directory.Write(c.mName, "00:00:01;00 9420 942c\n"), data)) << c.mName;
        EXPECT_EQ(data.mFormat, c.mFormat) << c.mName;
        if (c.mFormat == Data::kDataFormat_608) {
            ASSERT_EQ(data.mEntries.size(), 2u) << c.mName;
            EXPECT_TRUE(data.mEntries[1].mText == u"942c") << c.mName;
        } else {
            // Read as MCC: one entry for the line, at 24 frames per second.
            ASSERT_EQ(data.mEntries.size(), 1u) << c.mName;
            EXPECT_TRUE(data.mEntries[0].mText == u"9420 942c") << c.mName;
            // The file has no Time Code Rate line, and the semicolon does not bring in the
            // 1001/30000 s frame: the time is exactly 24 * 1,125,000 = 27,000,000 ticks, not the
            // 27,027,000 of the SCC tests.
            EXPECT_EQ(data.mEntries[0].mTime.GetTicks(), 24 * kTicksPerFrame24) << c.mName;
        }
    }
}

TEST(ImportCaptionFile, PathsThatCannotBeReadLeaveTheDataUnchanged) {
    TemporaryDirectory directory;
    // A directory with a caption file's extension: the name alone must not be enough to accept a
    // path.
    std::filesystem::create_directory(directory.GetPath() / "folder.scc");
    const std::u16string paths[] = {
        ToPath16(directory.GetPath() / "missing.scc"),
        ToPath16(directory.GetPath() / "folder.scc"),
        ToPath16(directory.GetPath()),
        u"",
    };
    for (const std::u16string& path : paths) {
        // The data is filled anew for each path, so a change made by one import cannot hide in the
        // next comparison.
        FileData data = MakeFilledFileData();
        EXPECT_FALSE(ImportCaptionFile(path, data)) << krocore::UTF16to8(path);
        ExpectSameFileData(data, MakeFilledFileData());
    }
}

TEST(ImportCaptionFile, PathIsUsedAsGiven) {
    // Non-ASCII letters and shell characters reach the file system unchanged.
    TemporaryDirectory directory;
    // The bytes C3 A9 are the UTF-8 form of U+00E9, the letter written as an escape in the path
    // below.
    const std::u16string written = directory.Write("caption \xC3\xA9t\xC3\xA9 $(x); 'q'.scc", "00:00:01;00 9420\n");
    const std::u16string path =
        ToPath16(directory.GetPath()) + u"/caption \u00E9t\u00E9 $(x); 'q'.scc";
    // Makes sure that both spellings name the same file first, so a failure after this lies in the
    // import and not in the conversion of the path.
    ASSERT_TRUE(path == written);
    FileData data;
    ASSERT_TRUE(ImportCaptionFile(path, data));
    ASSERT_EQ(data.mEntries.size(), 1u);
    EXPECT_TRUE(data.mEntries[0].mText == u"9420");
}

TEST(ImportCaptionFile, EmptyFileReplacesEverything) {
    TemporaryDirectory directory;
    for (const char* name : {"empty.scc", "empty.mcc"}) {
        FileData data = MakeFilledFileData();
        ASSERT_TRUE(ImportCaptionFile(directory.Write(name, ""), data)) << name;
        FileData expected;
        // An empty file is read successfully, and its format still follows the extension. Nothing
        // else may remain of the earlier data, so the other compared fields must equal those of a
        // new FileData.
        expected.mFormat = std::string(name) == "empty.scc" ? Data::kDataFormat_608 : Data::kDataFormat_708;
        ExpectSameFileData(data, expected);
    }
}

TEST(ImportCaptionFile, LongFileIsReadWhole) {
    // 150,000 caption lines at 24 frames per second, one frame apart, with
    // blank lines between some of them.
    constexpr std::int64_t kLines = 150000;
    std::string text = "Time Code Rate=24\n";
    // A line takes at most 17 bytes: 11 for the time code, a space, three for the text and one or
    // two line feeds. Twenty for each line therefore also covers the header.
    text.reserve(static_cast<std::size_t>(kLines) * 20);
    char line[64];
    for (std::int64_t frame = 0; frame < kLines; ++frame) {
        const std::int64_t seconds = frame / 24;
        // The text is the low byte of the frame number in hex. The last frame, 149,999, is written
        // as 01:44:09:23 TEF, and a blank line follows each frame whose number divides by 7.
        std::snprintf(line, sizeof line, "%02d:%02d:%02d:%02d T%02X%s\n", static_cast<int>(seconds / 3600),
                      static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60),
                      static_cast<int>(frame % 24), static_cast<unsigned>(frame & 0xFF), frame % 7 ? "" : "\n");
        text += line;
    }
    TemporaryDirectory directory;
    FileData data;
    ASSERT_TRUE(ImportCaptionFile(directory.Write("long.mcc", text), data));
    ASSERT_EQ(data.mEntries.size(), static_cast<std::size_t>(kLines));
    // Checks the first and last entries and the two on either side of the 100,000 mark. The texts
    // repeat every 256 lines, so it is the time that shows an entry displaced by a multiple of
    // 256.
    for (const std::int64_t frame : {std::int64_t{0}, std::int64_t{99999}, std::int64_t{100000}, kLines - 1}) {
        const CaptionFileEntry& entry = data.mEntries[static_cast<std::size_t>(frame)];
        EXPECT_EQ(entry.mTime.GetTicks(), frame * kTicksPerFrame24) << frame;
        char expectedText[8];
        std::snprintf(expectedText, sizeof expectedText, "T%02X", static_cast<unsigned>(frame & 0xFF));
        EXPECT_TRUE(entry.mText == krocore::AsciiToUTF16(expectedText)) << frame;
    }
}

TEST(FileData, CopyDuplicatesEveryField) {
    FileDataPtr original(new FileData(MakeFilledFileData()));
    FileDataPtr copy(new FileData(*original));
    // The count belongs to the object and not to its content: the copy starts with the one
    // reference held by its own pointer, whatever the original's count is.
    EXPECT_EQ(copy->GetReferenceCount(), 1);
    ExpectSameFileData(*copy, *original);
    // The entries must be duplicated and not shared, so a change to the original may not show in
    // the copy.
    original->mEntries[0].mText = u"changed";
    EXPECT_TRUE(copy->mEntries[0].mText == u"earlier");
}

// ---- what is not a regular file, and files made to blow up memory -------------

// Only regular files are read: a FIFO (which would wait for a writer), a
// device that never ends and a directory are refused like a missing file,
// leaving the file data as it was.
TEST(ImportCaptionFile, RefusesWhatIsNotARegularFile) {
    TemporaryDirectory directory;
    const std::filesystem::path fifo = directory.GetPath() / "pipe.scc";
    // No process ever opens this FIFO for writing, so an import that simply opened and read it
    // would block the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path link = directory.GetPath() / "link.scc";
    // The link itself is not a regular file but its target is, so the check has to look at what
    // the path leads to.
    std::filesystem::create_symlink(directory.Write("real.scc", kSCCText), link);
    struct Case {
        const char* mName;
        std::u16string mPath;
        // Whether the import must succeed. Where it is false, the filled file data must come back
        // unchanged.
        bool mOpens;
    };
    const Case cases[] = {
        {"FIFO", ToPath16(fifo), false},
        {"endless device", u"/dev/zero", false},
        {"directory", ToPath16(directory.GetPath()), false},
        {"missing", ToPath16(directory.GetPath() / "missing.scc"), false},
        {"link to a regular file", ToPath16(link), true},
    };
    for (const Case& c : cases) {
        FileData data = MakeFilledFileData();
        EXPECT_EQ(ImportCaptionFile(c.mPath, data), c.mOpens) << c.mName;
        if (c.mOpens) {
            // The three words of the first caption line and the two non-empty ones of the second.
            EXPECT_EQ(data.mEntries.size(), 5u) << c.mName;
        } else {
            ExpectSameFileData(data, MakeFilledFileData());
        }
    }
}

// A long run of spaces between two SCC words is a long stretch of frames
// without data: two entries and two chunks, the second word as many frames
// on as there were spaces.
TEST(ImportCaptionFile, SpacesBetweenSCCWordsMakeNoEntries) {
    constexpr std::size_t kSpaces = 100000;
    TemporaryDirectory directory;
    FileData data;
    ASSERT_TRUE(ImportCaptionFile(
        directory.Write("spaces.scc", "Scenarist_SCC V1.0\n\n00:00:01;00 9420" + std::string(kSpaces, ' ') + "942c\n"),
        data));
    ASSERT_EQ(data.mEntries.size(), 2u);
    EXPECT_EQ(data.mEntries[0].mTime.GetTicks(), 30 * kTicksPerFrame2997);
    // One space puts the next word one frame on, so 100,000 spaces put it on frame 100,030. The
    // sum is made signed and 64 bits wide before the multiplication, as the product,
    // 90,117,027,000 ticks, does not fit in 32 bits.
    EXPECT_EQ(data.mEntries[1].mTime.GetTicks(), static_cast<std::int64_t>(30 + kSpaces) * kTicksPerFrame2997);
    Data track;
    ConvertFileDataToCaptionData(data, track, kromediatypes::kTime_Zero);
    EXPECT_EQ(track.GetChunkCount(), 2u);
}

// A caption line without words gives one empty entry, which stores no chunk;
// a file of such lines still gives a 608 track.
TEST(ImportCaptionFile, EmptyEntriesStoreNoChunk) {
    TemporaryDirectory directory;
    FileData data;
    ASSERT_TRUE(ImportCaptionFile(directory.Write("empty.scc", "Scenarist_SCC V1.0\n\n00:00:01;00\n00:00:02;00\n"), data));
    ASSERT_EQ(data.mEntries.size(), 2u);
    Data track;
    ConvertFileDataToCaptionData(data, track, kromediatypes::kTime_Zero);
    EXPECT_EQ(track.GetChunkCount(), 0u);
    // No chunk is stored that could tell the format, so it has to be carried over from the file
    // data.
    EXPECT_EQ(track.GetFormat(), Data::kDataFormat_608);
}

// An MCC line longer than any ANC packet (3 + 255 + 1 bytes, two characters
// a byte at the least) is not kept and is noted; the lines around it are.
TEST(ImportCaptionFile, MCCLinesLongerThanAnAncPacketAreIgnored) {
    const std::string header = "File Format=MacCaption_MCC V1.0\n\nTime Code Rate=30DF\n\n";
    struct Case {
        const char* mName;
        std::size_t mCharacters;  // of the middle line's payload
        bool mKept;
    };
    // The largest packet is 259 bytes or 518 characters, and one character beyond that is still
    // let through: 519 is kept and 520 is not.
    const Case cases[] = {
        {"largest packet with a lone character", 2 * 259 + 1, true},
        {"one character more", 2 * 259 + 2, false},
        {"ten megabytes", 10 * 1000 * 1000, false},
    };
    for (const Case& c : cases) {
        TemporaryDirectory directory;
        const std::string text = header + "00:00:00;00\tT5D\n00:00:00;01\t" + std::string(c.mCharacters, '7') +
                                 "\n00:00:00;02\tT5D\n";
        FileData data;
        ASSERT_TRUE(ImportCaptionFile(directory.Write("long.mcc", text), data)) << c.mName;
        ASSERT_EQ(data.mEntries.size(), c.mKept ? 3u : 2u) << c.mName;
        // The line after the long one keeps its own time, frame 2, whether or not the long one was
        // dropped.
        EXPECT_EQ(data.mEntries.back().mTime.GetTicks(), 2 * kTicksPerFrame2997) << c.mName;
        std::size_t longest = 0;
        for (const CaptionFileEntry& entry : data.mEntries) longest = std::max(longest, entry.mText.size());
        // The limit holds for the stored texts in every case, so an overlong line may not leave a
        // shortened piece behind either.
        EXPECT_LE(longest, 2u * 259 + 1) << c.mName;
        const auto note = std::find_if(data.mNotes.begin(), data.mNotes.end(), [](const ImportNote& inNote) {
            return inNote.mKind == ImportNote::kKind_MCCLinesTooLong;
        });
        if (c.mKept) {
            EXPECT_EQ(note, data.mNotes.end()) << c.mName;
        } else {
            // This must be an ASSERT, as the lines after it read through the iterator, which is
            // not allowed at the end of the list.
            ASSERT_NE(note, data.mNotes.end()) << c.mName;
            EXPECT_EQ(note->mCount, 1) << c.mName;
            // Line numbers in notes start at 1 and include headers and blank lines, which makes
            // the middle caption line number 6.
            EXPECT_EQ(note->mFirstLine, 6) << c.mName;
        }
    }
}

}  // namespace
}  // namespace krocaptioning
