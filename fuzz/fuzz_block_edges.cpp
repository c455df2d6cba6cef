// Any bytes as an SCC and as an MCC file, read a few bytes at a time: every
// import path (the whole file, straight into a track, in slices) must give
// what a reading of the file in one block gives, entry for entry and chunk
// for chunk. The first byte chooses the block size.
#include "import/ImportInBlocks.h"

#include <krocaptioning/Captioning>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using namespace krocaptioning;

// The process id in the name keeps fuzzers running side by side from overwriting each other's
// file. Within one process the name repeats for an extension, and the caller removes the file
// after use.
std::string WriteTemporary(const std::uint8_t* inData, std::size_t inSize, const char* inExtension) {
    std::string path = "/tmp/kro_fuzz_edges_" + std::to_string(getpid()) + inExtension;
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(inData, 1, inSize, file);
        std::fclose(file);
    }
    return path;
}

bool SameChunk(const ChunkView& inA, const ChunkView& inB) {
    // The four-iterator form of equal also compares the lengths, so a chunk that is only a prefix
    // of the other does not pass.
    return inA.mTime == inB.mTime && std::equal(inA.begin(), inA.end(), inB.begin(), inB.end());
}

bool SameEntry(const CaptionFileEntry& inA, const CaptionFileEntry& inB) {
    return inA.mTime == inB.mTime && inA.mText == inB.mText && inA.mLine == inB.mLine;
}

// Notes must agree in number and order as well as in their fields.
bool SameNotes(const std::vector<ImportNote>& inA, const std::vector<ImportNote>& inB) {
    return std::equal(inA.begin(), inA.end(), inB.begin(), inB.end(), [](const ImportNote& inX, const ImportNote& inY) {
        return inX.mKind == inY.mKind && inX.mCount == inY.mCount && inX.mFirstLine == inY.mFirstLine &&
               inX.mLargestShift == inY.mLargestShift;
    });
}

// A block one byte larger than the file gives the reference reading, and stays above zero for an
// empty file. If that reading is refused there is nothing to compare. Once it succeeds, every
// other path must open the same file, so a refusal from then on aborts.
void Compare(const std::u16string& inPath, std::size_t inFileSize, std::size_t inBlockSize) {
    FileData whole;
    if (!ImportCaptionFileInBlocks(inPath, inFileSize + 1, whole)) return;
    Data wholeTrack;
    // The conversion works on a copy, so whole.mNotes keeps the notes of the import alone. The
    // block reading and the slices are checked against those, the direct import against the copy
    // after conversion.
    std::vector<ImportNote> wholeNotes = whole.mNotes;
    ConvertFileDataToCaptionData(whole, wholeTrack, kromediatypes::kTime_Zero, wholeNotes);

    FileData inBlocks;
    if (!ImportCaptionFileInBlocks(inPath, inBlockSize, inBlocks)) std::abort();
    if (inBlocks.mFormat != whole.mFormat || !SameNotes(inBlocks.mNotes, whole.mNotes) ||
        !std::equal(inBlocks.mEntries.begin(), inBlocks.mEntries.end(), whole.mEntries.begin(), whole.mEntries.end(),
                    SameEntry)) {
        std::abort();
    }

    FileData headers;
    Data track;
    if (!ImportCaptionFileToTrackInBlocks(inPath, kromediatypes::kTime_Zero, inBlockSize, headers, track)) std::abort();
    const TrackChunks& expected = wholeTrack.GetChunks();
    const TrackChunks& read = track.GetChunks();
    if (!SameNotes(headers.mNotes, wholeNotes) ||
        !std::equal(read.begin(), read.end(), expected.begin(), expected.end(), SameChunk)) {
        std::abort();
    }

    SlicedImport slices;
    if (!SlicedImportAccess::Open(slices, inPath, kromediatypes::kTime_Zero, 3, inBlockSize)) std::abort();
    if (!SameNotes(slices.GetHeaders().mNotes, whole.mNotes)) std::abort();
    // One position runs through the expected chunks across all slices, so a chunk that is
    // repeated, missing or out of order shows up as a mismatch.
    auto next = expected.begin();
    while (slices.HasNextSlice()) {
        Data slice;
        if (!slices.NextSlice(slice)) std::abort();
        const TrackChunks& own = slice.GetChunks();
        // A slice can hold chunks earlier than its first time; lower_bound skips them so that only
        // the slice's own are compared.
        for (auto chunk = own.lower_bound(slices.GetFirstTime()); chunk != own.end(); ++chunk, ++next) {
            if (next == expected.end() || !SameChunk(*chunk, *next)) std::abort();
        }
    }
    // Catches slices that ended early, with every chunk so far correct.
    if (next != expected.end()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    if (inSize == 0) return 0;
    // Gives 1 to 32, never 0: a first byte of 69 leaves 5, so blocks of 6 bytes. That byte is not
    // part of the file, so a one-byte input tests an empty file.
    const std::size_t blockSize = 1 + inData[0] % 32;
    for (const char* extension : {".scc", ".mcc", ".txt"}) {
        const std::string path = WriteTemporary(inData + 1, inSize - 1, extension);
        Compare(krocore::UTF8to16(path), inSize - 1, blockSize);
        std::remove(path.c_str());
    }
    return 0;
}
