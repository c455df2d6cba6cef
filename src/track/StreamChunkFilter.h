// Cutting stored chunks down to the bytes of one stream, as the decoders and
// the reset scans read them.
#pragma once

#include "payload/PacketAssembly.h"

#include <krocaptioning/CaptioningData>

#include <cstdint>

namespace krocaptioning {

// Which decoder a track goes to: 608 tracks and 708 tracks that carry only
// 608 pairs to the 608 decoder, 708 tracks with caption channel data to the
// 708 decoder, anything else to none.
enum class TrackDecoder { kNone, k608, k708 };

// The stream's bytes of consecutive chunks of one track:
// - 608 track: the selected field's pair of the stored chunk (pair 0 is field
//   1, pair 1 field 2, further pairs count as field 1);
// - 708 track of flavour 1, or of flavour 3 with the 708 stream "none": the
//   608 pairs of the selected field's valid triplets, none for a chunk
//   without one (a frame without data, which the 608 decoder counts);
// - 708 track of flavour 2 or 3: the selected service's blocks of every
//   caption channel packet completed in the chunk (packets may span chunks);
// - anything else: nothing.
// One filter serves one pass over chunks given in time order without gaps.
class StreamChunkFilter {
public:
    StreamChunkFilter(const Data& inData, const DecodeStream& inStream);

    TrackDecoder GetDecoder() const { return mDecoder; }

    // For a pass that begins at inFirst of the track's chunks (not at its
    // first chunk): completes a packet in progress there from earlier chunks,
    // those back to the nearest one with a packet-start triplet (at most
    // kPacketLookBackChunks of them), fed without output. inFirst may be end().
    void PrimeBefore(TrackChunks::const_iterator inFirst);

    // Appends the stream's bytes of inSource to ioBytes; true when it had any
    // (for 708 data also a block of size 0) and for every chunk of 608 pairs
    // in a 708 track.
    bool Append(const ChunkView& inSource, BinaryData& ioBytes);

private:
    enum class Kind { kNone, k608Field, k708Pairs, k708Packets };

    const Data& mData;
    Kind mKind = Kind::kNone;
    TrackDecoder mDecoder = TrackDecoder::kNone;
    std::int32_t mField = 1;
    PacketAssembler mAssembler;
    BinaryData mScratch;
    // The source chunk's bytes, for the payload readers.
    BinaryData mSource;
};

}  // namespace krocaptioning
