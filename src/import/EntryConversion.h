// Turning file entries into track chunks, shared by the conversion of a
// FileData, the imports straight into a track and the slices of either.
#pragma once

#include <krocaptioning/CaptionImport>

#include "import/ImportNotes.h"
#include "track/TrackSlices.h"

#include <cstddef>
#include <vector>

namespace krocaptioning {

// The format of the track a file's entries make: 608 for SCC data, 708 for
// anything else.
Data::DataFormat TrackFormatOf(Data::DataFormat inFileFormat);

// When the 608 clean-up pass runs over the chunks a conversion stores.
enum class CleanUp608 {
    // Over the chunks of each SetData call (all chunks of a conversion go in
    // one): for a track that held chunks before.
    kPerCall,
    // Not here: the caller runs it over the whole track once every chunk is in.
    kLater,
    // On each chunk as it is stored, which must be at the end of the track:
    // the conversion stops at the first chunk that goes before the track's
    // last, and the caller starts again another way.
    kAsStored,
};

struct ConvertedEntries {
    // Whether any chunk was handed to the track.
    bool mHandedOver = false;
    // With CleanUp608::kAsStored: a chunk went before the track's last, and
    // the conversion stopped there.
    bool mOutOfOrder = false;
};

// Converts inEntries [inBegin, inEnd), of a file of inFileFormat, into
// chunks at their time minus inStartTime and stores them in ioData; with
// ioNotes, what it finds is counted there. 708 chunks are stored one by one,
// exactly as one SetData call would store them; 608 chunks are cleaned up as
// inCleanUp says, from ioState.
ConvertedEntries ConvertEntries(Data::DataFormat inFileFormat, const std::vector<CaptionFileEntry>& inEntries,
                                std::size_t inBegin, std::size_t inEnd, Data& ioData, const TickTime& inStartTime,
                                ImportNoteCollector* ioNotes, Pass608State& ioState, CleanUp608 inCleanUp);

// What cutting a file's entries into slices needs to know of all of them
// before the first slice: for each block of entries, the earliest time from
// that block to the end, and the 708 flavour and wide flag of the whole
// track. Fed every entry once, in order.
class SliceIndex {
public:
    SliceIndex(Data::DataFormat inFileFormat, const TickTime& inStartTime, std::size_t inBlockEntries);

    void Add(const CaptionFileEntry& inEntry);
    // Add for an entry of a 608 file, which needs only its time.
    void AddTime(const TickTime& inEntryTime);
    // Called once after the last Add.
    void Finish();

    Data::DataFormat mFileFormat;
    TickTime mStartTime;
    std::size_t mBlockEntries;
    std::size_t mCount = 0;
    std::vector<TickTime> mEarliestFrom;
    Data::DataFormat708Flavor mFlavor = Data::kDataFormat708Flavor_None;
    bool mWide = false;

private:
    BinaryData mBytes;
};

// Hands out the slices of a file's entries, one after the other (see
// SlicedConversion in the public header). The entries come from a source
// that hands out any run [begin, end) after the runs before it.
class SliceCutter {
public:
    // One run of entries converted into a slice: where its chunks go and what
    // it found.
    struct Run {
        Data& mData;
        Data::DataFormat mFileFormat;
        TickTime mStartTime;
        ImportNoteCollector& mNotes;
        Pass608State& mState;
        // The latest entry time (less the start time) of all runs so far,
        // valid once mHasLatest.
        TickTime& mLatest;
        bool mHasLatest;
        // Whether any chunk was handed to the slice.
        bool mHandedOver = false;

        // Converts inEntries [inBegin, inEnd) (the 608 clean-up is left for
        // the end of the slice).
        void Convert(const std::vector<CaptionFileEntry>& inEntries, std::size_t inBegin, std::size_t inEnd);
        // Entries converted some other way, the latest of their times.
        void Saw(const TickTime& inLatest);
    };

    // Gives access to the entries [inBegin, inEnd): the list that holds them,
    // with the index of entry inBegin in it.
    struct EntrySource {
        virtual ~EntrySource() = default;
        virtual const std::vector<CaptionFileEntry>& Fetch(std::size_t inBegin, std::size_t inEnd,
                                                           std::size_t& outOffset) = 0;
        // The run handed out last is converted and no longer needed.
        virtual void Release(std::size_t inEnd) = 0;
        // Converts the entries [inBegin, inEnd) into ioRun: those Fetch
        // gives. False when the source holds fewer entries than the index
        // counted (a file changed between its readings).
        virtual bool ConvertRun(std::size_t inBegin, std::size_t inEnd, Run& ioRun);
    };

    explicit SliceCutter(const SliceIndex& inIndex) : mIndex(inIndex) {}

    bool NextSlice(Data& outData, EntrySource& ioSource);
    // True while NextSlice has a slice to give (the first call always has one).
    bool HasNextSlice() const { return !mStarted || mNext < mIndex.mCount; }
    TickTime GetFirstTime() const { return mFirstTime; }
    void AddNotes(std::vector<ImportNote>& ioNotes) const { mNotes.MergeInto(ioNotes); }

private:
    const SliceIndex& mIndex;
    std::size_t mNext = 0;
    bool mStarted = false;
    TickTime mLatest;
    Pass608State m608State;
    DataChunkList mTail;
    TickTime mFirstTime;
    ImportNoteCollector mNotes;
};

}  // namespace krocaptioning
