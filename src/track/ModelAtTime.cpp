// Decoding a track at a time: the chunks from the last reset point on, cut
// down to the stream, handed to the track's decoder.
#include "track/StreamChunkFilter.h"
#include "track/StreamIndex.h"

#include "platform/SaturatingTime.h"

#include <krocaptioning/Caption608>
#include <krocaptioning/Caption708>

namespace krocaptioning {

using kromediatypes::platform::SaturatingAdd;

namespace {

// The chunks for the decoder from the stream index: entries of track times
// [inFirst, inLast], one chunk per frame as CollectFromChunks gives them.
void CollectFromIndex(const StreamIndex& inIndex, const TickTime& inFirst, const TickTime& inLast,
                      DataChunkList& outChunks) {
    const StreamIndex::Entry* begin = nullptr;
    const StreamIndex::Entry* end = nullptr;
    inIndex.FindRange(inFirst, inLast, begin, end);
    if (begin == end) {
        return;
    }
    outChunks.reserve(static_cast<std::size_t>(end - begin));
    for (const StreamIndex::Entry* entry = begin; entry != end; ++entry) {
        DataChunkPtr chunk(new DataChunk);
        chunk->mTime = entry->mTime;
        chunk->mData.assign(inIndex.BytesOf(*entry), inIndex.BytesOf(*entry) + entry->mSize);
        outChunks.push_back(std::move(chunk));
    }
}

// The chunks for the decoder from the track's chunks of track times
// [inFirst, inLast], each cut down by inFilter.
void CollectFromChunks(const Data& inData, StreamChunkFilter& inFilter, const TickTime& inFirst,
                       const TickTime& inLast, DataChunkList& outChunks) {
    const Data::ChunkMap& map = inData.GetChunkMap();
    // One search of the tree: the range ends at the first chunk after inLast.
    const auto first = map.lower_bound(inFirst);
    const auto stop = map.end();
    if (inLast < inFirst || first == stop || inLast < first->first) {
        return;
    }
    inFilter.PrimeBefore(first);
    // One chunk per frame with its time: a 708 command cut short at the end
    // of a chunk must not run on into the next one, and the 608 decoder reads
    // the frames an SCC file leaves out from the gaps between chunk times.
    DataChunkPtr target;
    for (auto position = first; position != stop && !(inLast < position->first); ++position) {
        if (!target) {
            target = new DataChunk;
        }
        if (inFilter.Append(*position->second, target->mData)) {
            target->mTime = position->first;
            outChunks.push_back(std::move(target));
            target.reset();
        } else {
            target->mData.clear();
        }
    }
}

}  // namespace

void GetModelFromData(const Data& inData, const TickTime& inStartTime, const TickTime& inTime,
                      const DecodeStream& inStream, CaptioningModelPtr& ioModel) {
    const TickTime start = ioModel ? inStartTime : inData.FindResetPoint(inTime, inStream);
    StreamChunkFilter filter(inData, inStream);
    DataChunkList chunks;

    if (filter.GetDecoder() != TrackDecoder::kNone && start <= inTime) {
        const TickTime offset = inData.GetTimeOffset();
        const TickTime first = SaturatingAdd(start, offset);
        const TickTime last = SaturatingAdd(inTime, offset);
        if (const StreamIndex* const index = StreamIndexAccess::Find(inData, inStream)) {
            CollectFromIndex(*index, first, last, chunks);
        } else {
            CollectFromChunks(inData, filter, first, last, chunks);
        }
    }

    switch (filter.GetDecoder()) {
        case TrackDecoder::k608:
            Decode608Data(chunks, inStream, ioModel);
            break;
        case TrackDecoder::k708:
            Decode708Data(chunks, ioModel);
            break;
        case TrackDecoder::kNone:
            break;
    }
    if (ioModel) {
        ioModel->SetWideAspectRatio(inData.GetWideAspectRatio());
        ioModel->SetTimeOffset(inData.GetTimeOffset());
    }
}

}  // namespace krocaptioning
