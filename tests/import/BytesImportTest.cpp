// Caption file bytes held in memory are read as a file of the same name:
// every import from bytes gives what the same import from the file gives,
// entries, headers, notes and chunks alike.
#include "import/ImportInBlocks.h"
#include "support/Files.h"
#include "support/Tracks.h"
#include "support/ImportValues.h"

#include <krocaptioning/CaptionImport>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace krocaptioning {
namespace {

using kro_test::TemporaryDirectory;
using kro_test::ValuesOf;

void ExpectSameFileData(const FileData& inActual, const FileData& inExpected) {
    kro_test::ExpectSameHeaders(inActual, inExpected);
    EXPECT_EQ(ValuesOf(inActual.mNotes), ValuesOf(inExpected.mNotes));
    EXPECT_EQ(inActual.mTimeDisplay, inExpected.mTimeDisplay);
    EXPECT_TRUE(inActual.mFrameRate == inExpected.mFrameRate);
    ASSERT_EQ(inActual.mEntries.size(), inExpected.mEntries.size());
    for (std::size_t i = 0; i < inActual.mEntries.size(); ++i) {
        EXPECT_EQ(inActual.mEntries[i].mTime, inExpected.mEntries[i].mTime) << "entry " << i;
        EXPECT_TRUE(inActual.mEntries[i].mText == inExpected.mEntries[i].mText) << "entry " << i;
        EXPECT_EQ(inActual.mEntries[i].mLine, inExpected.mEntries[i].mLine) << "entry " << i;
    }
}

void ExpectSameChunks(const kro_test::ChunkBytes& inActual, const kro_test::ChunkBytes& inExpected) {
    ASSERT_EQ(inActual.size(), inExpected.size());
    auto expected = inExpected.begin();
    for (const auto& chunk : inActual) {
        EXPECT_EQ(chunk.first, expected->first);
        EXPECT_EQ(chunk.second, expected->second) << chunk.first.GetTicks();
        ++expected;
    }
}

// What the three roads from a file to a track give for one source.
struct Reading {
    FileData mWhole;
    FileData mHeaders;
    Data mTrack;
    std::vector<ImportNote> mSliceNotes;
    kro_test::ChunkBytes mSliceChunks;
};

void Read(const CaptionFileSource& inSource, std::size_t inBlockSize, Reading& outReading) {
    ASSERT_TRUE(ImportCaptionFileInBlocks(inSource, inBlockSize, outReading.mWhole));
    ASSERT_TRUE(ImportCaptionFileToTrackInBlocks(inSource, kromediatypes::kTime_Zero, inBlockSize,
                                                 outReading.mHeaders, outReading.mTrack));
    SlicedImport slices;
    ASSERT_TRUE(SlicedImportAccess::Open(slices, inSource, kromediatypes::kTime_Zero, 7, inBlockSize));
    while (slices.HasNextSlice()) {
        Data slice;
        if (!slices.NextSlice(slice)) break;
        const kro_test::ChunkBytes own = kro_test::ChunkBytesOf(slice, slices.GetFirstTime());
        outReading.mSliceChunks.insert(own.begin(), own.end());
    }
    outReading.mSliceNotes = slices.GetHeaders().mNotes;
    slices.AddNotes(outReading.mSliceNotes);
}

void ExpectBytesReadAsTheFile(const std::u16string& inPath, const std::string& inBytes, const std::u16string& inName,
                              std::size_t inBlockSize) {
    Reading file;
    Read(inPath, inBlockSize, file);
    const CaptionFileBytes bytes{inBytes, inName};
    Reading memory;
    Read(bytes, inBlockSize, memory);
    ExpectSameFileData(memory.mWhole, file.mWhole);
    ExpectSameFileData(memory.mHeaders, file.mHeaders);
    EXPECT_EQ(memory.mTrack.GetFormat(), file.mTrack.GetFormat());
    EXPECT_EQ(memory.mTrack.Get708Flavor(), file.mTrack.Get708Flavor());
    ExpectSameChunks(kro_test::ChunkBytesOf(memory.mTrack), kro_test::ChunkBytesOf(file.mTrack));
    EXPECT_EQ(ValuesOf(memory.mSliceNotes), ValuesOf(file.mSliceNotes));
    ExpectSameChunks(memory.mSliceChunks, file.mSliceChunks);
}

// The name sorts the kind of bytes without a header as it sorts a file's;
// a header decides whatever the name, with the same note.
TEST(ImportCaptionBytes, NameSortsTheKindAsAFileNameDoes) {
    const std::string captions = "00:00:01;00 9420 942c\n00:00:02;00 9420 9420\n";
    struct NameCase {
        const char* mName;
        std::string mContent;
    };
    const NameCase cases[] = {
        {"plain.scc", captions},
        {"plain.mcc", captions},
        {"PLAIN.MCC", captions},
        {"plain.txt", captions},
        {"noextension", captions},
        {"mcc-words.txt", "00:00:01;00 T52S9\n"},
        {"misnamed.mcc", "Scenarist_SCC V1.0\n\n" + captions},
        {"misnamed.scc", "File Format=MacCaption_MCC V1.0\n\n" + captions},
        {"subtitles.srt", "1\n00:00:01,000 --> 00:00:02,000\nHello\n"},
        {"empty.scc", ""},
    };
    TemporaryDirectory directory;
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.mName);
        const std::u16string path = directory.Write(c.mName, c.mContent);
        ExpectBytesReadAsTheFile(path, c.mContent, krocore::UTF8to16(c.mName), CaptionFileReader::kBlockSize);
    }
}

// Bytes read in place are still cut into the reader's blocks: lines across
// the edges of small blocks read whole.
TEST(ImportCaptionBytes, SmallBlocksReadAlike) {
    std::string text = "Scenarist_SCC V1.0\r\n\r\n";
    for (int i = 0; i < 20; ++i) {
        text += "00:00:0" + std::to_string(i % 10) + (i < 10 ? ";00" : ";15") + "\t9420 9420 94ae 94ae 9452 c1c2 942f\r\n";
    }
    TemporaryDirectory directory;
    const std::u16string path = directory.Write("backwards.scc", text);
    for (const std::size_t size : {1, 2, 3, 5, 11, 64}) {
        SCOPED_TRACE("blocks of " + std::to_string(size));
        ExpectBytesReadAsTheFile(path, text, u"backwards.scc", size);
    }
}

// Every corpus file (timecodes going back, a CDP clock learnt after the first
// line, headers without captions) through every road.
TEST(ImportCaptionBytes, CorpusFilesReadAsFromTheirFiles) {
    if (!kro_test::SharedDirPresent()) GTEST_SKIP() << "no shared directory";
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kro_test::SharedDir() / "corpus")) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".scc" && extension != ".mcc") continue;
        SCOPED_TRACE(entry.path().string());
        ++files;
        const std::string bytes = kro_test::ReadFile(entry.path());
        ExpectBytesReadAsTheFile(kro_test::ToPath16(entry.path()), bytes,
                                 krocore::UTF8to16(entry.path().filename().string()), CaptionFileReader::kBlockSize);
    }
    EXPECT_GT(files, 0u);
}

}  // namespace
}  // namespace krocaptioning
