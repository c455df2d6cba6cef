// A file's entries cut into slices, each a track of its own.
#include <krocaptioning/CaptionImport>

#include "import/ChunkProducer.h"
#include "import/EntryConversion.h"
#include "import/SliceCutter.h"
#include "payload/PacketAssembly.h"
#include "platform/SaturatingTime.h"
#include "track/TrackBuilder.h"

#include <algorithm>

namespace krocaptioning {

using kromediatypes::platform::SaturatingSubtract;

SliceIndex::SliceIndex(Data::DataFormat inFileFormat, const TickTime& inStartTime, std::size_t inBlockEntries)
    : mFileFormat(inFileFormat), mStartTime(inStartTime), mBlockEntries(std::max<std::size_t>(inBlockEntries, 1)) {}

void SliceIndex::Add(const CaptionFileEntry& inEntry) {
    AddTime(inEntry.mTime);
    // Every slice gets the flavour and wide flag of the whole track, which
    // decide how its chunks are decoded.
    if (TrackFormatOf(mFileFormat) != Data::kDataFormat_708) return;
    if ((mFlavor == Data::kDataFormat708Flavor_Both && mWide) || inEntry.mText.empty()) return;
    mBytes.clear();
    DecodeEntry(mFileFormat, inEntry, mBytes);
    TrackBuilder::Grow708Flavor(mBytes, mFlavor, mWide);
}

void SliceIndex::Finish() {
    // From each block's own earliest time to the earliest from it on.
    for (std::size_t block = mEarliestFrom.size(); block-- > 1;) {
        mEarliestFrom[block - 1] = std::min(mEarliestFrom[block - 1], mEarliestFrom[block]);
    }
}

void SliceCutter::Run::Convert(const std::vector<CaptionFileEntry>& inEntries, std::size_t inBegin,
                               std::size_t inEnd) {
    ChunkProducer producer(mData, mStartTime, CleanUp608::kLater, &mNotes);
    producer.Entries(mFileFormat, inEntries, inBegin, inEnd);
    producer.EndRun();
    if (producer.Taken() != 0) Saw(producer.Latest());
    mHandedOver = producer.HandedOver() || mHandedOver;
}

void SliceCutter::Run::Saw(const TickTime& inLatest) {
    if (!mHasLatest || mLatest < inLatest) mLatest = inLatest;
    mHasLatest = true;
}

bool SliceCutter::NextSlice(Data& outData, EntrySource& ioSource) {
    const std::size_t count = mIndex.mCount;
    const std::size_t blockEntries = mIndex.mBlockEntries;
    // A file without entries gives one empty slice, which has the format.
    if (mStarted && mNext >= count) return false;
    mStarted = true;
    const Data::DataFormat format = TrackFormatOf(mIndex.mFileFormat);
    if (format == Data::kDataFormat_708) {
        TrackBuilder::SetFlavor(outData, mIndex.mFlavor, mIndex.mWide);
        TrackBuilder::SetData(outData, format, mTail, m608State);
    }
    const std::size_t held = outData.GetChunkCount();
    bool handedOver = false;
    // Whole blocks until the slice holds a chunk of its own and the next
    // block begins after every entry so far.
    while (mNext < count) {
        const std::size_t end = std::min(count, (mNext / blockEntries + 1) * blockEntries);
        Run run{outData, mIndex.mFileFormat, mIndex.mStartTime, mNotes, mLatest, mNext > 0};
        // A source that gives fewer entries than it had (a file changed
        // between its readings) ends the slices there.
        const bool complete = ioSource.ConvertRun(mNext, end, run);
        handedOver = run.mHandedOver || handedOver;
        if (!complete) {
            mNext = count;
            break;
        }
        mNext = end;
        if (end < count && outData.GetChunkCount() > held && mLatest < mIndex.mEarliestFrom[end / blockEntries]) {
            break;
        }
    }
    if (!handedOver && held == 0) outData.SetData(format, DataChunkList());
    // A slice's 608 chunks are cleaned up once all are in, in time order: a
    // later block of the slice may hold chunks before those of an earlier one.
    if (handedOver && format == Data::kDataFormat_608) TrackBuilder::CleanUp608Chunks(outData, m608State);
    const TrackChunks& chunks = outData.GetChunks();
    const auto own = mTail.empty() ? chunks.begin() : chunks.upper_bound(mTail.back()->mTime);
    mFirstTime = own == chunks.end() ? mLatest : own.Time();
    mTail.clear();
    if (format == Data::kDataFormat_708) {
        auto position = chunks.end();
        for (std::int32_t i = 0; i < kPacketLookBackChunks && position != chunks.begin(); ++i) --position;
        for (; position != chunks.end(); ++position) {
            mTail.push_back(DataChunkPtr(new DataChunk(position.Time(), (*position).CopyBytes())));
        }
    }
    return true;
}

}  // namespace krocaptioning
