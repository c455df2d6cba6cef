// What a track's streams hold: the bytes of one stream in one chunk, and
// which streams carry captions at all. Both read the chunks through the
// stream filter the decode uses.
#include "decode608/Caption608Decoder.h"
#include "decode608/PairClassification.h"
#include "payload/PayloadReaders.h"
#include "platform/SaturatingTime.h"
#include "track/StreamChunkFilter.h"

#include <krocaptioning/CaptioningData>

#include <cstddef>

namespace krocaptioning {

namespace {

constexpr std::uint8_t kParityMask = 0x7F;
constexpr std::uint8_t kChannelBit = 0x08;     // 0001 C10F: data channel 2
constexpr std::uint8_t kMiscFieldBit = 0x01;   // 0001 C10F: field 2
constexpr std::int32_t kServiceCount = 6;

using Mode = Caption608State::ChannelMode;
using kromediatypes::platform::SaturatingAdd;

// The 608 streams in their order: CC1-CC4, then T1-T4.
struct Stream608Row {
    std::int32_t mField;
    std::int32_t mChannel;
    Mode mMode;
    DecodeStream::Decode608Stream mStream;
};
constexpr Stream608Row k608Streams[] = {
    {1, 1, Caption608State::kChannelMode_Caption, DecodeStream::kDecode608Stream_CC1},
    {1, 2, Caption608State::kChannelMode_Caption, DecodeStream::kDecode608Stream_CC2},
    {2, 1, Caption608State::kChannelMode_Caption, DecodeStream::kDecode608Stream_CC3},
    {2, 2, Caption608State::kChannelMode_Caption, DecodeStream::kDecode608Stream_CC4},
    {1, 1, Caption608State::kChannelMode_Text, DecodeStream::kDecode608Stream_T1},
    {1, 2, Caption608State::kChannelMode_Text, DecodeStream::kDecode608Stream_T2},
    {2, 1, Caption608State::kChannelMode_Text, DecodeStream::kDecode608Stream_T3},
    {2, 2, Caption608State::kChannelMode_Text, DecodeStream::kDecode608Stream_T4},
};
constexpr std::size_t k608StreamCount = sizeof(k608Streams) / sizeof(k608Streams[0]);

// Marks the streams whose mode a miscellaneous code of the field's pairs names;
// a code whose field bit names the other field is not the field's, as the
// decoder has it.
void Mark608Modes(const BinaryData& inPairs, std::int32_t inField, bool (&ioFound)[k608StreamCount]) {
    for (std::size_t i = 0; i + 1 < inPairs.size(); i += 2) {
        const std::uint8_t first = inPairs[i] & kParityMask;
        const std::uint8_t second = inPairs[i + 1] & kParityMask;
        if (k608PairClasses.Get(first, second) != PairClass::kMiscControl) continue;
        if (((first & kMiscFieldBit) != 0 ? 2 : 1) != inField) continue;
        const Mode mode = Caption608Decoder::ModeOfMiscCode(second);
        const std::int32_t channel = (first & kChannelBit) != 0 ? 2 : 1;
        for (std::size_t row = 0; row < k608StreamCount; ++row) {
            const Stream608Row& stream = k608Streams[row];
            if (stream.mField == inField && stream.mChannel == channel && stream.mMode == mode) ioFound[row] = true;
        }
    }
}

}  // namespace

bool GetStreamDataAt(const Data& inData, const DecodeStream& inStream, const TickTime& inTime, BinaryData& outData) {
    outData.clear();
    const TrackChunks& chunks = inData.GetChunks();
    const auto position = chunks.find(SaturatingAdd(inTime, inData.GetTimeOffset()));
    if (position == chunks.end()) return false;
    StreamChunkFilter filter(inData, inStream);
    if (filter.GetDecoder() == TrackDecoder::k708) {
        // Only a chunk with caption channel data can complete a packet; the
        // look back for the packet's start is spared for the others.
        bool has708 = false;
        bool has608 = false;
        bool wide = false;
        Analyze708Payload((*position).CopyBytes(), has708, has608, wide);
        if (!has708) return false;
    }
    // A packet that ends in the chunk is completed from the chunks before it.
    filter.PrimeBefore(position);
    return filter.Append(*position, outData);
}

void GetStreamsWithCaptions(const Data& inData, std::vector<DecodeStream>& outStreams) {
    outStreams.clear();
    // The pairs of each field as the decoder of its first caption stream reads
    // them, and the blocks of each service; one pass over the chunks.
    std::vector<StreamChunkFilter> fields;
    for (const auto stream : {DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode608Stream_CC3}) {
        fields.emplace_back(inData, DecodeStream(stream, DecodeStream::kDecode708Stream_None));
        if (fields.back().GetDecoder() != TrackDecoder::k608) fields.pop_back();
    }
    // Every service goes to the 708 decoder, or none does (the track's flavour decides).
    std::vector<DecodeStream> serviceStreams;
    std::vector<StreamChunkFilter> services;
    for (std::int32_t service = 0; service < kServiceCount; ++service) {
        const auto number = static_cast<DecodeStream::Decode708Stream>(DecodeStream::kDecode708Stream_Service1 + service);
        serviceStreams.emplace_back(DecodeStream::kDecode608Stream_None, number);
        services.emplace_back(inData, serviceStreams.back());
    }
    if (services.front().GetDecoder() != TrackDecoder::k708) services.clear();
    bool found608[k608StreamCount] = {};
    bool found708[kServiceCount] = {};
    const bool is708 = inData.GetFormat() == Data::kDataFormat_708;
    BinaryData bytes;
    BinaryData payload;
    for (const ChunkView chunk : inData.GetChunks()) {
        // What the payload carries spares the readers the payloads without it.
        bool has708 = false;
        bool has608 = !is708;
        bool wide = false;
        if (is708) {
            payload.assign(chunk.begin(), chunk.end());
            Analyze708Payload(payload, has708, has608, wide);
        }
        for (std::size_t field = 0; has608 && field < fields.size(); ++field) {
            bytes.clear();
            if (fields[field].Append(chunk, bytes)) Mark608Modes(bytes, static_cast<std::int32_t>(field) + 1, found608);
        }
        for (std::size_t service = 0; has708 && service < services.size(); ++service) {
            if (found708[service]) continue;
            bytes.clear();
            found708[service] = services[service].Append(chunk, bytes) && !bytes.empty();
        }
    }
    for (std::size_t row = 0; row < k608StreamCount; ++row) {
        if (found608[row]) outStreams.emplace_back(k608Streams[row].mStream, DecodeStream::kDecode708Stream_None);
    }
    for (std::size_t service = 0; service < services.size(); ++service) {
        if (found708[service]) outStreams.push_back(serviceStreams[service]);
    }
}

}  // namespace krocaptioning
