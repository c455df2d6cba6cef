// Encoded cues handed out as tracks: the whole track at once, or slices of it.
#include "encode/Encode608Pairs.h"

#include "track/TrackBuilder.h"

#include <utility>

namespace krocaptioning {

struct Sliced608Encoding::State {
    std::vector<FramePair> mPairs;
    std::int64_t mFrameTicks = 0;
    std::size_t mSliceFrames = 0;
    std::size_t mNext = 0;
    bool mGiven = false;  // the first slice was given
    Pass608State mPass;
    CaptionEncodeReport mReport;
};

Sliced608Encoding::Sliced608Encoding(const std::vector<CaptionCue>& inCues, const Caption608EncodeOptions& inOptions,
                                     std::size_t inSliceFrames)
    : mState(new State) {
    mState->mSliceFrames = inSliceFrames > 0 ? inSliceFrames : 1;
    if (!Encode608Pairs(inCues, inOptions, mState->mPairs, mState->mFrameTicks, mState->mReport)) {
        mState->mPairs.clear();
    }
}

Sliced608Encoding::~Sliced608Encoding() { delete mState; }

const CaptionEncodeReport& Sliced608Encoding::GetReport() const { return mState->mReport; }

bool Sliced608Encoding::HasNextSlice() const {
    return mState->mReport.mError.empty() && (!mState->mGiven || mState->mNext < mState->mPairs.size());
}

bool Sliced608Encoding::NextSlice(Data& outData) {
    if (!HasNextSlice()) return false;
    State& state = *mState;
    const std::vector<FramePair>& pairs = state.mPairs;
    // At least the slice's frames, then up to a frame without a pair, so that
    // no run of consecutive frames (a doubled code among them) is cut.
    std::size_t end = state.mNext + std::min(state.mSliceFrames, pairs.size() - state.mNext);
    while (end < pairs.size() && pairs[end].mFrame == pairs[end - 1].mFrame + 1) ++end;
    outData = Data();
    TrackBuilder::Reset(outData, Data::kDataFormat_608, Data::kDataFormat708Flavor_None, false);
    // Each pair is stored as it is made, cleaned up from the state the slice
    // before left, through one buffer.
    BinaryData bytes;
    for (std::size_t i = state.mNext; i < end; ++i) {
        bytes.assign({pairs[i].mFirst, pairs[i].mSecond});
        TrackBuilder::AddChunk(outData, Data::kDataFormat_608, TickTime::TicksToTime(pairs[i].mFrame * state.mFrameTicks),
                               bytes, &state.mPass);
    }
    state.mNext = end;
    state.mGiven = true;
    return true;
}

bool Encode608Track(const std::vector<CaptionCue>& inCues, const Caption608EncodeOptions& inOptions, Data& outTrack,
                    CaptionEncodeReport& outReport) {
    Sliced608Encoding encoding(inCues, inOptions, static_cast<std::size_t>(-1));
    outReport = encoding.GetReport();
    if (!outReport.mError.empty()) return false;
    encoding.NextSlice(outTrack);
    return true;
}

}  // namespace krocaptioning
