// The one read loop from a caption file to chunks: the file read a run of
// lines at a time, its SCC words made chunks as the parser reads them and
// its entries once no later line can change them, all through one
// ChunkProducer, so that only a run of entries is ever held. The import
// straight into a track reads the whole file with it, the sliced import
// each slice's share.
#pragma once

#include "import/CaptionFileImport.h"
#include "import/ChunkProducer.h"

#include <cstddef>

namespace krocaptioning {

class FileChunkReader {
public:
    explicit FileChunkReader(std::size_t inBlockSize) : mImport(inBlockSize) {}

    // Opens the file or the bytes (false when they cannot be opened); with
    // inFixedClock, MCC lines are timed by that clock.
    bool Open(const CaptionFileSource& inSource, const MCCClock* inFixedClock);

    // Reads into ioProducer's track until it took inEntries more entries
    // (words and lines without words counted), the file is read to its end,
    // or the producer found its chunks out of order. Returns how many it took.
    std::size_t Read(ChunkProducer& ioProducer, std::size_t inEntries);

    // The file's kind, headers, notes and MCC clock.
    CaptionFileImport& Import() { return mImport; }
    // The format of the file's data: 608 for SCC, 708 for MCC.
    Data::DataFormat FileFormat() const {
        return mImport.IsSCC() ? Data::kDataFormat_608 : Data::kDataFormat_708;
    }

private:
    CaptionFileImport mImport;
};

}  // namespace krocaptioning
