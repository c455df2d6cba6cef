// The sliced conversion read straight from a file: a first reading learns
// where slices may end, the second hands the entries to the slices as they
// are read.
#include <krocaptioning/CaptionImport>

#include "import/CaptionFileImport.h"
#include "import/ChunkProducer.h"
#include "import/EntryConversion.h"
#include "import/FileChunkReader.h"
#include "import/SliceCutter.h"
#include "import/ImportInBlocks.h"

#include <memory>

namespace krocaptioning {

namespace {

// Entries read at a time in the first reading.
constexpr std::size_t kRunEntries = 4096;

// The second reading: each run of entries read into its slice as far as the
// slice asks.
struct FileEntries final : SliceCutter::EntrySource {
    explicit FileEntries(std::size_t inBlockSize) : mReader(inBlockSize) {}
    bool ConvertRun(std::size_t inBegin, std::size_t inEnd, SliceCutter::Run& ioRun) override {
        if (!mProducer) mProducer = std::make_unique<ChunkProducer>(ioRun.mData, ioRun.mStartTime, CleanUp608::kLater,
                                                                    &ioRun.mNotes);
        mProducer->TakeInto(ioRun.mData);
        const std::size_t taken = mReader.Read(*mProducer, inEnd - inBegin);
        if (taken != 0) ioRun.Saw(mProducer->Latest());
        ioRun.mHandedOver = ioRun.mHandedOver || mProducer->HandedOver();
        return taken >= inEnd - inBegin;
    }
    FileChunkReader mReader;
    std::unique_ptr<ChunkProducer> mProducer;
};

}  // namespace

struct SlicedImport::State {
    State(Data::DataFormat inFileFormat, const TickTime& inStartTime, std::size_t inSliceEntries,
          std::size_t inBlockSize)
        : mIndex(inFileFormat, inStartTime, inSliceEntries), mCutter(mIndex), mSource(inBlockSize) {}
    FileData mHeaders;
    SliceIndex mIndex;
    SliceCutter mCutter;
    FileEntries mSource;
};

SlicedImport::SlicedImport() : mState(nullptr) {}

SlicedImport::~SlicedImport() { delete mState; }

namespace {

// The first reading: every entry goes to the index, made once the file's
// kind is known. The words of an SCC file in bytes come straight from the
// parser, without entries: the index needs only their times.
struct FirstReading final : SCCWordSink {
    FirstReading(const TickTime& inStartTime, std::size_t inSliceEntries, std::size_t inBlockSize)
        : mImport(inBlockSize), mStartTime(inStartTime), mSliceEntries(inSliceEntries) {}
    SliceIndex& Index() {
        if (!mIndex) {
            mIndex = std::make_unique<SliceIndex>(mImport.IsSCC() ? Data::kDataFormat_608 : Data::kDataFormat_708,
                                                  mStartTime, mSliceEntries);
        }
        return *mIndex;
    }
    bool Word(TickTime inTime, std::int32_t, std::uint8_t, std::uint8_t) override { return Taken(inTime); }
    bool EmptyLine(TickTime inTime, std::int32_t) override { return Taken(inTime); }
    bool Taken(const TickTime& inTime) {
        Index().AddTime(inTime);
        return true;
    }

    CaptionFileImport mImport;
    TickTime mStartTime;
    std::size_t mSliceEntries;
    std::unique_ptr<SliceIndex> mIndex;
};

}  // namespace

bool SlicedImport::Open(const std::u16string& inPath, const TickTime& inStartTime, std::size_t inSliceEntries) {
    return SlicedImportAccess::Open(*this, inPath, inStartTime, inSliceEntries, CaptionFileReader::kBlockSize);
}

bool SlicedImport::Open(const CaptionFileBytes& inBytes, const TickTime& inStartTime, std::size_t inSliceEntries) {
    return SlicedImportAccess::Open(*this, inBytes, inStartTime, inSliceEntries, CaptionFileReader::kBlockSize);
}

bool SlicedImportAccess::Open(SlicedImport& ioSlices, const CaptionFileSource& inSource, const TickTime& inStartTime,
                              std::size_t inSliceEntries, std::size_t inBlockSize) {
    // An MCC file with a line timed before its CDPs said the clock is read
    // a first time again, with that clock, and so is every slice.
    std::unique_ptr<FirstReading> reading;
    bool clockFixed = false;
    MCCClock clock;
    for (int attempt = 0; attempt < 2; ++attempt) {
        reading = std::make_unique<FirstReading>(inStartTime, inSliceEntries, inBlockSize);
        CaptionFileImport& first = reading->mImport;
        if (!first.Open(inSource, false)) return false;
        if (clockFixed) first.FixMCCClock(clock);
        first.SetSCCWordSink(reading.get());
        for (bool more = true; more;) {
            more = first.ReadUntil(kRunEntries);
            const std::size_t settled = first.SettledCount();
            const std::size_t begin = first.HeldBegin();
            for (std::size_t i = 0; i < settled; ++i) reading->Index().Add(first.Entries()[begin + i]);
            first.DropEntries(settled);
        }
        if (!first.MCCClockChanged()) break;
        clock = first.GetMCCClock();
        clockFixed = true;
    }
    CaptionFileImport& first = reading->mImport;
    std::unique_ptr<SliceIndex>& index = reading->mIndex;
    auto state = std::make_unique<SlicedImport::State>(first.IsSCC() ? Data::kDataFormat_608 : Data::kDataFormat_708,
                                                       inStartTime, inSliceEntries, inBlockSize);
    first.TakeHeaders(state->mHeaders);
    if (index) {
        state->mIndex.mCount = index->mCount;
        state->mIndex.mEarliestFrom = std::move(index->mEarliestFrom);
        state->mIndex.mFlavor = index->mFlavor;
        state->mIndex.mWide = index->mWide;
    }
    state->mIndex.Finish();
    // A file that cannot be opened again gives the slices of no entries.
    const MCCClock fileClock = first.GetMCCClock();
    if (!state->mSource.mReader.Open(inSource, &fileClock)) state->mIndex.mCount = 0;
    delete ioSlices.mState;
    ioSlices.mState = state.release();
    return true;
}

const FileData& SlicedImport::GetHeaders() const {
    static const FileData kNone;
    return mState != nullptr ? mState->mHeaders : kNone;
}

bool SlicedImport::NextSlice(Data& outData) {
    return mState != nullptr && mState->mCutter.NextSlice(outData, mState->mSource);
}

bool SlicedImport::HasNextSlice() const { return mState != nullptr && mState->mCutter.HasNextSlice(); }

TickTime SlicedImport::GetFirstTime() const { return mState != nullptr ? mState->mCutter.GetFirstTime() : TickTime(); }

void SlicedImport::AddNotes(std::vector<ImportNote>& ioNotes) const {
    if (mState != nullptr) mState->mCutter.AddNotes(ioNotes);
}

}  // namespace krocaptioning
