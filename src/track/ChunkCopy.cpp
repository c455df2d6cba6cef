// Chunks of one track added to another as they are, for a caller that hands
// on part of a track (a slice's own chunks) without decoding them again.
#include <krocaptioning/CaptioningData>

#include "platform/SaturatingTime.h"

namespace krocaptioning {

void Data::AddChunksFrom(const Data& inSource, const TickTime& inFirst, const TickTime& inLast) {
    mFormat = inSource.mFormat;
    mFlavor = inSource.mFlavor;
    mWideAspectRatio = inSource.mWideAspectRatio;
    if (inLast < inFirst) return;
    const std::size_t before = mChunks.size();
    // The range is in the source's caller times; the chunks keep their track times.
    using kromediatypes::platform::SaturatingAdd;
    const auto end = inSource.mChunks.upper_bound(SaturatingAdd(inLast, inSource.mTimeOffset));
    for (auto position = inSource.mChunks.lower_bound(SaturatingAdd(inFirst, inSource.mTimeOffset)); position != end;
         ++position) {
        const ChunkView chunk = *position;
        mChunks.insert(chunk.mTime, chunk.data(), chunk.size());
    }
    if (mChunks.size() != before) DropStreamCaches();
}

}  // namespace krocaptioning
