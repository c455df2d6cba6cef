// The file imports with the size of the reader's blocks chosen by the caller:
// the public entry points read 64 KiB at a time, and tests read a few bytes
// at a time to put line breaks at every block edge.
#pragma once

#include <krocaptioning/CaptionImport>

#include <cstddef>
#include <string>

namespace krocaptioning {

bool ImportCaptionFileInBlocks(const std::u16string& inPath, std::size_t inBlockSize, FileData& outData);

bool ImportCaptionFileToTrackInBlocks(const std::u16string& inPath, const TickTime& inStartTime,
                                      std::size_t inBlockSize, FileData& outHeaders, Data& outData);

struct SlicedImportAccess {
    static bool Open(SlicedImport& ioSlices, const std::u16string& inPath, const TickTime& inStartTime,
                     std::size_t inSliceEntries, std::size_t inBlockSize);
};

}  // namespace krocaptioning
