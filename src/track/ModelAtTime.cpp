// Decoding a track at a time: from scratch, a clone of the stream's last
// checkpoint decoded on with the stream's chunks up to the time; else the
// caller's model with the chunks of the caller's range.
#include "track/StreamCheckpoints.h"
#include "track/StreamChunkFilter.h"
#include "track/StreamIndex.h"

#include "decode608/Caption608Decoder.h"
#include "decode708/Caption708Decoder.h"
#include "platform/SaturatingTime.h"

namespace krocaptioning {

using kromediatypes::platform::SaturatingAdd;

namespace {

// Hands inDecode the chunks for the decoder from the stream index: entries of
// track times [inFirst, inLast], one chunk per frame. One scratch chunk serves
// every entry: the decoders read a chunk and keep nothing of it.
template <typename DecodeChunk>
void DecodeFromIndex(const StreamIndex& inIndex, const TickTime& inFirst, const TickTime& inLast,
                     DecodeChunk&& inDecode) {
    const StreamIndex::Entry* begin = nullptr;
    const StreamIndex::Entry* end = nullptr;
    inIndex.FindRange(inFirst, inLast, begin, end);
    DataChunk chunk;
    for (const StreamIndex::Entry* entry = begin; entry != end; ++entry) {
        chunk.mTime = entry->mTime;
        chunk.mData.assign(inIndex.BytesOf(*entry), inIndex.BytesOf(*entry) + entry->mSize);
        inDecode(chunk);
    }
}

// Hands inDecode the track's chunks of track times [inFirst, inLast], each
// cut down by inFilter, those that hold anything for the stream.
template <typename DecodeChunk>
void DecodeFromChunks(const Data& inData, StreamChunkFilter& inFilter, const TickTime& inFirst,
                      const TickTime& inLast, DecodeChunk&& inDecode) {
    const TrackChunks& chunks = inData.GetChunks();
    // One search: the range ends at the first chunk after inLast.
    const auto first = chunks.lower_bound(inFirst);
    const auto stop = chunks.end();
    if (inLast < inFirst || first == stop || inLast < first.Time()) {
        return;
    }
    inFilter.PrimeBefore(first);
    // One chunk per frame with its time: a 708 command cut short at the end
    // of a chunk must not run on into the next one, and the 608 decoder reads
    // the frames an SCC file leaves out from the gaps between chunk times.
    DataChunk target;
    for (auto position = first; position != stop && !(inLast < position.Time()); ++position) {
        if (inFilter.Append(*position, target.mData)) {
            target.mTime = position.Time();
            inDecode(target);
        }
        target.mData.clear();
    }
}

}  // namespace

void GetModelFromData(const Data& inData, const TickTime& inStartTime, const TickTime& inTime,
                      const DecodeStream& inStream, CaptioningModelPtr& ioModel) {
    StreamChunkFilter filter(inData, inStream);
    const TrackDecoder decoder = filter.GetDecoder();
    const TickTime offset = inData.GetTimeOffset();
    const TickTime last = SaturatingAdd(inTime, offset);
    // From scratch: a clone of the stream's last checkpoint at or before the
    // time, decoded on from just after it; without checkpoints (no usable
    // index) a new model decoded from the track's first chunk.
    TickTime first = SaturatingAdd(inStartTime, offset);
    if (!ioModel && decoder != TrackDecoder::kNone) {
        const StreamCheckpoints* const checkpoints = StreamIndexAccess::Checkpoints(inData, inStream);
        const StreamCheckpoints::Checkpoint* const checkpoint =
            checkpoints != nullptr ? checkpoints->LastAtOrBefore(last) : nullptr;
        ioModel = checkpoint != nullptr ? checkpoint->mModel->Clone() : NewModelFor(decoder);
        first = checkpoint != nullptr ? SaturatingAdd(checkpoint->mTime, TickTime::TicksToTime(1))
                                      : kromediatypes::kTime_Min;
    }
    const bool decodes = decoder != TrackDecoder::kNone && first <= last;
    // The stream's chunks from the start on, straight from the stream index
    // where it is built, else cut down from the track's chunks.
    const auto decodeAll = [&](auto&& inDecode) {
        if (!decodes) return;
        if (const StreamIndex* const index = StreamIndexAccess::Find(inData, inStream)) {
            DecodeFromIndex(*index, first, last, inDecode);
        } else {
            DecodeFromChunks(inData, filter, first, last, inDecode);
        }
    };

    if (decoder == TrackDecoder::k608) {
        Caption608Decoder decoding(ioModel, inStream);
        decodeAll([&decoding](const DataChunk& inChunk) { decoding.DecodeChunk(inChunk); });
    } else if (decoder == TrackDecoder::k708) {
        Caption708Decoder decoding(ioModel);
        decodeAll([&decoding](const DataChunk& inChunk) { decoding.DecodeChunk(inChunk); });
        ioModel = decoding.GetModel();
    }
    if (ioModel) {
        ioModel->SetWideAspectRatio(inData.GetWideAspectRatio());
        ioModel->SetTimeOffset(inData.GetTimeOffset());
    }
}

}  // namespace krocaptioning
