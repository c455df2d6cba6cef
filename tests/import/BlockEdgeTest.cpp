// Every line is read whole wherever its line break meets the edge of the
// reader's block: files read a few bytes at a time, through every import
// path, give what a reading of the whole file in one block gives.
#include "import/CaptionFileReader.h"
#include "import/ImportInBlocks.h"
#include "support/Files.h"
#include "support/Tracks.h"
#include "support/ImportValues.h"

#include <krocaptioning/CaptionImport>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace krocaptioning {
namespace {

using kro_test::TemporaryDirectory;
using kro_test::ValuesOf;

// Line ends to write a file with, cycled through line by line.
struct LineEndCase {
    const char* mName;
    std::vector<std::string> mEnds;
};

const LineEndCase kLineEnds[] = {
    {"LF and a blank line", {"\n\n"}},
    {"CR LF and a blank line", {"\r\n\r\n"}},
    {"CR", {"\r"}},
    {"LF", {"\n"}},
    {"a mix", {"\n", "\r\n", "\r", "\r\n\r\n", "\n\r", "\n\n\n", "\r\r"}},
};

std::string Timecode(int inFrame, char inSeparator) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d%c%02d", inFrame / 108000, inFrame / 1800 % 60, inFrame / 30 % 60,
                  inSeparator, inFrame % 30);
    return text;
}

// A pop-on SCC caption per line, the lines of unequal lengths.
std::string SCCFile(const LineEndCase& inEnds) {
    std::string text = "Scenarist_SCC V1.0" + inEnds.mEnds[0];
    for (int i = 0; i < 24; ++i) {
        std::string line = Timecode(30 + 45 * i, ';') + " 9420 9420 94ae 94ae 9452 9452";
        for (int letter = 0; letter <= i % 5; ++letter) line += " c1c2";
        line += " 942f 942f";
        text += line + inEnds.mEnds[static_cast<std::size_t>(i + 1) % inEnds.mEnds.size()];
    }
    return text;
}

// MCC lines of CDPs with 608 pairs, some two lines at one time.
std::string MCCFile(const LineEndCase& inEnds) {
    std::string text = "File Format=MacCaption_MCC V2.0" + inEnds.mEnds[0] + "Time Code Rate=30DF" + inEnds.mEnds[0];
    for (int i = 0; i < 24; ++i) {
        const std::string time = Timecode(30 + 2 * i, ';');
        const std::string end = inEnds.mEnds[static_cast<std::size_t>(i + 1) % inEnds.mEnds.size()];
        if (i % 4 == 3) {
            // One packet over two lines at the same time.
            text += time + "\tT49S494F43Z0" + std::to_string(i % 10) + "72F4FC9420" + end;
            text += time + "\tFD8080OO74Z0" + std::to_string(i % 10) + "ABAB" + end;
        } else {
            text += time + "\tT49S494F43Z0" + std::to_string(i % 10) + "72F4FC94" + std::to_string(20 + i) +
                    "FD8080OO74Z0" + std::to_string(i % 10) + "ABAB" + end;
        }
    }
    return text;
}

void ExpectSameEntries(const FileData& inActual, const FileData& inExpected) {
    kro_test::ExpectSameHeaders(inActual, inExpected);
    EXPECT_EQ(ValuesOf(inActual.mNotes), ValuesOf(inExpected.mNotes));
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

// The chunks of every slice, each slice's own, in order.
kro_test::ChunkBytes SlicedChunks(const std::u16string& inPath, std::size_t inBlockSize, std::vector<ImportNote>& outNotes) {
    SlicedImport slices;
    EXPECT_TRUE(SlicedImportAccess::Open(slices, inPath, kromediatypes::kTime_Zero, 5, inBlockSize));
    outNotes = slices.GetHeaders().mNotes;
    kro_test::ChunkBytes chunks;
    while (slices.HasNextSlice()) {
        Data slice;
        if (!slices.NextSlice(slice)) break;
        const kro_test::ChunkBytes own = kro_test::ChunkBytesOf(slice, slices.GetFirstTime());
        chunks.insert(own.begin(), own.end());
    }
    return chunks;
}

// The whole file in one block, then in blocks of 1 to 40 bytes (and a few
// larger), through ImportCaptionFile, ImportCaptionFileToTrack and
// SlicedImport.
void ExpectEveryBlockSizeReadsAlike(const std::u16string& inPath, std::size_t inFileSize) {
    FileData whole;
    ASSERT_TRUE(ImportCaptionFileInBlocks(inPath, inFileSize + 1, whole));
    ASSERT_FALSE(whole.mEntries.empty());
    Data wholeTrack;
    std::vector<ImportNote> wholeNotes = whole.mNotes;
    ConvertFileDataToCaptionData(whole, wholeTrack, kromediatypes::kTime_Zero, wholeNotes);

    std::vector<std::size_t> sizes;
    for (std::size_t size = 1; size <= 40; ++size) sizes.push_back(size);
    for (const std::size_t size : {61, 64, 97, 128, 255, 256}) sizes.push_back(size);
    for (const std::size_t size : sizes) {
        SCOPED_TRACE("blocks of " + std::to_string(size));
        FileData inBlocks;
        ASSERT_TRUE(ImportCaptionFileInBlocks(inPath, size, inBlocks));
        ExpectSameEntries(inBlocks, whole);

        FileData headers;
        Data track;
        ASSERT_TRUE(ImportCaptionFileToTrackInBlocks(inPath, kromediatypes::kTime_Zero, size, headers, track));
        EXPECT_EQ(ValuesOf(headers.mNotes), ValuesOf(wholeNotes));
        ExpectSameChunks(kro_test::ChunkBytesOf(track), kro_test::ChunkBytesOf(wholeTrack));

        std::vector<ImportNote> sliceNotes;
        ExpectSameChunks(SlicedChunks(inPath, size, sliceNotes), kro_test::ChunkBytesOf(wholeTrack));
        EXPECT_EQ(ValuesOf(sliceNotes), ValuesOf(whole.mNotes));
    }
}

TEST(ImportBlockEdges, SCCLinesAreReadWholeAtEveryBlockEdge) {
    TemporaryDirectory directory;
    for (const LineEndCase& ends : kLineEnds) {
        SCOPED_TRACE(ends.mName);
        const std::string text = SCCFile(ends);
        ExpectEveryBlockSizeReadsAlike(directory.Write("edges.scc", text), text.size());
    }
}

TEST(ImportBlockEdges, MCCLinesAreReadWholeAtEveryBlockEdge) {
    TemporaryDirectory directory;
    for (const LineEndCase& ends : kLineEnds) {
        SCOPED_TRACE(ends.mName);
        const std::string text = MCCFile(ends);
        ExpectEveryBlockSizeReadsAlike(directory.Write("edges.mcc", text), text.size());
    }
}

// The reader's own block: pop-on captions each followed by a blank line,
// shifted a byte at a time so that every byte of a line and its breaks
// meets the end of the first 64 KiB block once.
TEST(ImportBlockEdges, LineBreaksSweptAcrossTheReadersBlock) {
    const std::string header = "Scenarist_SCC V1.0\n\n";
    const std::string caption = " 9420 9420 94ae 94ae 9452 9452 c1c2 942f 942f\n\n";
    const std::size_t lineSize = 11 + caption.size();
    std::string body;
    int lines = 0;
    while (body.size() < 2 * CaptionFileReader::kBlockSize) body += Timecode(30 + 30 * lines++, ';') + caption;
    TemporaryDirectory directory;
    for (std::size_t shift = 0; shift < lineSize; ++shift) {
        SCOPED_TRACE("shift " + std::to_string(shift));
        // A comment line of the shift's length moves every later byte on.
        const std::string text = header + "//" + std::string(shift, 'x') + "\n" + body;
        const std::u16string path = directory.Write("sweep.scc", text);
        FileData data;
        ASSERT_TRUE(ImportCaptionFile(path, data));
        EXPECT_TRUE(data.mNotes.empty()) << ValuesOf(data.mNotes).size();
        EXPECT_EQ(data.mEntries.size(), static_cast<std::size_t>(lines) * 9);
        FileData headers;
        Data track;
        ASSERT_TRUE(ImportCaptionFileToTrack(path, kromediatypes::kTime_Zero, headers, track));
        EXPECT_EQ(track.GetChunkCount(), static_cast<std::size_t>(lines) * 9);
        EXPECT_TRUE(headers.mNotes.empty());
    }
}

}  // namespace
}  // namespace krocaptioning
