// Cutting stored chunks down to the bytes of one stream, as the decoders and
// the reset scans read them.
#pragma once

#include "payload/PacketAssembly.h"

#include <krocaptioning/CaptioningData>

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace krocaptioning {

// a + b and a - b held inside the range of TickTime, so that times such as
// kTime_Max plus an offset do not wrap.
inline TickTime SaturatingAdd(const TickTime& inA, const TickTime& inB) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(inA.GetTicks(), inB.GetTicks(), &sum)) {
        return inB.GetTicks() > 0 ? kromediatypes::kTime_Max : kromediatypes::kTime_Min;
    }
    return TickTime::TicksToTime(sum);
}

inline TickTime SaturatingSubtract(const TickTime& inA, const TickTime& inB) {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(inA.GetTicks(), inB.GetTicks(), &difference)) {
        return inB.GetTicks() > 0 ? kromediatypes::kTime_Min : kromediatypes::kTime_Max;
    }
    return TickTime::TicksToTime(difference);
}

// Which decoder a track goes to: 608 tracks and 708 tracks that carry only
// 608 pairs to the 608 decoder, 708 tracks with caption channel data to the
// 708 decoder, anything else to none.
enum class TrackDecoder { kNone, k608, k708 };

// The stream's bytes of consecutive chunks of one track:
// - 608 track: the selected field's pair of the stored chunk (pair 0 is field
//   1, pair 1 field 2, further pairs count as field 1);
// - 708 track of flavour 1, or of flavour 3 with the 708 stream "none": the
//   608 pairs of the selected field's triplets;
// - 708 track of flavour 2 or 3: the selected service's blocks of every
//   caption channel packet completed in the chunk (packets may span chunks);
// - anything else: nothing.
// One filter serves one pass over chunks given in time order without gaps.
class StreamChunkFilter {
public:
    StreamChunkFilter(const Data& inData, const DecodeStream& inStream);

    TrackDecoder GetDecoder() const { return mDecoder; }

    // For a pass that begins at inFirst of the track's chunk map (not at its
    // first chunk): completes a packet in progress there from earlier chunks.
    void PrimeBefore(Data::ChunkMap::const_iterator inFirst);

    // Appends the stream's bytes of inSource to ioBytes; true when it had any
    // (for 708 data also a block of size 0).
    bool Append(const DataChunk& inSource, BinaryData& ioBytes);

private:
    enum class Kind { kNone, k608Field, k708Pairs, k708Packets };

    const Data& mData;
    Kind mKind = Kind::kNone;
    TrackDecoder mDecoder = TrackDecoder::kNone;
    std::int32_t mField = 1;
    PacketAssembler mAssembler;
    BinaryData mScratch;
};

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
};

// Gives outTarget the time of inSource and the stream's bytes of it, as
// StreamChunkFilter does. When inSource is a chunk of inData, a packet that
// ends in it is completed from the chunks before it. False when the chunk
// holds nothing for the stream (outTarget's bytes are then empty).
bool FilterChunkForStream(const Data& inData, const DecodeStream& inStream, const DataChunkPtr& inSource,
                          DataChunk& outTarget);

}  // namespace krocaptioning
