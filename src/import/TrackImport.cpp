// A caption file read straight into a track: the file's entries are
// converted a run at a time as the lines are read, so that only a run of
// them is ever held.
#include <krocaptioning/CaptionImport>

#include "import/CaptionFileImport.h"
#include "import/ChunkProducer.h"
#include "import/FileChunkReader.h"
#include "import/ImportInBlocks.h"

#include <limits>

namespace krocaptioning {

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
        FileChunkReader reader(inBlockSize);
        if (!reader.Open(inSource, clockFixed ? &clock : nullptr)) return false;
        ImportNoteCollector notes;
        ChunkProducer producer(outData, inStartTime, cleanUp, &notes);
        reader.Read(producer, std::numeric_limits<std::size_t>::max());
        producer.Finish();
        CaptionFileImport& import = reader.Import();
        const bool outOfOrder = producer.OutOfOrder();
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
        const Data::DataFormat format = TrackFormatOf(reader.FileFormat());
        if (!producer.HandedOver()) {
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
