// Decoding a stream: forward chunk by chunk with the model handed back, and
// the model at one time.
#include "Ccview.h"

namespace ccview {

using krocaptioning::BinaryData;
using krocaptioning::Data;

namespace {

// Padding changes nothing; two zero bytes as sent do count: a run of them is
// a lost signal, which the decoder acts on.
bool HasNonNullPair(const BinaryData& inPairs) {
    for (std::size_t i = 0; i + 1 < inPairs.size(); i += 2) {
        if (krocaptioning::Get608PairKind(inPairs[i], inPairs[i + 1]) != krocaptioning::k608PairKind_Padding) return true;
        if (inPairs[i] == 0 && inPairs[i + 1] == 0) return true;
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
    if (mStream.mIs708 || mThrough608) {
        thread_local BinaryData bytes;
        const bool found = krocaptioning::GetStreamDataAt(*mTrack.mData, mStream.mDecodeStream, inTime, bytes);
        useful = mStream.mIs708 ? found : HasNonNullPair(bytes);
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
