// The file says what it is: a first non-blank line "Scenarist_SCC..." makes an
// SCC file and "File Format=MacCaption_MCC..." an MCC file, whatever the name;
// only a file with neither is sorted by its extension.
#include "support/ImportValues.h"
#include "support/Files.h"

#include <krocaptioning/CaptionImport>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krocaptioning {
namespace {

using kro_test::NoteValues;
using kro_test::TemporaryDirectory;
using kro_test::ValuesOf;

// Writes small files to a temporary directory, imports each and checks the format, the entry count
// and the notes that come back. A table pairs the same caption line with different headers and
// file names, so a difference in the result can be traced to the header, the name or, failing
// both, the words. The remaining tests cover the ends of that rule: the header text that is kept,
// a file of blank lines only, and a header with no captions after it.
struct KindCase {
    const char* mFileName;
    std::string mContent;
    // Expected for refused files too: picture.scc gives no entries but is still 608 by its
    // extension, while subtitles.srt comes out as 708.
    Data::DataFormat mFormat;
    std::size_t mEntries;  // 2 when the caption line's two words are split (SCC), else 1
    // The third value is the line of the first non-blank text, counted from 1, or 0 if there is
    // none. In blank-lines-first.txt three blank lines precede the header, hence 4.
    std::vector<NoteValues> mNotes;
};

TEST(ImportFileKind, HeaderLineDecidesBeforeTheName) {
    // These two words give two entries when read as SCC and one when read as MCC, so the entry
    // count shows how the line was read, independently of the reported format.
    const std::string captions = "00:00:01;00 9420 942c\n";
    const std::string scc = "Scenarist_SCC V1.0\n\n" + captions;
    const std::string mcc = "File Format=MacCaption_MCC V1.0\n\n" + captions;
    const KindCase cases[] = {
        {"named.scc", scc, Data::kDataFormat_608, 2, {}},
        {"named.mcc", mcc, Data::kDataFormat_708, 1, {}},
        {"misnamed.txt", scc, Data::kDataFormat_608, 2, {{ImportNote::kKind_ReadAsSCCByHeader, 1, 1, 0}}},
        {"misnamed.mcc", scc, Data::kDataFormat_608, 2, {{ImportNote::kKind_ReadAsSCCByHeader, 1, 1, 0}}},
        {"noextension", scc, Data::kDataFormat_608, 2, {{ImportNote::kKind_ReadAsSCCByHeader, 1, 1, 0}}},
        {"misnamed.scc", mcc, Data::kDataFormat_708, 1, {{ImportNote::kKind_ReadAsMCCByHeader, 1, 1, 0}}},
        {"MISNAMED.SCC", mcc, Data::kDataFormat_708, 1, {{ImportNote::kKind_ReadAsMCCByHeader, 1, 1, 0}}},
        {"blank-lines-first.txt", "\r\n  \t \r\n\n" + scc, Data::kDataFormat_608, 2,
         {{ImportNote::kKind_ReadAsSCCByHeader, 1, 4, 0}}},
        {"byte-order-mark.txt", "\xEF\xBB\xBF" + scc, Data::kDataFormat_608, 2,
         {{ImportNote::kKind_ReadAsSCCByHeader, 1, 1, 0}}},
        // Neither header: the name decides, else the caption line's words.
        {"plain.scc", captions, Data::kDataFormat_608, 2, {}},
        {"plain.mcc", captions, Data::kDataFormat_708, 1, {}},
        {"plain.txt", captions, Data::kDataFormat_608, 2, {}},
        {"mcc-words.txt", "00:00:01;00 T52S9\n", Data::kDataFormat_708, 1, {}},
        {"mcc-suffix.txt", "00:00:01:00.1 9420\n", Data::kDataFormat_708, 1, {}},
        {"rate-first.txt", "Time Code Rate=30DF\n" + captions, Data::kDataFormat_708, 1, {}},
        {"other-format.scc", "File Format=Other\n" + captions, Data::kDataFormat_608, 2, {}},
        // Only the first non-blank line is looked at, case included: a file
        // that begins otherwise is no caption file, and nothing of it is read.
        {"comment-first.txt", "// made by hand\n" + scc, Data::kDataFormat_708, 0,
         {{ImportNote::kKind_NotACaptionFile, 1, 1, 0}}},
        {"lower-case.scc", "\n\nscenarist_scc V1.0\n" + captions, Data::kDataFormat_608, 0,
         {{ImportNote::kKind_NotACaptionFile, 1, 3, 0}}},
        {"subtitles.srt", "1\n00:00:01,000 --> 00:00:02,000\nHello\n", Data::kDataFormat_708, 0,
         {{ImportNote::kKind_NotACaptionFile, 1, 1, 0}}},
        {"picture.scc", "\x89PNG\r\n\x1a\n", Data::kDataFormat_608, 0, {{ImportNote::kKind_NotACaptionFile, 1, 1, 0}}},
        {"empty.scc", "", Data::kDataFormat_608, 0, {{ImportNote::kKind_NotACaptionFile, 1, 0, 0}}},
    };
    TemporaryDirectory directory;
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.mFileName);
        // Fresh for each case, so that entries and notes of one import cannot count towards the
        // next.
        FileData data;
        // Import succeeds even for the empty file and the picture; a refusal shows only as zero
        // entries and a kKind_NotACaptionFile note. A failure here ends the whole test, whereas
        // the checks below let the later cases run.
        ASSERT_TRUE(ImportCaptionFile(directory.Write(c.mFileName, c.mContent), data));
        EXPECT_EQ(data.mFormat, c.mFormat);
        EXPECT_EQ(data.mEntries.size(), c.mEntries);
        // The whole list is compared, so an unexpected note fails as well: a file whose name
        // agrees with its header must give none.
        EXPECT_EQ(ValuesOf(data.mNotes), c.mNotes);
    }
}

TEST(ImportFileKind, HeaderTextsAreKeptWhenTheHeaderDecides) {
    TemporaryDirectory directory;
    FileData data;
    ASSERT_TRUE(ImportCaptionFile(directory.Write("x.txt", "\xEF\xBB\xBFScenarist_SCC V1.0\r\n"), data));
    EXPECT_EQ(data.mFormat, Data::kDataFormat_608);
    // The kept text has neither the byte order mark before it nor the line end after it.
    EXPECT_TRUE(data.mFileFormat == u"Scenarist_SCC V1.0");
}

TEST(ImportFileKind, FileWithoutNonBlankLineIsNoCaptionFileOfTheKindItsNameSays) {
    TemporaryDirectory directory;
    for (const char* name : {"blank.scc", "blank.mcc"}) {
        SCOPED_TRACE(name);
        FileData data;
        ASSERT_TRUE(ImportCaptionFile(directory.Write(name, "\r\n   \r\n"), data));
        EXPECT_EQ(data.mFormat, std::string(name) == "blank.scc" ? Data::kDataFormat_608 : Data::kDataFormat_708);
        EXPECT_TRUE(data.mEntries.empty());
        EXPECT_EQ(ValuesOf(data.mNotes), (std::vector<NoteValues>{{ImportNote::kKind_NotACaptionFile, 1, 0, 0}}));
    }
}

// The counterpart of the blank file: both have no entries, but here the header alone makes it a
// caption file, so no note may appear.
TEST(ImportFileKind, HeaderWithoutCaptionsIsAnEmptyCaptionFile) {
    TemporaryDirectory directory;
    FileData data;
    ASSERT_TRUE(ImportCaptionFile(directory.Write("empty.scc", "Scenarist_SCC V1.0\n\n"), data));
    EXPECT_EQ(data.mFormat, Data::kDataFormat_608);
    EXPECT_TRUE(data.mEntries.empty());
    EXPECT_TRUE(data.mNotes.empty());
}

}  // namespace
}  // namespace krocaptioning
