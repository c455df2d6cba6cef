// A 708 track built frame by frame for one caption service: the codes of
// each change are queued when the change is due, every frame takes what its
// CDP holds beside the frame's 608 pairs, and frames without 608 data are
// added on the frame grid while codes wait. How late each change's last
// code went out is counted.
#pragma once

#include "encode/CdpFrames.h"
#include "encode/ServicePackets708.h"

#include <krocaptioning/CaptionEncode>

#include <cstdint>
#include <deque>
#include <memory>

namespace krocaptioning {

class ServiceTrack708 {
public:
    // False, with outReport.mError, for a service outside 1 to 63 or a rate
    // without a CDP layout.
    bool Start(const Caption708EncodeOptions& inOptions, CaptionEncodeReport& outReport);

    // Codes of a change due at inDue (the frame it should be seen in). Only
    // a change a viewer sees (inSeen) is timed: codes that load a window
    // off screen may go out over later frames.
    void Queue(const Codes708& inCodes, const TickTime& inDue, bool inSeen);
    // Adds frames without 608 data one frame apart after the last frame,
    // while codes wait and the frame lies half a frame or more before inTime.
    void DrainBefore(const TickTime& inTime);
    // Frames without 608 pairs of their own carry null pairs of both fields
    // (a frame without a valid pair counts towards a lost signal): for a
    // service beside 608 captions.
    void SetNullPairsBetween(bool inNullPairs) { mNullPairsBetween = inNullPairs; }
    // Adds the frame at inTime with its 608 pairs (null for none) and the
    // codes that fit. A frame without 608 pairs and without codes is left out.
    void AddFrame(const TickTime& inTime, const BinaryData* inPairs);
    // Adds frames until every code went out.
    void DrainAll();

    // Hands the frames so far to outTrack (a new track, which becomes a 708
    // track) and forgets them.
    void TakeFrames(Data& outTrack);
    // Adds the delays counted so far to ioReport.
    void AddDelays(CaptionEncodeReport& ioReport) const;
    // Every code out, the frames into outTrack, the delays into ioReport.
    void Finish(Data& outTrack, CaptionEncodeReport& ioReport);

    const TickTime& GetFrameDuration() const { return mFrameDuration; }

private:
    struct Pending {
        std::uint64_t mEnd;  // the queued byte count once its codes are in
        TickTime mDue;
    };

    kromediatypes::FrameRate mRate;
    TickTime mFrameDuration;
    std::unique_ptr<ServicePackets708> mPackets;
    CdpFrames mFrames;
    BinaryData mTriplets;
    bool mNullPairsBetween = false;
    BinaryData mNullPairs{0x80, 0x80, 0x80, 0x80};
    bool mHasFrame = false;
    TickTime mLastFrame;
    std::uint64_t mQueued = 0;
    std::uint64_t mSent = 0;
    std::deque<Pending> mPending;
    std::int32_t mDelayed = 0;
    std::int32_t mLargestDelay = 0;
};

}  // namespace krocaptioning
