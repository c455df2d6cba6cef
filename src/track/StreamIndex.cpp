// The stream index of a track and its lookup in the track's stream caches.
#include "track/StreamIndex.h"

#include <algorithm>
#include <limits>

namespace krocaptioning {

// Add packs chunk bytes into one buffer and records where each chunk lies; FindRange
// binary-searches the recorded times, so entries must arrive in ascending time order. Find gives a
// decode the index without locking, provided its cache is ready and it still matches the track.
StreamIndex::StreamIndex(const Data& inData) : mFormat(inData.GetFormat()), mFlavor(inData.Get708Flavor()) {}

void StreamIndex::Add(const TickTime& inTime, const BinaryData& inBytes) {
    if (!mUsable) {
        return;
    }
    const std::size_t offset = mBytes.size();
    // Subtracting from the maximum avoids wrap-around in the sum: at offset 4294967290, 5 bytes
    // fit and 6 do not.
    if (inBytes.size() > std::numeric_limits<std::uint32_t>::max() - offset) {
        mUsable = false;
        // Swapping with a temporary frees the memory, which clear() would keep.
        std::vector<Entry>().swap(mEntries);
        BinaryData().swap(mBytes);
        return;
    }
    mEntries.push_back({inTime, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(inBytes.size())});
    mBytes.insert(mBytes.end(), inBytes.begin(), inBytes.end());
}

void StreamIndex::Finish() {
    mEntries.shrink_to_fit();
    mBytes.shrink_to_fit();
}

void StreamIndex::FindRange(const TickTime& inFirst, const TickTime& inLast, const Entry*& outBegin,
                            const Entry*& outEnd) const {
    const auto before = [](const Entry& inEntry, const TickTime& inTime) { return inEntry.mTime < inTime; };
    const auto after = [](const TickTime& inTime, const Entry& inEntry) { return inTime < inEntry.mTime; };
    const Entry* const begin = mEntries.data();
    const Entry* const end = begin + mEntries.size();
    outBegin = std::lower_bound(begin, end, inFirst, before);
    // With times 10, 20, 20, 30 and range [20, 20], this yields entries 1 and 2; a reversed range
    // yields none.
    outEnd = inLast < inFirst ? outBegin : std::upper_bound(outBegin, end, inLast, after);
}

const StreamIndex* StreamIndexAccess::Find(const Data& inData, const DecodeStream& inStream) {
    const Data::StreamCache* const cache = inData.FindStreamCache(inStream);
    // mIndex may be read only after this load sees true, as another thread may still be building
    // it.
    if (cache == nullptr || !cache->mReady.load(std::memory_order_acquire)) return nullptr;
    const StreamIndex* const index = cache->mIndex.get();
    if (index == nullptr || !index->IsUsable() || !index->Describes(inData)) return nullptr;
    return index;
}

}  // namespace krocaptioning
