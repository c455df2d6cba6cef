// The file imports with the size of the reader's blocks chosen by the caller:
// the public entry points read 64 KiB at a time, and tests read a few bytes
// at a time to put line breaks at every block edge.
#pragma once

#include <krocaptioning/CaptionImport>

#include "import/CaptionFileImport.h"

#include <cstddef>
#include <string>

namespace krocaptioning {

bool ImportCaptionFileInBlocks(const CaptionFileSource& inSource, std::size_t inBlockSize, FileData& outData);

bool ImportCaptionFileToTrackInBlocks(const CaptionFileSource& inSource, const TickTime& inStartTime,
                                      std::size_t inBlockSize, FileData& outHeaders, Data& outData);

struct SlicedImportAccess {
    static bool Open(SlicedImport& ioSlices, const CaptionFileSource& inSource, const TickTime& inStartTime,
                     std::size_t inSliceEntries, std::size_t inBlockSize);
};

}  // namespace krocaptioning
