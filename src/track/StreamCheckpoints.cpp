// Decoded models kept along one stream: one decode over the stream index,
// a clone of the model kept wherever the stream has paid for it.
#include "track/StreamCheckpoints.h"

#include "decode608/Caption608Decoder.h"
#include "decode708/Caption708Decoder.h"

#include <krocaptioning/Caption608>

#include <algorithm>

namespace krocaptioning {

namespace {

// A checkpoint is looked for only every this many index entries: decoding
// fewer entries than this costs less than looking at the model's size.
constexpr std::size_t kLeastEntriesBetween = 8;
// The checkpoints of one stream hold at most one byte for this many bytes of
// the track's chunks, and kCheckpointBytesPerChunk more for each chunk: the
// chunks are stored compactly (16 bytes a 608 frame), and checkpoints about
// every 40 frames' worth keep a decode from scratch short.
constexpr std::size_t kChunkBytesPerCheckpointByte = 3;
constexpr std::size_t kCheckpointBytesPerChunk = 40;

// About what an allocator hands out for inSize bytes: 16-byte steps.
constexpr std::size_t HeapBlock(std::size_t inSize) { return (inSize + 15) / 16 * 16; }

std::size_t RowBytes(const CaptioningModelRow& inRow) {
    std::size_t bytes = HeapBlock(sizeof(CaptioningModelRow));
    if (!inRow.HasCells()) return bytes;
    for (std::int32_t column = 0; column < kCellSlots; ++column) {
        if (inRow.PeekCell(column) != nullptr) bytes += HeapBlock(sizeof(CaptioningModelCell));
    }
    return bytes;
}

// Decodes every entry of the index in order with one decoder, calling
// inAfter(entry time, model) after each.
template <typename Decoder, typename After>
void DecodeIndex(const StreamIndex& inIndex, Decoder& ioDecoder, After&& inAfter) {
    const StreamIndex::Entry* entry = nullptr;
    const StreamIndex::Entry* end = nullptr;
    inIndex.FindRange(kromediatypes::kTime_Min, kromediatypes::kTime_Max, entry, end);
    DataChunk chunk;
    for (; entry != end; ++entry) {
        chunk.mTime = entry->mTime;
        chunk.mData.assign(inIndex.BytesOf(*entry), inIndex.BytesOf(*entry) + entry->mSize);
        ioDecoder.DecodeChunk(chunk);
        inAfter(entry->mTime, ioDecoder.GetModel());
    }
}

}  // namespace

std::size_t ClonedModelBytes(const CaptioningModel& inModel) {
    std::size_t bytes = HeapBlock(sizeof(CaptioningModel));
    for (std::int32_t id = 0; id < kWindowSlots; ++id) {
        const CaptioningModelWindow* const window = inModel.PeekWindow(id);
        if (window == nullptr) continue;
        bytes += HeapBlock(sizeof(CaptioningModelWindow));
        for (std::int32_t row = 0; row < kRowSlots; ++row) {
            if (const CaptioningModelRow* const present = window->PeekRow(row)) bytes += RowBytes(*present);
        }
    }
    return bytes;
}

std::size_t ChunkBytes(const Data& inData) { return inData.GetChunks().GetMemoryBytes(); }

CaptioningModelPtr NewModelFor(TrackDecoder inDecoder) {
    return inDecoder == TrackDecoder::k608 ? Create608Model() : CaptioningModelPtr(new CaptioningModel());
}

StreamCheckpoints::StreamCheckpoints(const StreamIndex& inIndex, TrackDecoder inDecoder, const DecodeStream& inStream,
                                     std::size_t inBytesPerEntry) {
    if (inDecoder == TrackDecoder::kNone) return;
    // The bytes the entries since the last checkpoint have paid for.
    std::size_t credit = 0;
    std::size_t entriesSince = 0;
    const auto consider = [&](const TickTime& inTime, const CaptioningModelPtr& inModel) {
        credit += inBytesPerEntry;
        if (++entriesSince % kLeastEntriesBetween != 0) return;
        const std::size_t bytes = ClonedModelBytes(*inModel) + sizeof(Checkpoint);
        if (bytes > credit) return;
        mCheckpoints.push_back({inTime, inModel->Clone()});
        mBytes += bytes;
        credit -= bytes;
        entriesSince = 0;
    };
    const CaptioningModelPtr model = NewModelFor(inDecoder);
    if (inDecoder == TrackDecoder::k608) {
        Caption608Decoder decoder(model, inStream);
        DecodeIndex(inIndex, decoder, consider);
    } else {
        Caption708Decoder decoder(model);
        DecodeIndex(inIndex, decoder, consider);
    }
    mCheckpoints.shrink_to_fit();
}

const StreamCheckpoints::Checkpoint* StreamCheckpoints::LastAtOrBefore(const TickTime& inTrackTime) const {
    const auto after = std::upper_bound(mCheckpoints.begin(), mCheckpoints.end(), inTrackTime,
                                        [](const TickTime& inTime, const Checkpoint& inPoint) {
                                            return inTime < inPoint.mTime;
                                        });
    return after == mCheckpoints.begin() ? nullptr : &*std::prev(after);
}

const StreamCheckpoints* StreamIndexAccess::Checkpoints(const Data& inData, const DecodeStream& inStream) {
    const Data::StreamCache& cache = inData.CacheFor(inStream);
    if (!cache.mCheckpointsReady.load(std::memory_order_acquire)) {
        // The build reads only the index and the chunk sizes. A build that
        // throws leaves the stream to the next caller.
        std::call_once(cache.mCheckpointBuild, [&] {
            const StreamIndex* const index = Find(inData, inStream);
            if (index != nullptr) {
                const std::size_t entries = std::max<std::size_t>(index->GetEntryCount(), 1);
                const std::size_t budget = ChunkBytes(inData) / kChunkBytesPerCheckpointByte +
                                           kCheckpointBytesPerChunk * inData.GetChunkCount();
                const std::size_t perEntry = budget / entries;
                const TrackDecoder decoder = StreamChunkFilter(inData, inStream).GetDecoder();
                cache.mCheckpoints = std::make_shared<const StreamCheckpoints>(*index, decoder, inStream, perEntry);
            }
            cache.mCheckpointsReady.store(true, std::memory_order_release);
        });
    }
    const StreamIndex* const index = Find(inData, inStream);
    return index != nullptr ? cache.mCheckpoints.get() : nullptr;
}

Data::MemoryUse Data::GetMemoryUse(const DecodeStream& inStream) const {
    MemoryUse use;
    use.mChunkBytes = ChunkBytes(*this);
    const StreamCache* const cache = FindStreamCache(inStream);
    if (cache != nullptr && cache->mCheckpointsReady.load(std::memory_order_acquire) && cache->mCheckpoints) {
        use.mCheckpointBytes = cache->mCheckpoints->GetBytes();
        use.mCheckpointCount = cache->mCheckpoints->GetCount();
    }
    return use;
}

}  // namespace krocaptioning
