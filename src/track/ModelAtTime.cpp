#include "track/ModelAtTime.h"

#include "payload/PayloadReaders.h"

#include <krocaptioning/Caption608>
#include <krocaptioning/Caption708>

#include <algorithm>
#include <iterator>

namespace krocaptioning {

namespace {

constexpr std::size_t kPairSize = 2;

// Appends the selected field's pairs of a stored 608 chunk: pair 0 is field 1,
// pair 1 field 2, and any further pairs (longer payloads handed in by a host)
// count as field 1. A trailing single byte belongs to no pair.
bool AppendFieldPairs(const BinaryData& inPayload, std::int32_t inField, BinaryData& ioBytes) {
    const std::size_t pairs = inPayload.size() / kPairSize;
    const std::size_t before = ioBytes.size();
    for (std::size_t pair = 0; pair < pairs; ++pair) {
        const std::int32_t field = pair == 1 ? 2 : 1;
        if (field == inField) {
            const auto first = inPayload.begin() + static_cast<std::ptrdiff_t>(pair * kPairSize);
            ioBytes.insert(ioBytes.end(), first, first + kPairSize);
        }
    }
    return ioBytes.size() > before;
}

}  // namespace

StreamChunkFilter::StreamChunkFilter(const Data& inData, const DecodeStream& inStream)
    : mData(inData), mField(inStream.Get608Field()), mAssembler(inStream.Get708ServiceNumber()) {
    if (inData.GetFormat() == Data::kDataFormat_608) {
        mKind = Kind::k608Field;
        mDecoder = TrackDecoder::k608;
    } else if (inData.GetFormat() == Data::kDataFormat_708) {
        switch (inData.Get708Flavor()) {
            case Data::kDataFormat708Flavor_608Only:
                mKind = Kind::k708Pairs;
                mDecoder = TrackDecoder::k608;
                break;
            case Data::kDataFormat708Flavor_Both:
                // "No particular service" asks for the 608 pairs beside the
                // 708 data.
                if (inStream.GetDecode708Stream() == DecodeStream::kDecode708Stream_None) {
                    mKind = Kind::k708Pairs;
                    mDecoder = TrackDecoder::k608;
                    break;
                }
                mKind = Kind::k708Packets;
                mDecoder = TrackDecoder::k708;
                break;
            case Data::kDataFormat708Flavor_708Only:
                mKind = Kind::k708Packets;
                mDecoder = TrackDecoder::k708;
                break;
            case Data::kDataFormat708Flavor_None:
                break;
        }
    }
}

void StreamChunkFilter::PrimeBefore(Data::ChunkMap::const_iterator inFirst) {
    if (mKind == Kind::k708Packets) {
        mAssembler.PrimeBefore(mData.GetChunkMap(), inFirst);
    }
}

bool StreamChunkFilter::Append(const DataChunk& inSource, BinaryData& ioBytes) {
    switch (mKind) {
        case Kind::k608Field:
            return AppendFieldPairs(inSource.mData, mField, ioBytes);
        case Kind::k708Pairs:
            if (!Extract608FieldFromPayload(inSource.mData, mField, mScratch)) {
                return false;
            }
            ioBytes.insert(ioBytes.end(), mScratch.begin(), mScratch.end());
            return true;
        case Kind::k708Packets:
            return mAssembler.AddChunk(inSource.mData, ioBytes);
        case Kind::kNone:
            break;
    }
    return false;
}

bool FilterChunkForStream(const Data& inData, const DecodeStream& inStream, const DataChunkPtr& inSource,
                          DataChunk& outTarget) {
    outTarget.mTime = inSource->mTime;
    outTarget.mData.clear();
    StreamChunkFilter filter(inData, inStream);
    const Data::ChunkMap& chunks = inData.GetChunkMap();
    const auto position = chunks.find(inSource->mTime);
    if (position != chunks.end() && position->second == inSource) {
        filter.PrimeBefore(position);
    }
    return filter.Append(*inSource, outTarget.mData);
}

StreamIndex::StreamIndex(const Data& inData) : mFormat(inData.GetFormat()), mFlavor(inData.Get708Flavor()) {}

void StreamIndex::Add(const TickTime& inTime, const BinaryData& inBytes) {
    if (!mUsable) {
        return;
    }
    const std::size_t offset = mBytes.size();
    if (inBytes.size() > std::numeric_limits<std::uint32_t>::max() - offset) {
        mUsable = false;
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
    outEnd = inLast < inFirst ? outBegin : std::upper_bound(outBegin, end, inLast, after);
}

const StreamIndex* StreamIndexAccess::Find(const Data& inData, const DecodeStream& inStream) {
    const Data::StreamCache* const cache = inData.FindStreamCache(inStream);
    if (cache == nullptr || !cache->mReady.load(std::memory_order_acquire)) return nullptr;
    const StreamIndex* const index = cache->mIndex.get();
    if (index == nullptr || !index->IsUsable() || !index->Describes(inData)) return nullptr;
    return index;
}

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
    const auto first = map.lower_bound(inFirst);
    const auto end = map.upper_bound(inLast);
    if (inLast < inFirst || first == end) {
        return;
    }
    inFilter.PrimeBefore(first);
    // One chunk per frame with its time: a 708 command cut short at the end
    // of a chunk must not run on into the next one, and the 608 decoder reads
    // the frames an SCC file leaves out from the gaps between chunk times.
    DataChunkPtr target;
    for (auto position = first; position != end; ++position) {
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
