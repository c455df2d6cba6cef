#include "encode/CdpFrames.h"

#include <utility>

namespace krocaptioning {

bool CdpFrames::SetRate(const kromediatypes::FrameRate& inRate) { return CdpLayoutForRate(inRate, mLayout); }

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
    DataChunkPtr chunk(new DataChunk());
    chunk->mTime = inTime;
    BuildCdpPayload(mTriplets, mLayout, chunk->mData);
    mChunks.push_back(std::move(chunk));
}

void CdpFrames::MoveInto(Data& outTrack) {
    outTrack.SetData(Data::kDataFormat_708, mChunks);
    mChunks.clear();
    mChunks.shrink_to_fit();
}

}  // namespace krocaptioning
