// The chunks of a 708 track made frame by frame: each frame's 608 pairs
// (field 1, then field 2) and caption channel packet triplets in one CDP laid
// out for the frame rate, inside its ancillary data packet.
#pragma once

#include <krocaptioning/CaptioningData>

#include "payload/CdpBuilder.h"

#include <cstddef>
#include <cstdint>

namespace krocaptioning {

class CdpFrames {
public:
    // False when the rate has no CDP frame rate code.
    bool SetRate(const kromediatypes::FrameRate& inRate);
    // The triplets of a frame left for 708 data beside the two 608 pairs.
    std::size_t Get708Triplets() const { return mLayout.mCcCount - 2; }

    // Adds the frame at caller time inTime. inPairs holds its field 1 and
    // field 2 pairs (a missing byte is a 608 null), or is null for a frame
    // that carries no 608 data; in708Triplets the packet triplets.
    void AddFrame(const TickTime& inTime, const BinaryData* inPairs, const BinaryData& in708Triplets);
    std::size_t GetFrameCount() const { return mTrack.GetChunkCount(); }

    // Hands the frames to outTrack (a new track: it becomes a 708 track of
    // these frames, keeping its time offset) and forgets them.
    void MoveInto(Data& outTrack);

private:
    CdpLayout mLayout{};
    // The frames are stored as they come, each CDP built in one buffer that
    // serves every frame.
    Data mTrack;
    BinaryData mTriplets;
    BinaryData mPayload;
};

}  // namespace krocaptioning
