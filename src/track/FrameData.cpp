// Raw frame data for output: the 608 pairs or the 708 payload of the next or
// previous chunk of a track.

#include "payload/PayloadReaders.h"

#include <krocaptioning/Caption708>

namespace krocaptioning {

namespace {

using ChunkStep = bool (Data::*)(TickTime&, DataChunkPtr&) const;
using FrameReader = bool (*)(const Data&, const DataChunkPtr&, BinaryData&);

// The 608 pairs of a chunk, both fields. A 608 track hands out the stored
// payload as it is, even when empty; a 708 track that carries 608 pairs hands
// out those of the packet, and nothing (false) when the packet holds none.
bool Extract608ForFrame(const Data& inData, const DataChunkPtr& inChunk, BinaryData& outData) {
    if (inData.GetFormat() == Data::kDataFormat_608) {
        outData = inChunk->mData;
        return true;
    }
    const Data::DataFormat708Flavor flavor = inData.Get708Flavor();
    if (flavor != Data::kDataFormat708Flavor_608Only && flavor != Data::kDataFormat708Flavor_Both) {
        return false;
    }
    const DecodeStream anyStream(DecodeStream::kDecode608Stream_None, DecodeStream::kDecode708Stream_None);
    return Extract608FromPayload(inChunk->mData, anyStream, outData);
}

// The 708 payload of a chunk: a 708 track's stored payload as it is, or the
// pairs of a 608 chunk wrapped into a 708 payload.
bool Extract708ForFrame(const Data& inData, const DataChunkPtr& inChunk, BinaryData& outData) {
    switch (inData.GetFormat()) {
        case Data::kDataFormat_708:
            outData = inChunk->mData;
            return true;
        case Data::kDataFormat_608:
            return Wrap608DataIn708Packet(inChunk->mData, outData);
    }
    return false;
}

bool StepAndRead(const Data& inData, TickTime& ioTime, BinaryData& outData, ChunkStep inStep, FrameReader inRead) {
    DataChunkPtr chunk;
    if (!(inData.*inStep)(ioTime, chunk)) {
        return false;
    }
    return inRead(inData, chunk, outData);
}

}  // namespace

bool GetNext608Data(const Data& inData, TickTime& ioTime, BinaryData& outData) {
    return StepAndRead(inData, ioTime, outData, &Data::GetNextDataChunk, &Extract608ForFrame);
}

bool GetPrevious608Data(const Data& inData, TickTime& ioTime, BinaryData& outData) {
    return StepAndRead(inData, ioTime, outData, &Data::GetPreviousDataChunk, &Extract608ForFrame);
}

bool GetNext708Data(const Data& inData, TickTime& ioTime, BinaryData& outData) {
    return StepAndRead(inData, ioTime, outData, &Data::GetNextDataChunk, &Extract708ForFrame);
}

bool GetPrevious708Data(const Data& inData, TickTime& ioTime, BinaryData& outData) {
    return StepAndRead(inData, ioTime, outData, &Data::GetPreviousDataChunk, &Extract708ForFrame);
}

}  // namespace krocaptioning
