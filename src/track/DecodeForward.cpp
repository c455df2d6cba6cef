// Decoding a stream forward over a range of a track: one decoder, one walk
// over the chunks, each chunk reported to the caller after the decoder saw it.
#include "track/StreamCheckpoints.h"
#include "track/StreamChunkFilter.h"
#include "track/StreamIndex.h"

#include "decode608/Caption608Decoder.h"
#include "decode708/Caption708Decoder.h"
#include "platform/SaturatingTime.h"

namespace krocaptioning {

using kromediatypes::platform::SaturatingAdd;

namespace {

// What one walk needs: the track, its offset, the visitor and the first
// track time that is visited.
struct Walk {
    const Data& mData;
    TickTime mOffset;
    TickTime mVisitFirst;
    const ForwardDecodeVisitor& mVisit;
    CaptioningModelPtr& mModel;

    // The decoder's model is the caller's (a 708 reset replaces it), with the
    // track's wide flag and time offset, as GetModelFromData leaves it.
    template <typename Decoder>
    void Adopt(const Decoder& inDecoder) {
        if (inDecoder.GetModel() == mModel) return;
        mModel = inDecoder.GetModel();
        mModel->SetWideAspectRatio(mData.GetWideAspectRatio());
        mModel->SetTimeOffset(mOffset);
    }

    void Visit(const TrackChunks::const_iterator& inPosition, bool inDecoded) const {
        const ChunkView chunk = *inPosition;
        if (!(chunk.mTime < mVisitFirst)) mVisit(chunk.mTime - mOffset, chunk, inDecoded);
    }
};

// The chunks of track times [inFirst, inLast] beside the index entries of the
// same range: a chunk is decoded from its entry's bytes when it has one. One
// scratch chunk serves every entry: the decoders keep nothing of a chunk.
template <typename Decoder>
void WalkWithIndex(Walk& ioWalk, Decoder& ioDecoder, const StreamIndex& inIndex, const TickTime& inFirst,
                   const TickTime& inLast) {
    const StreamIndex::Entry* entry = nullptr;
    const StreamIndex::Entry* end = nullptr;
    inIndex.FindRange(inFirst, inLast, entry, end);
    const TrackChunks& chunks = ioWalk.mData.GetChunks();
    DataChunk chunk;
    for (auto position = chunks.lower_bound(inFirst); position != chunks.end() && !(inLast < position.Time());
         ++position) {
        const bool decoded = entry != end && entry->mTime == position.Time();
        if (decoded) {
            chunk.mTime = entry->mTime;
            chunk.mData.assign(inIndex.BytesOf(*entry), inIndex.BytesOf(*entry) + entry->mSize);
            ioDecoder.DecodeChunk(chunk);
            ioWalk.Adopt(ioDecoder);
            ++entry;
        }
        ioWalk.Visit(position, decoded);
    }
}

// The chunks of track times [inFirst, inLast], each cut down to the stream by
// one filter as the walk goes. One chunk per frame with its time: a 708
// command cut short at the end of a chunk must not run on into the next one,
// and the 608 decoder reads the frames an SCC file leaves out from the gaps.
template <typename Decoder>
void WalkChunks(Walk& ioWalk, Decoder& ioDecoder, StreamChunkFilter& ioFilter, const TickTime& inFirst,
                const TickTime& inLast) {
    const TrackChunks& chunks = ioWalk.mData.GetChunks();
    const auto first = chunks.lower_bound(inFirst);
    if (first == chunks.end() || inLast < first.Time()) return;
    ioFilter.PrimeBefore(first);
    DataChunk target;
    for (auto position = first; position != chunks.end() && !(inLast < position.Time()); ++position) {
        target.mData.clear();
        const bool decoded = ioFilter.Append(*position, target.mData);
        if (decoded) {
            target.mTime = position.Time();
            ioDecoder.DecodeChunk(target);
            ioWalk.Adopt(ioDecoder);
        }
        ioWalk.Visit(position, decoded);
    }
}

// The stream's bytes straight from its index where it is built (the walk
// then builds nothing), else cut down from the chunks.
template <typename Decoder>
void WalkStream(Walk& ioWalk, Decoder& ioDecoder, StreamChunkFilter& ioFilter, const DecodeStream& inStream,
                const TickTime& inFirst, const TickTime& inLast) {
    if (const StreamIndex* const index = StreamIndexAccess::Find(ioWalk.mData, inStream)) {
        WalkWithIndex(ioWalk, ioDecoder, *index, inFirst, inLast);
    } else {
        WalkChunks(ioWalk, ioDecoder, ioFilter, inFirst, inLast);
    }
}

}  // namespace

void DecodeModelForward(const Data& inData, const TickTime& inFirst, const TickTime& inLast,
                        const DecodeStream& inStream, CaptioningModelPtr& ioModel, const ForwardDecodeVisitor& inVisit) {
    if (inLast < inFirst) return;
    const TickTime offset = inData.GetTimeOffset();
    Walk walk{inData, offset, SaturatingAdd(inFirst, offset), inVisit, ioModel};
    const TickTime last = SaturatingAdd(inLast, offset);
    StreamChunkFilter filter(inData, inStream);
    if (filter.GetDecoder() == TrackDecoder::kNone) {
        const TrackChunks& chunks = inData.GetChunks();
        for (auto position = chunks.lower_bound(walk.mVisitFirst);
             position != chunks.end() && !(last < position.Time()); ++position) {
            walk.Visit(position, false);
        }
        return;
    }
    // A model handed in goes on from inFirst; a new one is what playing from
    // the track's first chunk gives just before inFirst, its chunks unvisited.
    if (!ioModel) {
        if (kromediatypes::kTime_Min < inFirst) {
            GetModelFromData(inData, kromediatypes::kTime_Zero, inFirst - TickTime::TicksToTime(1), inStream, ioModel);
        } else {
            ioModel = NewModelFor(filter.GetDecoder());
        }
    }
    const TickTime first = walk.mVisitFirst;
    if (filter.GetDecoder() == TrackDecoder::k608) {
        ioModel->SetWideAspectRatio(inData.GetWideAspectRatio());
        ioModel->SetTimeOffset(offset);
        Caption608Decoder decoder(ioModel, inStream);
        WalkStream(walk, decoder, filter, inStream, first, last);
    } else {
        ioModel->SetWideAspectRatio(inData.GetWideAspectRatio());
        ioModel->SetTimeOffset(offset);
        Caption708Decoder decoder(ioModel);
        WalkStream(walk, decoder, filter, inStream, first, last);
    }
}

}  // namespace krocaptioning
