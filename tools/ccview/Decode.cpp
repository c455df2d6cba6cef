// Decoding a stream: forward chunk by chunk with the model handed back, and
// the model at one time.
#include "Ccview.h"

namespace ccview {

using krocaptioning::BinaryData;
using krocaptioning::Data;

namespace {

// Padding (0x80 0x80, or without parity bits) changes nothing; two zero bytes
// do count: a run of them is a lost signal, which the decoder acts on.
bool HasNonNullPair(const BinaryData& inPairs) {
    for (std::size_t i = 0; i + 1 < inPairs.size(); i += 2) {
        if ((inPairs[i] & 0x7F) != 0 || (inPairs[i + 1] & 0x7F) != 0) return true;
        if (inPairs[i] == 0 && inPairs[i + 1] == 0) return true;
    }
    return false;
}

bool HasCaptionChannelData(const BinaryData& inPayload) {
    thread_local std::vector<Triplet> triplets;
    ReadTriplets(inPayload.GetData(), inPayload.size(), triplets);
    for (const Triplet& triplet : triplets) {
        if (triplet.mType >= 2) return true;
    }
    return false;
}

}  // namespace

ForwardDecoder::ForwardDecoder(const Track& inTrack, const Stream& inStream)
    : mTrack(inTrack), mStream(inStream) {
    // The library's decode of 608 pairs in a 708 track takes the pairs of both
    // fields alike; decoding the one field of the stream here keeps CC3 and
    // CC4 apart from CC1 and CC2.
    mThrough608 = !inStream.mIs708 && inTrack.mData->GetFormat() == Data::kDataFormat_708;
    if (inStream.mIs708) {
        mModel = new krocaptioning::CaptioningModel();
    } else {
        mModel = krocaptioning::Create608Model();
    }
    mList.push_back(new krocaptioning::DataChunk());
}

bool ForwardDecoder::DecodeChunk(TickTime inTime, const BinaryData& inPayload) {
    if (mThrough608) {
        BinaryData& pairs = mList.front()->mData;
        pairs.clear();
        Field608Pairs(mTrack, inPayload, mStream.mField, pairs);
        if (!HasNonNullPair(pairs)) return false;
        mList.front()->mTime = inTime;
        krocaptioning::Decode608Data(mList, mStream.mDecodeStream, mModel);
        return true;
    }
    // Chunks without caption bytes for the decoder leave the model as it is.
    const bool useful = mStream.mIs708 ? HasCaptionChannelData(inPayload) : HasNonNullPair(inPayload);
    if (!useful) return false;
    krocaptioning::GetModelFromData(*mTrack.mData, inTime, inTime, mStream.mDecodeStream, mModel);
    return true;
}

CaptioningModelPtr ModelAt(const Track& inTrack, const Stream& inStream, TickTime inTime) {
    const Data& data = *inTrack.mData;
    if (inStream.mIs708 || data.GetFormat() != Data::kDataFormat_708) {
        CaptioningModelPtr model;
        krocaptioning::GetModelFromData(data, kromediatypes::kTime_Zero, inTime, inStream.mDecodeStream, model);
        return model;
    }
    ForwardDecoder decoder(inTrack, inStream);
    for (const auto& entry : data.GetChunkMap()) {
        const TickTime time = entry.first - data.GetTimeOffset();
        if (inTime < time) break;
        decoder.DecodeChunk(time, entry.second->mData);
    }
    return decoder.Model();
}

}  // namespace ccview
