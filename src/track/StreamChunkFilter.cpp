// Cutting stored chunks down to the bytes of one stream.
#include "track/StreamChunkFilter.h"

#include "payload/PayloadReaders.h"

#include <cstddef>

namespace krocaptioning {

namespace {

constexpr std::size_t kPairSize = 2;

// Appends the selected field's pairs of a stored 608 chunk: pair 0 is field 1,
// pair 1 field 2, and any further pairs (longer payloads handed in by a host)
// count as field 1. A trailing single byte belongs to no pair.
bool AppendFieldPairs(const ChunkView& inPayload, std::int32_t inField, BinaryData& ioBytes) {
    const std::size_t pairs = inPayload.size() / kPairSize;
    const std::size_t before = ioBytes.size();
    for (std::size_t pair = 0; pair < pairs; ++pair) {
        const std::int32_t field = pair == 1 ? 2 : 1;
        if (field == inField) {
            const std::uint8_t* const first = inPayload.begin() + pair * kPairSize;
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

void StreamChunkFilter::PrimeBefore(TrackChunks::const_iterator inFirst) {
    if (mKind != Kind::k708Packets) return;
    const TrackChunks& chunks = mData.GetChunks();
    auto start = inFirst;
    auto position = inFirst;
    for (std::int32_t steps = 0; position != chunks.begin() && steps < kPacketLookBackChunks; ++steps) {
        --position;
        mSource.assign((*position).begin(), (*position).end());
        if (PayloadHasPacketStart(mSource, mScratch)) {
            start = position;
            break;
        }
    }
    for (; start != inFirst; ++start) {
        mSource.assign((*start).begin(), (*start).end());
        mAssembler.SkipChunk(mSource);
    }
}

bool StreamChunkFilter::Append(const ChunkView& inSource, BinaryData& ioBytes) {
    switch (mKind) {
        case Kind::k608Field:
            return AppendFieldPairs(inSource, mField, ioBytes);
        case Kind::k708Pairs:
            // A frame without a valid pair of the field is still a frame for
            // the decoder: one without data.
            mSource.assign(inSource.begin(), inSource.end());
            if (Extract608FieldFromPayload(mSource, mField, mScratch)) {
                ioBytes.insert(ioBytes.end(), mScratch.begin(), mScratch.end());
            }
            return true;
        case Kind::k708Packets:
            mSource.assign(inSource.begin(), inSource.end());
            return mAssembler.AddChunk(mSource, ioBytes);
        case Kind::kNone:
            break;
    }
    return false;
}

}  // namespace krocaptioning
