// A caption file read straight into a track: the file's entries are
// converted a run at a time as the lines are read, so that only a run of
// them is ever held.
#include <krocaptioning/CaptionImport>

#include "import/CaptionFileImport.h"
#include "import/EntryConversion.h"
#include "payload/HexBytes.h"
#include "platform/FirstReference.h"
#include "platform/SaturatingTime.h"

#include <algorithm>
#include <memory>

namespace krocaptioning {

using kromediatypes::platform::SaturatingSubtract;

namespace {

// Entries read before they are converted; small enough to stay in cache.
constexpr std::size_t kRunEntries = 4096;

// A stored 608 chunk holds the field-1 and the field-2 pair once cleaned up.
constexpr std::size_t k608StoredPayloadSize = 4;

// Turns each SCC word into a chunk as the parser reads it, as ConvertEntries
// turns the word's entry into one.
class WordsToChunks final : public SCCWordSink {
public:
    WordsToChunks(Data& ioData, const TickTime& inStartTime, CleanUp608 inCleanUp, ImportNoteCollector& ioNotes)
        : mData(ioData), mStartTime(inStartTime), mCleanAsStored(inCleanUp == CleanUp608::kAsStored),
          mNotes(ioNotes) {}

    void Word(TickTime inTime, std::int32_t inLine, std::string_view inWord) override {
        // Once a chunk went before the track's last, the reading starts again.
        if (mOutOfOrder) return;
        // The chunk is filled before its first handle, which needs no atomic update.
        std::unique_ptr<DataChunk> made(new DataChunk());
        made->mTime = SaturatingSubtract(inTime, mStartTime);
        made->mData.reserve(std::max(k608StoredPayloadSize, inWord.size() / 2));
        DecodeHexBytes(inWord, made->mData);
        DataChunkPtr chunk = krocore::FirstReference::Take(made.release());
        mHandedOver = true;
        DataChunk& stored = *chunk;
        switch (TrackSliceAccess::AddChunk(mData, Data::kDataFormat_608, chunk)) {
            case TrackSliceAccess::Added::kHeld:
                mNotes.Add(ImportNote::kKind_TimesAlreadyHeld, inLine);
                return;
            case TrackSliceAccess::Added::kBefore:
                if (mCleanAsStored) mOutOfOrder = true;
                break;
            case TrackSliceAccess::Added::kAtTheEnd:
                if (mCleanAsStored) TrackSliceAccess::CleanUp608Chunk(stored, mState);
                break;
        }
        mAnyStored = true;
    }

    // After a run of words: the track's caches describe chunks it held before.
    void EndRun() {
        if (mAnyStored) TrackSliceAccess::ChunksAdded(mData);
        mAnyStored = false;
    }

    bool HandedOver() const { return mHandedOver; }
    bool OutOfOrder() const { return mOutOfOrder; }

private:
    Data& mData;
    TickTime mStartTime;
    bool mCleanAsStored;
    ImportNoteCollector& mNotes;
    Pass608State mState;
    bool mHandedOver = false;
    bool mAnyStored = false;
    bool mOutOfOrder = false;
};

}  // namespace

bool ImportCaptionFileToTrack(const std::u16string& inPath, const TickTime& inStartTime, FileData& outHeaders,
                              Data& outData) {
    if (outData.GetChunkCount() != 0) {
        // The 608 clean-up pass must not reach the chunks already held: the
        // plain conversion runs it over the file's chunks alone.
        if (!ImportCaptionFile(inPath, outHeaders)) return false;
        std::vector<ImportNote> notes = outHeaders.mNotes;
        ConvertFileDataToCaptionData(outHeaders, outData, inStartTime, notes);
        outHeaders.mEntries.clear();
        outHeaders.mEntries.shrink_to_fit();
        outHeaders.mNotes = std::move(notes);
        return true;
    }
    // Chunks in time order are cleaned up as they are stored; a file whose
    // chunks go back in time is read again, the pass then running over the
    // whole track after the last chunk.
    const Data::DataFormat formatBefore = outData.GetFormat();
    const Data::DataFormat708Flavor flavorBefore = TrackSliceAccess::GetFlavor(outData);
    const bool wideBefore = outData.GetWideAspectRatio();
    for (const CleanUp608 cleanUp : {CleanUp608::kAsStored, CleanUp608::kLater}) {
        CaptionFileImport import;
        if (!import.Open(inPath, false)) return false;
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
            const ConvertedEntries converted =
                ConvertEntries(fileFormat, import.Entries(), 0, settled, outData, inStartTime, &notes, state, cleanUp);
            handedOver = handedOver || converted.mHandedOver;
            outOfOrder = outOfOrder || converted.mOutOfOrder;
            import.DropEntries(settled);
        }
        if (outOfOrder) {
            TrackSliceAccess::Reset(outData, formatBefore, flavorBefore, wideBefore);
            continue;
        }
        const Data::DataFormat format = TrackFormatOf(import.IsSCC() ? Data::kDataFormat_608 : Data::kDataFormat_708);
        if (!handedOver) {
            // The one call that sets the format of a file without chunks.
            outData.SetData(format, DataChunkList());
        } else if (format == Data::kDataFormat_608 && cleanUp == CleanUp608::kLater) {
            // The whole track is the file's: the pass runs over it in time order.
            Pass608State fresh;
            TrackSliceAccess::CleanUp608Chunks(outData, fresh);
        }
        import.TakeHeaders(outHeaders);
        outHeaders.mEntries.clear();
        notes.MergeInto(outHeaders.mNotes);
        return true;
    }
    return false;
}

}  // namespace krocaptioning
