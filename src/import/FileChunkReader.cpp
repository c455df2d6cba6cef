// The read loop from a caption file to chunks.
#include "import/FileChunkReader.h"

#include <algorithm>

namespace krocaptioning {

namespace {

// Lines read before their entries are converted; small enough to stay in cache.
constexpr std::size_t kRunEntries = 4096;

}  // namespace

bool FileChunkReader::Open(const CaptionFileSource& inSource, const MCCClock* inFixedClock) {
    if (!mImport.Open(inSource, false)) return false;
    if (inFixedClock != nullptr) mImport.FixMCCClock(*inFixedClock);
    return true;
}

std::size_t FileChunkReader::Read(ChunkProducer& ioProducer, std::size_t inEntries) {
    mImport.SetSCCWordSink(&ioProducer);
    std::size_t taken = 0;
    while (taken < inEntries && !ioProducer.OutOfOrder()) {
        // Entries read before go first: those a reading for an earlier share
        // left, and those of the last run no later line can change.
        const std::size_t settled = std::min(mImport.SettledCount(), inEntries - taken);
        if (settled != 0) {
            const std::size_t begin = mImport.HeldBegin();
            const std::size_t before = ioProducer.Taken();
            // The kind is decided by the first non-blank line, before any entry.
            ioProducer.Entries(FileFormat(), mImport.Entries(), begin, begin + settled);
            mImport.DropEntries(settled);
            taken += ioProducer.Taken() - before;
            ioProducer.EndRun();
            continue;
        }
        const std::size_t room = inEntries - taken;
        const std::size_t before = ioProducer.Taken();
        ioProducer.LimitWords(room);
        const bool more = mImport.ReadUntil(std::min(kRunEntries, room));
        ioProducer.EndRun();
        const std::size_t words = ioProducer.Taken() - before;
        taken += words;
        // At the end, with nothing more taken or held: a file holding fewer
        // entries than an earlier reading counted (it changed since) gives
        // what it has.
        if (!more && words == 0 && mImport.SettledCount() == 0) break;
    }
    return taken;
}

}  // namespace krocaptioning
