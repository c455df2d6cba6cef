// A caption file's entries handed to a visitor a run at a time, as
// ImportCaptionFile reads them, without holding them all.
#include <krocaptioning/CaptionImport>

#include "import/CaptionFileImport.h"

#include <cstddef>
#include <memory>

namespace krocaptioning {

namespace {

// Entries read at a time before they are visited and let go.
constexpr std::size_t kRunEntries = 4096;

// Reads an MCC file through once for the clock its CDPs set; true when a
// line was timed otherwise on the way, so that the file is to be read again
// timed by it (false too when the file cannot be opened again).
bool LearnMCCClock(const CaptionFileSource& inSource, MCCClock& outClock) {
    CaptionFileImport reading;
    if (!reading.Open(inSource, false)) return false;
    while (reading.ReadUntil(kRunEntries)) reading.DropEntries(reading.SettledCount());
    outClock = reading.GetMCCClock();
    return reading.MCCClockChanged();
}

bool VisitEntries(const CaptionFileSource& inSource, const CaptionFileEntryVisitor& inVisit, FileData& outData) {
    auto import = std::make_unique<CaptionFileImport>();
    if (!import->Open(inSource, false)) return false;
    // The first run decides the kind. An MCC file's clock is known only once
    // every line is read: where a line was timed otherwise, the file is read
    // again timed by it, as ImportCaptionFile does, before any entry is seen.
    bool more = import->ReadUntil(kRunEntries);
    if (!import->IsSCC() && !import->IsNotACaptionFile()) {
        MCCClock clock;
        const bool changed = more ? LearnMCCClock(inSource, clock) : import->MCCClockChanged();
        if (!more) clock = import->GetMCCClock();
        if (changed) {
            import = std::make_unique<CaptionFileImport>();
            if (!import->Open(inSource, false)) return false;
            import->FixMCCClock(clock);
            more = import->ReadUntil(kRunEntries);
        }
    }
    for (;;) {
        const std::size_t settled = import->SettledCount();
        const std::size_t begin = import->HeldBegin();
        for (std::size_t i = 0; i < settled; ++i) inVisit(import->Entries()[begin + i]);
        import->DropEntries(settled);
        if (!more) break;
        more = import->ReadUntil(kRunEntries);
    }
    import->TakeHeaders(outData);
    outData.mEntries.clear();
    return true;
}

}  // namespace

bool VisitCaptionFileEntries(const std::u16string& inPath, const CaptionFileEntryVisitor& inVisit, FileData& outData) {
    return VisitEntries(inPath, inVisit, outData);
}

bool VisitCaptionFileEntries(const CaptionFileBytes& inBytes, const CaptionFileEntryVisitor& inVisit,
                             FileData& outData) {
    return VisitEntries(inBytes, inVisit, outData);
}

}  // namespace krocaptioning
