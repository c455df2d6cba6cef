// The track's table of per-stream caches (reset points and stream index):
// looked up without a lock, built once per stream by its first caller, and
// dropped whenever the chunks change.
#include "track/StreamIndex.h"

#include <krocaptioning/CaptioningData>

#include <memory>
#include <mutex>

namespace krocaptioning {

void Data::DropStreamCaches() {
    StreamCacheMap dropped;
    std::shared_ptr<const StreamCacheTable> droppedTables;
    const std::lock_guard<std::mutex> guard(mStreamCachesLock);
    mStreamCaches.swap(dropped);
    mStreamCacheTable.store(nullptr, std::memory_order_release);
    droppedTables = std::move(mStreamCacheOwner);
}

Data::StreamCacheMap Data::BuiltStreamCaches() const {
    StreamCacheMap built;
    const std::lock_guard<std::mutex> guard(mStreamCachesLock);
    for (const auto& [stream, cache] : mStreamCaches) {
        if (cache->mReady.load(std::memory_order_acquire)) built.emplace(stream, cache);
    }
    return built;
}

Data::StreamCache* Data::FindStreamCache(const DecodeStream& inStream) const {
    const StreamCacheTable* const table = mStreamCacheTable.load(std::memory_order_acquire);
    if (table == nullptr) return nullptr;
    for (const auto& [stream, cache] : table->mEntries) {
        if (!(stream < inStream) && !(inStream < stream)) return cache;
    }
    return nullptr;
}

void Data::PublishStreamCaches(const StreamCacheMap& inCaches) const {
    auto table = std::make_shared<StreamCacheTable>();
    table->mOwned = inCaches;
    for (const auto& [stream, cache] : table->mOwned) table->mEntries.emplace_back(stream, cache.get());
    table->mReplaced = std::move(mStreamCacheOwner);
    mStreamCacheTable.store(table.get(), std::memory_order_release);
    mStreamCacheOwner = std::move(table);
}

const Data::StreamCache& Data::CacheFor(const DecodeStream& inStream) const {
    StreamCache* cache = FindStreamCache(inStream);
    if (cache == nullptr) {
        const std::lock_guard<std::mutex> guard(mStreamCachesLock);
        std::shared_ptr<StreamCache>& slot = mStreamCaches[inStream];
        if (!slot) {
            slot = std::make_shared<StreamCache>();
            PublishStreamCaches(mStreamCaches);
        }
        cache = slot.get();
    }
    // The first caller of a stream builds its caches; callers of the same
    // stream wait for it, callers of other streams do not. A build that
    // throws (out of memory) leaves the stream to the next caller.
    if (!cache->mReady.load(std::memory_order_acquire)) {
        std::call_once(cache->mBuild, [&] {
            auto index = std::make_shared<StreamIndex>(*this);
            PopulateResetTimeMap(inStream, cache->mResetMap, *index);
            // Without its index a stream is still decoded right, from the chunks.
            if (index->IsUsable()) cache->mIndex = std::move(index);
            cache->mReady.store(true, std::memory_order_release);
        });
    }
    // The track holds the cache until it changes, which no reader may overlap.
    return *cache;
}

}  // namespace krocaptioning
