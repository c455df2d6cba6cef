// Readers that only the tests call, built on the library's own readers: the
// library reads payloads through PayloadReaders.h, cuts packets through one
// PacketAssembler and filters chunks through one StreamChunkFilter pass.
#pragma once

#include <algorithm>

#include "payload/CcDataTriplets.h"
#include "payload/PacketAssembly.h"
#include "track/StreamChunkFilter.h"

#include <krocaptioning/CaptioningData>

#include <cstdint>

namespace krocaptioning {

enum class CcDataKind { k608Pairs, k708Data };

// The two data bytes of every valid triplet of the wanted kind (cc_type 0/1
// for 608 pairs, 2/3 for 708 data) of a ccdata section, concatenated. True
// when outBytes is not empty.
inline bool SplitCcData(const BinaryData& inCcData, CcDataKind inKind, BinaryData& outBytes) {
    outBytes.clear();
    const std::uint8_t* const begin = inCcData.data();
    ccdata::ForEachTriplet(begin, begin + inCcData.size(),
                           inKind == CcDataKind::k608Pairs ? ccdata::kTypes608 : ccdata::kTypes708,
                           [&outBytes](std::uint8_t, std::uint8_t inD1, std::uint8_t inD2) {
                               outBytes.push_back(inD1);
                               outBytes.push_back(inD2);
                               return true;
                           });
    return !outBytes.empty();
}

// The blocks of the selected service in every caption channel packet of the
// payload whose packet start lies in it, appended to outBytes: the packet
// cutter fed this payload alone. True when at least one block (also of size 0)
// was found.
inline bool Extract708ServiceBlock(const BinaryData& inPayload, const DecodeStream& inStream, BinaryData& outBytes) {
    PacketAssembler assembler(inStream.Get708ServiceNumber());
    return assembler.AddChunk(inPayload, outBytes);
}

// outBytes becomes a copy of a non-empty 608 payload.
inline bool CopyPayloadIfNotEmpty(const BinaryData& inPayload, const DecodeStream&, BinaryData& outBytes) {
    outBytes.clear();
    if (inPayload.empty()) return false;
    outBytes = inPayload;
    return true;
}

// Gives outTarget the time of inSource and the stream's bytes of it, as
// StreamChunkFilter does. When inData holds inSource (a chunk of the same
// time and bytes), a packet that ends in it is completed from the chunks
// before it. False when the chunk holds nothing for the stream (outTarget's
// bytes are then empty).
inline bool FilterChunkForStream(const Data& inData, const DecodeStream& inStream, const DataChunkPtr& inSource,
                                 DataChunk& outTarget) {
    outTarget.mTime = inSource->mTime;
    outTarget.mData.clear();
    StreamChunkFilter filter(inData, inStream);
    const TrackChunks& chunks = inData.GetChunks();
    const auto position = chunks.find(inSource->mTime);
    const ChunkView source{inSource->mTime, inSource->mData.GetData(), inSource->mData.size()};
    if (position != chunks.end() && std::equal(source.begin(), source.end(), position->begin(), position->end())) {
        filter.PrimeBefore(position);
    }
    return filter.Append(source, outTarget.mData);
}

}  // namespace krocaptioning
