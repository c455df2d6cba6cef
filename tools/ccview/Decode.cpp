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
    // 608 pairs of a 708 track: the library decodes the stream's field from
    // the pairs when the 708 stream is "none", which every CC and T stream is.
    mThrough608 = !inStream.mIs708 && inTrack.mData->GetFormat() == Data::kDataFormat_708;
    if (inStream.mIs708) {
        mModel = new krocaptioning::CaptioningModel();
    } else {
        mModel = krocaptioning::Create608Model();
    }
}

bool ForwardDecoder::DecodeChunk(TickTime inTime, const BinaryData& inPayload) {
    // Chunks without caption bytes for the decoder leave the model as it is.
    bool useful = false;
    if (mStream.mIs708) {
        useful = HasCaptionChannelData(inPayload);
    } else if (mThrough608) {
        thread_local BinaryData pairs;
        pairs.clear();
        Field608Pairs(mTrack, inPayload, mStream.mField, pairs);
        useful = HasNonNullPair(pairs);
    } else {
        useful = HasNonNullPair(inPayload);
    }
    if (!useful) return false;
    krocaptioning::GetModelFromData(*mTrack.mData, inTime, inTime, mStream.mDecodeStream, mModel);
    return true;
}

CaptioningModelPtr ModelAt(const Track& inTrack, const Stream& inStream, TickTime inTime) {
    CaptioningModelPtr model;
    krocaptioning::GetModelFromData(*inTrack.mData, kromediatypes::kTime_Zero, inTime, inStream.mDecodeStream, model);
    return model;
}

}  // namespace ccview
