// The stream index of a track (the bytes of one stream, ready for the
// decoder) and the caches of each stream that hold it with the reset map.
#pragma once

#include <krocaptioning/CaptioningData>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace krocaptioning {

class StreamCheckpoints;

// The bytes of one stream, chunk by chunk, as one StreamChunkFilter pass over
// every chunk of a track gives them, for the chunks that have any (for 708
// data also a block of size 0). The bytes of consecutive entries lie one after
// another in one buffer. A decode reads them straight from here: no walk over
// the chunk map, no packet reassembly.
class StreamIndex {
public:
    struct Entry {
        TickTime mTime;         // track time of the chunk
        std::uint32_t mOffset;  // its first byte in the buffer
        std::uint32_t mSize;
    };

    // An empty index for the track's present format and flavour.
    explicit StreamIndex(const Data& inData);

    // Appends the entry of the chunk at inTime (after every entry so far)
    // with inBytes. Where the buffer would outgrow 32-bit offsets the index
    // becomes unusable and stays empty.
    void Add(const TickTime& inTime, const BinaryData& inBytes);
    // Trims spare capacity once every chunk is in.
    void Finish();
    bool IsUsable() const { return mUsable; }
    std::size_t GetEntryCount() const { return mEntries.size(); }

    // True when built for the format and flavour inData has now (a SetData
    // call that stores nothing may still change them).
    bool Describes(const Data& inData) const {
        return inData.GetFormat() == mFormat && inData.Get708Flavor() == mFlavor;
    }
    // The entries whose track times lie in [inFirst, inLast], as [outBegin, outEnd).
    void FindRange(const TickTime& inFirst, const TickTime& inLast, const Entry*& outBegin,
                   const Entry*& outEnd) const;
    const std::uint8_t* BytesOf(const Entry& inEntry) const { return mBytes.data() + inEntry.mOffset; }

private:
    Data::DataFormat mFormat;
    Data::DataFormat708Flavor mFlavor;
    bool mUsable = true;
    std::vector<Entry> mEntries;
    BinaryData mBytes;
};

// The caches of one stream of a track, built by one caller while the others
// wait; read without a lock once mReady is set.
struct Data::StreamCache {
    std::once_flag mBuild;
    std::atomic<bool> mReady{false};
    ResetTimeMap mResetMap;
    // Null when the index could not be kept (see StreamIndex::Add).
    std::shared_ptr<const StreamIndex> mIndex;
    // Decoded models along the stream, built from the index by the first
    // decode from scratch (not by a search for a reset point); null when the
    // stream has no usable index. Built through a const cache: copies of
    // the track share the cache and hold the same chunks.
    mutable std::once_flag mCheckpointBuild;
    mutable std::atomic<bool> mCheckpointsReady{false};
    mutable std::shared_ptr<const StreamCheckpoints> mCheckpoints;
};

struct Data::StreamCacheTable {
    std::vector<std::pair<DecodeStream, StreamCache*>> mEntries;
    StreamCacheMap mOwned;  // holds what mEntries point to
    std::shared_ptr<const StreamCacheTable> mReplaced;
};

// The stream index cache of a track, for the decode.
class StreamIndexAccess {
public:
    // The index of inStream; null until the stream's reset map has been built
    // or when that index is unusable. Valid until the track changes.
    static const StreamIndex* Find(const Data& inData, const DecodeStream& inStream);
    // The checkpoints of inStream, building the stream's caches and then its
    // checkpoints on first use (callers of the stream wait meanwhile); null
    // when the stream has no usable index. Valid until the track changes.
    static const StreamCheckpoints* Checkpoints(const Data& inData, const DecodeStream& inStream);
};

}  // namespace krocaptioning
