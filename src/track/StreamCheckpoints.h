// Decoded models kept along one stream of a track: a decode from scratch at a
// time clones the last one at or before it and decodes on from there, so that
// it shows exactly what playing the stream from the track's start shows.
#pragma once

#include "track/StreamChunkFilter.h"
#include "track/StreamIndex.h"

#include <krocaptioning/CaptioningData>

#include <cstddef>
#include <vector>

namespace krocaptioning {

class StreamCheckpoints {
public:
    struct Checkpoint {
        TickTime mTime;             // track time of the last index entry decoded into the model
        CaptioningModelPtr mModel;  // never handed out, only cloned
    };

    // Decodes the whole index once for inStream with inDecoder (608 or 708)
    // from a new model, and keeps a clone of the model along the way where it
    // is cheap to keep: every checkpoint's bytes are paid for by the stream
    // entries since the one before, at inBytesPerEntry each, so that all
    // checkpoints together hold at most inBytesPerEntry times the entries.
    StreamCheckpoints(const StreamIndex& inIndex, TrackDecoder inDecoder, const DecodeStream& inStream,
                      std::size_t inBytesPerEntry);

    // The last checkpoint at or before inTrackTime; null when there is none.
    const Checkpoint* LastAtOrBefore(const TickTime& inTrackTime) const;

    std::size_t GetCount() const { return mCheckpoints.size(); }
    std::size_t GetBytes() const { return mBytes; }

private:
    std::vector<Checkpoint> mCheckpoints;
    std::size_t mBytes = 0;
};

// The bytes a clone of inModel holds: the model, its windows, rows and cells.
std::size_t ClonedModelBytes(const CaptioningModel& inModel);

// The bytes the track's chunks hold: chunk objects, payloads and map nodes.
std::size_t ChunkBytes(const Data& inData);

// The model a decoder starts a stream from: six 608 memories for the 608
// decoder, an empty model for the 708 decoder.
CaptioningModelPtr NewModelFor(TrackDecoder inDecoder);

}  // namespace krocaptioning
