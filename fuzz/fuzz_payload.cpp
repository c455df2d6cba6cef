// Any bytes as a chunk payload: the payload readers, and both decoders on the
// bytes as one chunk and as a list of chunks (the first byte sets the cut size).
#include <krocaptioning/Captioning>

#include "payload/CcDataTriplets.h"
#include "payload/PacketAssembly.h"
#include "payload/PayloadReaders.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    using namespace krocaptioning;
    const BinaryData payload = inSize ? BinaryData(inData, inSize) : BinaryData();
    BinaryData out;
    bool wide = false;
    ReadCdpCcData(payload.data(), payload.data() + payload.size(), out, wide);
    std::size_t triplets = 0;
    ccdata::ForEachTriplet(payload.data(), payload.data() + payload.size(), ccdata::kTypes608 | ccdata::kTypes708,
                           [&triplets](std::uint8_t, std::uint8_t, std::uint8_t) { return ++triplets > 0; });
    bool has708 = false, has608 = false;
    Analyze708Payload(payload, has708, has608, wide);
    const DecodeStream stream;
    Extract608FromPayload(payload, stream, out);
    Extract608FieldFromPayload(payload, 2, out);
    // Drops what the 608 readers left, so the assembler starts with an empty output.
    out.clear();
    PacketAssembler assembler(stream.Get708ServiceNumber());
    assembler.AddChunk(payload, out);
    BinaryData scratch;
    PayloadHasPacketStart(payload, scratch);
    CheckPayloadCdpChecksum(payload);

    // Holds one chunk even for empty input, which keeps the front() calls at the end valid.
    DataChunkList one{DataChunkPtr(new DataChunk(kromediatypes::kTime_Zero, payload))};
    DataChunkList many;
    // A first byte of 37 gives a cut of 5, so 12 bytes become chunks of 5, 5 and 2. A remainder of
    // 0 is raised to 1, since the loop would not advance otherwise. Empty input leaves the list
    // empty.
    const std::size_t cut = inSize ? std::max<std::size_t>(1, inData[0] % 16) : 1;
    for (std::size_t at = 0; at < inSize; at += cut) {
        const std::size_t size = std::min(cut, inSize - at);
        many.push_back(DataChunkPtr(new DataChunk(kromediatypes::kTime_Zero, BinaryData(inData + at, size))));
    }
    for (const DataChunkList* chunks : {&one, &many}) {
        // Models are declared inside the loops, so nothing decoded from one list or 608 selection
        // carries over into the next.
        CaptioningModelPtr model708;
        Decode708Data(*chunks, model708);
        for (const auto selection : {DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode608Stream_CC4,
                                     DecodeStream::kDecode608Stream_T1}) {
            CaptioningModelPtr model608;
            Decode608Data(*chunks, DecodeStream(selection, DecodeStream::kDecode708Stream_Service1), model608);
        }
    }
    Data::ResetWeight weight;
    // The reset scans look at a single chunk, so they get the uncut payload.
    Scan608ChunkForReset(one.front(), stream, weight);
    Scan708ChunkForReset(one.front());
    return 0;
}
