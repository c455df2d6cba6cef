// A caption file read straight into a track: the file's entries are
// converted a run at a time as the lines are read, so that only a run of
// them is ever held.
#include <krocaptioning/CaptionImport>

#include "import/CaptionFileImport.h"
#include "import/EntryConversion.h"
#include "import/ImportInBlocks.h"
#include "import/WordsToChunks.h"

#include <algorithm>
#include <memory>

namespace krocaptioning {

using kromediatypes::platform::SaturatingSubtract;

namespace {

// Entries read before they are converted; small enough to stay in cache.
constexpr std::size_t kRunEntries = 4096;

}  // namespace

bool ImportCaptionFileToTrackInBlocks(const CaptionFileSource& inSource, const TickTime& inStartTime,
                                      std::size_t inBlockSize, FileData& outHeaders, Data& outData) {
    if (outData.GetChunkCount() != 0) {
        // The 608 clean-up pass must not reach the chunks already held: the
        // plain conversion runs it over the file's chunks alone.
        if (!ImportCaptionFileInBlocks(inSource, inBlockSize, outHeaders)) return false;
        std::vector<ImportNote> notes = outHeaders.mNotes;
        ConvertFileDataToCaptionData(outHeaders, outData, inStartTime, notes);
        outHeaders.mEntries.clear();
        outHeaders.mEntries.shrink_to_fit();
        outHeaders.mNotes = std::move(notes);
        return true;
    }
    // Chunks in time order are cleaned up as they are stored; a file whose
    // chunks go back in time is read again, the pass then running over the
    // whole track after the last chunk. An MCC file with a line timed before
    // its CDPs said the clock is read again with that clock.
    const Data::DataFormat formatBefore = outData.GetFormat();
    const Data::DataFormat708Flavor flavorBefore = TrackBuilder::GetFlavor(outData);
    const bool wideBefore = outData.GetWideAspectRatio();
    CleanUp608 cleanUp = CleanUp608::kAsStored;
    bool clockFixed = false;
    MCCClock clock;
    // Each reading after the first fixes one more of the two.
    for (int reading = 0; reading < 3; ++reading) {
        CaptionFileImport import(inBlockSize);
        if (!import.Open(inSource, false)) return false;
        if (clockFixed) import.FixMCCClock(clock);
        ImportNoteCollector notes;
        Pass608State state;
        // SCC words become chunks as they are read; MCC entries a run at a time.
        WordsToChunks words(outData, inStartTime, cleanUp, notes);
        import.SetSCCWordSink(&words);
        bool handedOver = false;
        bool outOfOrder = false;
        for (bool more = true; more && !outOfOrder;) {
            more = import.ReadUntil(kRunEntries);
            words.EndRun();
            handedOver = handedOver || words.HandedOver();
            outOfOrder = words.OutOfOrder();
            // The kind is decided by the first non-blank line, before any entry.
            const Data::DataFormat fileFormat = import.IsSCC() ? Data::kDataFormat_608 : Data::kDataFormat_708;
            const std::size_t settled = import.SettledCount();
            if (settled == 0) continue;
            const std::size_t begin = import.HeldBegin();
            const ConvertedEntries converted = ConvertEntries(fileFormat, import.Entries(), begin, begin + settled,
                                                              outData, inStartTime, &notes, state, cleanUp);
            handedOver = handedOver || converted.mHandedOver;
            outOfOrder = outOfOrder || converted.mOutOfOrder;
            import.DropEntries(settled);
        }
        const bool clockChanged = !outOfOrder && import.MCCClockChanged();
        if (outOfOrder || clockChanged) {
            TrackBuilder::Reset(outData, formatBefore, flavorBefore, wideBefore);
            if (outOfOrder) cleanUp = CleanUp608::kLater;
            if (clockChanged) {
                clock = import.GetMCCClock();
                clockFixed = true;
            }
            continue;
        }
        const Data::DataFormat format = TrackFormatOf(import.IsSCC() ? Data::kDataFormat_608 : Data::kDataFormat_708);
        if (!handedOver) {
            // The one call that sets the format of a file without chunks.
            outData.SetData(format, DataChunkList());
        } else if (format == Data::kDataFormat_608 && cleanUp == CleanUp608::kLater) {
            // The whole track is the file's: the pass runs over it in time order.
            Pass608State fresh;
            TrackBuilder::CleanUp608Chunks(outData, fresh);
        }
        import.TakeHeaders(outHeaders);
        outHeaders.mEntries.clear();
        notes.MergeInto(outHeaders.mNotes);
        return true;
    }
    return false;
}

bool ImportCaptionFileToTrack(const std::u16string& inPath, const TickTime& inStartTime, FileData& outHeaders,
                              Data& outData) {
    return ImportCaptionFileToTrackInBlocks(inPath, inStartTime, CaptionFileReader::kBlockSize, outHeaders, outData);
}

bool ImportCaptionFileToTrack(const CaptionFileBytes& inBytes, const TickTime& inStartTime, FileData& outHeaders,
                              Data& outData) {
    return ImportCaptionFileToTrackInBlocks(inBytes, inStartTime, CaptionFileReader::kBlockSize, outHeaders, outData);
}

}  // namespace krocaptioning
