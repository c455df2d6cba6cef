// Data: construction, assignment and chunk navigation of a caption track.
#include "track/StreamIndex.h"

#include "platform/SaturatingTime.h"

#include <krocaptioning/CaptioningData>

namespace krocaptioning {

using kromediatypes::kTime_Max;
using kromediatypes::kTime_Min;
// Caller time + offset = track time, clamped to the tick range, so that
// kTime_Min and kTime_Max stay the ends of the time line whatever the offset.
using kromediatypes::platform::SaturatingAdd;
using kromediatypes::platform::SaturatingSubtract;

Data::Data() = default;

Data::Data(const Data& inOther)
    : RefCountedObject(),
      mChunks(inOther.mChunks),
      mFormat(inOther.mFormat),
      mFlavor(inOther.mFlavor),
      mWideAspectRatio(inOther.mWideAspectRatio),
      mTimeOffset(inOther.mTimeOffset),
      mStreamCaches(inOther.BuiltStreamCaches()) {
    if (!mStreamCaches.empty()) PublishStreamCaches(mStreamCaches);
}

Data::~Data() = default;

Data& Data::operator=(const Data& inOther) {
    if (this == &inOther) return *this;
    mChunks = inOther.mChunks;
    mFormat = inOther.mFormat;
    mFlavor = inOther.mFlavor;
    StreamCacheMap caches = inOther.BuiltStreamCaches();
    DropStreamCaches();
    if (!caches.empty()) {
        const std::lock_guard<std::mutex> guard(mStreamCachesLock);
        mStreamCaches.swap(caches);
        PublishStreamCaches(mStreamCaches);
    }
    mWideAspectRatio = inOther.mWideAspectRatio;
    // The time offset belongs to where the track is placed, not to its content.
    return *this;
}

namespace {

// A new chunk holding a copy of a stored one.
DataChunkPtr CopyOf(const ChunkView& inView) { return DataChunkPtr(new DataChunk(inView.mTime, inView.CopyBytes())); }

}  // namespace

void Data::GetData(DataChunkList& outChunks) const {
    outChunks.reserve(outChunks.size() + mChunks.size());
    for (const ChunkView chunk : mChunks) outChunks.push_back(CopyOf(chunk));
}

bool Data::GetDataChunk(const TickTime& inTime, DataChunkPtr& outChunk) const {
    outChunk.reset();
    const auto found = mChunks.find(SaturatingAdd(inTime, mTimeOffset));
    if (found == mChunks.end()) return false;
    outChunk = CopyOf(*found);
    return true;
}

bool Data::GetNextDataChunk(TickTime& ioTime, DataChunkPtr& outChunk) const {
    outChunk.reset();
    const auto next = mChunks.upper_bound(SaturatingAdd(ioTime, mTimeOffset));
    if (next == mChunks.end()) {
        ioTime = kTime_Max;
        return false;
    }
    ioTime = SaturatingSubtract(next.Time(), mTimeOffset);
    outChunk = CopyOf(*next);
    return true;
}

bool Data::GetPreviousDataChunk(TickTime& ioTime, DataChunkPtr& outChunk) const {
    outChunk.reset();
    auto notBefore = mChunks.lower_bound(SaturatingAdd(ioTime, mTimeOffset));
    if (notBefore == mChunks.begin()) {
        ioTime = kTime_Min;
        return false;
    }
    // The last chunk strictly before the time, also when the time lies after
    // every chunk.
    const auto previous = --notBefore;
    ioTime = SaturatingSubtract(previous.Time(), mTimeOffset);
    outChunk = CopyOf(*previous);
    return true;
}

}  // namespace krocaptioning
