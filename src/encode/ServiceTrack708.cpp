/*
 * Spreads one service's 708 codes over frames and measures how late they finish. Start comes
 * first, since it creates the packet queue that queuing, draining and adding frames use. Queue and
 * AddFrame share two running byte totals, queued and sent; a timed change is out once the sent
 * total reaches its mark.
 */
#include "encode/ServiceTrack708.h"

#include <algorithm>

namespace krocaptioning {

bool ServiceTrack708::Start(const Caption708EncodeOptions& inOptions, CaptionEncodeReport& outReport) {
    if (inOptions.mService < 1 || inOptions.mService > 63) {
        outReport.mError = "a 708 caption service is numbered 1 to 63";
        return false;
    }
    if (!mFrames.SetRate(inOptions.mFrameRate)) {
        outReport.mError = "708 caption data needs a frame rate of 23.976, 24, 25, 29.97, 30, 50, 59.94 or 60";
        return false;
    }
    mRate = inOptions.mFrameRate;
    mFrameDuration = TickTime();
    mFrameDuration.AddFrames(1, mRate);
    mPackets.reset(new ServicePackets708(inOptions.mService, mFrames.Get708Triplets()));
    return true;
}

void ServiceTrack708::Queue(const Codes708& inCodes, const TickTime& inDue, bool inSeen) {
    if (inCodes.empty()) return;
    mPackets->Queue(inCodes);
    for (const Code708& code : inCodes) mQueued += code.mSize;
    // With 10 bytes queued before and 6 now the mark is 16, reached with this change's last byte.
    if (inSeen) mPending.push_back({mQueued, inDue});
}

void ServiceTrack708::DrainBefore(const TickTime& inTime) {
    if (!mHasFrame) return;
    const TickTime half = TickTime::TicksToTime(mFrameDuration.GetTicks() / 2);
    while (mPackets->HasQueued()) {
        const TickTime next = mLastFrame + mFrameDuration;
        // Keeps a filler from crowding the frame due at inTime: with 100-tick frames, the last at
        // 0 and inTime 240, 100 is filled but 200 is not.
        if (next + half > inTime) return;
        AddFrame(next, nullptr);
    }
}

void ServiceTrack708::AddFrame(const TickTime& inTime, const BinaryData* inPairs) {
    mTriplets.clear();
    const std::size_t before = mPackets->GetQueuedBytes();
    const bool codes = mPackets->TakeFrame(mTriplets);
    if (!codes && !inPairs) return;
    mSent += before - mPackets->GetQueuedBytes();
    mFrames.AddFrame(inTime, inPairs ? inPairs : mNullPairsBetween ? &mNullPairs : nullptr, mTriplets);
    mHasFrame = true;
    mLastFrame = inTime;
    while (!mPending.empty() && mPending.front().mEnd <= mSent) {
        const std::int64_t late = (inTime - mPending.front().mDue).GetTicks();
        // Rounds to the nearest frame: with 1000-tick frames, 1400 late gives 1, and 400 gives 0,
        // which is no delay.
        const std::int64_t frames = late <= 0 ? 0 : (late + mFrameDuration.GetTicks() / 2) / mFrameDuration.GetTicks();
        if (frames > 0) {
            ++mDelayed;
            mLargestDelay = std::max<std::int32_t>(mLargestDelay, static_cast<std::int32_t>(frames));
        }
        mPending.pop_front();
    }
}

void ServiceTrack708::DrainAll() {
    while (mPackets->HasQueued()) AddFrame(mHasFrame ? mLastFrame + mFrameDuration : TickTime(), nullptr);
}

// The last frame's time is kept, so later fillers continue the same grid.
void ServiceTrack708::TakeFrames(Data& outTrack) { mFrames.MoveInto(outTrack); }

// The counts are not reset, so a second call on one report adds the delayed captions again.
void ServiceTrack708::AddDelays(CaptionEncodeReport& ioReport) const {
    ioReport.mDelayedCaptions += mDelayed;
    ioReport.mLargestDelayFrames = std::max(ioReport.mLargestDelayFrames, mLargestDelay);
}

void ServiceTrack708::Finish(Data& outTrack, CaptionEncodeReport& ioReport) {
    DrainAll();
    TakeFrames(outTrack);
    AddDelays(ioReport);
}

}  // namespace krocaptioning
