#include "encode/CdpFrames.h"

#include "track/TrackBuilder.h"

namespace krocaptioning {

bool CdpFrames::SetRate(const kromediatypes::FrameRate& inRate) {
    TrackBuilder::Reset(mTrack, Data::kDataFormat_708, Data::kDataFormat708Flavor_None, false);
    return CdpLayoutForRate(inRate, mLayout);
}

void CdpFrames::AddFrame(const TickTime& inTime, const BinaryData* inPairs, const BinaryData& in708Triplets) {
    mTriplets.clear();
    if (inPairs) {
        for (std::size_t field = 0; field < 2; ++field) {
            const std::size_t at = 2 * field;
            mTriplets.push_back(field == 0 ? kTripletField1 : kTripletField2);
            mTriplets.push_back(inPairs->size() > at ? (*inPairs)[at] : 0x80);
            mTriplets.push_back(inPairs->size() > at + 1 ? (*inPairs)[at + 1] : 0x80);
        }
    }
    mTriplets.insert(mTriplets.end(), in708Triplets.begin(), in708Triplets.end());
    BuildCdpPayload(mTriplets, mLayout, mPayload);
    TrackBuilder::AddChunk(mTrack, Data::kDataFormat_708, inTime, mPayload);
}

void CdpFrames::MoveInto(Data& outTrack) { TrackBuilder::MoveChunks(mTrack, outTrack); }

}  // namespace krocaptioning
