// Building a track chunk by chunk, as every import and conversion does: one
// chunk stored at a time, the 608 clean-up state carried from one slice to the
// next, and the flavour of the whole track set on each slice.
#pragma once

#include <krocaptioning/CaptioningData>

#include <cstddef>
#include <vector>

namespace krocaptioning {

// What the 608 clean-up pass of SetData remembers from one chunk to the next:
// the field of the pairs, the last control code (to blank its second copy) and
// the last chunk time (a gap stands for null frames).
struct Pass608State {
    bool mField2 = false;
    std::uint8_t mLastControl[2] = {0, 0};
    bool mHasLastTime = false;
    TickTime mLastTime;
};

class TrackBuilder {
public:
    // Data::SetData, with the 608 clean-up pass starting from ioState and
    // leaving its state there, so that a slice goes on where the one before
    // it ended.
    // With outNotStored, the indexes of the chunks of inChunks that were not
    // stored (a chunk at their time was held, or came before them in the
    // list) are appended there, in ascending order.
    static void SetData(Data& ioData, Data::DataFormat inFormat, const DataChunkList& inChunks,
                        Pass608State& ioState, std::vector<std::size_t>* outNotStored = nullptr);
    // Where AddChunk put a chunk.
    enum class Added { kHeld, kAtTheEnd, kBefore };
    // Stores a copy of inBytes at inTime as Data::SetData stores each of
    // its chunks, without dropping the stream caches: an import that hands a
    // track its chunks one by one calls ChunksAdded after a run of them. The
    // 608 clean-up pass runs on the chunk only with ioCleanAtEnd and when it
    // goes at the end of the track (else the caller runs CleanUp608Chunks once
    // the last is in). kAtTheEnd or kBefore (the chunk went before the
    // track's last) when it was stored; kHeld when the track already holds a
    // chunk at its time.
    static Added AddChunk(Data& ioData, Data::DataFormat inFormat, const TickTime& inTime,
                          const BinaryData& inBytes, Pass608State* ioCleanAtEnd = nullptr);
    // Makes the track empty again, with the format, flavour and wide flag given.
    static void Reset(Data& ioData, Data::DataFormat inFormat, Data::DataFormat708Flavor inFlavor, bool inWide);
    static Data::DataFormat708Flavor GetFlavor(const Data& inData) { return inData.mFlavor; }
    // Grows a 708 flavour and wide flag by one payload, as storing it in a
    // track grows the track's.
    static void Grow708Flavor(const BinaryData& inPayload, Data::DataFormat708Flavor& ioFlavor, bool& ioWide);
    // Drops what the track built from the chunks it held before.
    static void ChunksAdded(Data& ioData);
    // The 608 clean-up pass over every chunk of the track, in time order, from
    // ioState.
    static void CleanUp608Chunks(Data& ioData, Pass608State& ioState);
    // Gives a slice the flavour and wide flag of the whole track before its
    // chunks are stored (SetData only adds to them).
    static void SetFlavor(Data& ioData, Data::DataFormat708Flavor inFlavor, bool inWide);
    // Hands the chunks of ioFrom, with its format, flavour and wide flag, to
    // ioTo (a track without chunks: its time offset stays) and leaves ioFrom
    // empty, of the same format, as new otherwise.
    static void MoveChunks(Data& ioFrom, Data& ioTo);
};

}  // namespace krocaptioning
