// The public conversions of a FileData into a track: whole, or in slices.
#include <krocaptioning/CaptionImport>

#include "import/ChunkProducer.h"
#include "import/EntryConversion.h"
#include "import/SliceCutter.h"
#include "platform/SaturatingTime.h"
#include "track/TrackBuilder.h"

#include <algorithm>

namespace krocaptioning {

using kromediatypes::platform::SaturatingSubtract;

namespace {

// The conversion; with ioNotes, what it finds is counted there.
void Convert(const FileData& inFileData, Data& ioData, const TickTime& inStartTime, ImportNoteCollector* ioNotes) {
    Pass608State fresh;
    const std::vector<CaptionFileEntry>& entries = inFileData.mEntries;
    const Data::DataFormat format = TrackFormatOf(inFileData.mFormat);
    // Into an empty track whose chunks come in time order, each 608 chunk is
    // cleaned up as it is stored; into an empty track otherwise, the pass
    // runs once over the whole track after the last chunk; a track that held
    // chunks before gets it over the file's chunks alone.
    CleanUp608 cleanUp = CleanUp608::kPerCall;
    if (ioData.GetChunkCount() == 0) {
        cleanUp = CleanUp608::kAsStored;
        bool any = false;
        TickTime last;
        for (const CaptionFileEntry& entry : entries) {
            if (entry.mText.empty()) continue;
            const TickTime time = SaturatingSubtract(entry.mTime, inStartTime);
            if (any && !(last < time)) {
                cleanUp = CleanUp608::kLater;
                break;
            }
            any = true;
            last = time;
        }
    }
    ChunkProducer producer(ioData, inStartTime, cleanUp, ioNotes);
    producer.Entries(inFileData.mFormat, entries, 0, entries.size());
    producer.EndRun();
    producer.Finish();
    if (!producer.HandedOver()) {
        // The one call that sets the format of a file without chunks.
        ioData.SetData(format, DataChunkList());
    } else if (cleanUp == CleanUp608::kLater && format == Data::kDataFormat_608) {
        TrackBuilder::CleanUp608Chunks(ioData, fresh);
    }
}

}  // namespace

void ConvertFileDataToCaptionData(const FileData& inFileData, Data& ioData, const TickTime& inStartTime) {
    Convert(inFileData, ioData, inStartTime, nullptr);
}

void ConvertFileDataToCaptionData(const FileData& inFileData, Data& ioData, const TickTime& inStartTime,
                                  std::vector<ImportNote>& ioNotes) {
    ImportNoteCollector notes;
    Convert(inFileData, ioData, inStartTime, &notes);
    notes.MergeInto(ioNotes);
}

namespace {

// The entries of a FileData, all at hand.
struct FileDataEntries final : SliceCutter::EntrySource {
    explicit FileDataEntries(const FileData& inFileData) : mFileData(inFileData) {}
    bool ConvertRun(std::size_t inBegin, std::size_t inEnd, SliceCutter::Run& ioRun) override {
        if (mFileData.mEntries.size() < inEnd) return false;
        ioRun.Convert(mFileData.mEntries, inBegin, inEnd);
        return true;
    }
    const FileData& mFileData;
};

}  // namespace

struct SlicedConversion::State {
    State(const FileData& inFileData, const TickTime& inStartTime, std::size_t inSliceEntries)
        : mSource(inFileData), mIndex(inFileData.mFormat, inStartTime, inSliceEntries), mCutter(mIndex) {}
    FileDataEntries mSource;
    SliceIndex mIndex;
    SliceCutter mCutter;
};

SlicedConversion::SlicedConversion(const FileData& inFileData, const TickTime& inStartTime,
                                   std::size_t inSliceEntries)
    : mState(new State(inFileData, inStartTime, inSliceEntries)) {
    for (const CaptionFileEntry& entry : inFileData.mEntries) mState->mIndex.Add(entry);
    mState->mIndex.Finish();
}

SlicedConversion::~SlicedConversion() { delete mState; }

bool SlicedConversion::NextSlice(Data& outData) { return mState->mCutter.NextSlice(outData, mState->mSource); }

bool SlicedConversion::HasNextSlice() const { return mState->mCutter.HasNextSlice(); }

TickTime SlicedConversion::GetFirstTime() const { return mState->mCutter.GetFirstTime(); }

void SlicedConversion::AddNotes(std::vector<ImportNote>& ioNotes) const { mState->mCutter.AddNotes(ioNotes); }

}  // namespace krocaptioning
