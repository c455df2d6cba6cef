// What building a track one slice after another needs from a track: the 608
// clean-up state carried from one slice to the next, and the flavour of the
// whole track set on each slice.
#pragma once

#include <krocaptioning/CaptioningData>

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

class TrackSliceAccess {
public:
    // Data::SetData, with the 608 clean-up pass starting from ioState and
    // leaving its state there, so that a slice goes on where the one before
    // it ended.
    static void SetData(Data& ioData, Data::DataFormat inFormat, const DataChunkList& inChunks,
                        Pass608State& ioState);
    // Stores the chunks as Data::SetData does, without the 608 clean-up
    // pass: an import that hands a track its chunks in runs calls
    // CleanUp608Chunks once the last run is in.
    static void StoreChunks(Data& ioData, Data::DataFormat inFormat, const DataChunkList& inChunks);
    // The 608 clean-up pass over every chunk of the track, in time order, from
    // ioState.
    static void CleanUp608Chunks(Data& ioData, Pass608State& ioState);
    // Gives a slice the flavour and wide flag of the whole track before its
    // chunks are stored (SetData only adds to them).
    static void SetFlavor(Data& ioData, Data::DataFormat708Flavor inFlavor, bool inWide);
};

}  // namespace krocaptioning
