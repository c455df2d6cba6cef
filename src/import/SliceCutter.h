// Cutting a file's entries into slices: the index read from every entry
// first, and the cutter that hands out one slice after the other.
#pragma once

#include "import/EntryConversion.h"
#include "platform/SaturatingTime.h"

#include <cstddef>
#include <vector>

namespace krocaptioning {

// What cutting a file's entries into slices needs to know of all of them
// before the first slice: for each block of entries, the earliest time from
// that block to the end, and the 708 flavour and wide flag of the whole
// track. Fed every entry once, in order.
class SliceIndex {
public:
    SliceIndex(Data::DataFormat inFileFormat, const TickTime& inStartTime, std::size_t inBlockEntries);

    void Add(const CaptionFileEntry& inEntry);
    // Add for an entry of a 608 file, which needs only its time (inline: the
    // first reading of an SCC file calls it for every word).
    void AddTime(const TickTime& inEntryTime) {
        const TickTime time = kromediatypes::platform::SaturatingSubtract(inEntryTime, mStartTime);
        // A block starts every mBlockEntries entries (counted down, not divided).
        if (mLeftInBlock == 0) {
            mEarliestFrom.push_back(time);
            mLeftInBlock = mBlockEntries;
        } else if (time < mEarliestFrom.back()) {
            mEarliestFrom.back() = time;
        }
        --mLeftInBlock;
        ++mCount;
    }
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
    // Entries the current block still takes.
    std::size_t mLeftInBlock = 0;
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
        // The latest entry time (less the start time) of all runs so far,
        // valid once mHasLatest.
        TickTime& mLatest;
        bool mHasLatest;
        // Whether any chunk was handed to the slice.
        bool mHandedOver = false;

        // Converts inEntries [inBegin, inEnd), held in a list (the 608
        // clean-up is left for the end of the slice).
        void Convert(const std::vector<CaptionFileEntry>& inEntries, std::size_t inBegin, std::size_t inEnd);
        // Entries converted some other way, the latest of their times.
        void Saw(const TickTime& inLatest);
    };

    // Where the entries come from, a run [begin, end) after the runs before it.
    struct EntrySource {
        virtual ~EntrySource() = default;
        // Converts the entries [inBegin, inEnd) into ioRun. False when the
        // source holds fewer entries than the index counted (a file changed
        // between its readings).
        virtual bool ConvertRun(std::size_t inBegin, std::size_t inEnd, Run& ioRun) = 0;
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
