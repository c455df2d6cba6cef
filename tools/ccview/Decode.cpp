// Decoding a stream: forward over the track with the model handed on, and
// the model at one time.
#include "Ccview.h"

namespace ccview {

ForwardDecoder::ForwardDecoder(const Track& inTrack, const Stream& inStream) : mTrack(inTrack), mStream(inStream) {
    if (inStream.mIs708) {
        mModel = new krocaptioning::CaptioningModel();
    } else {
        mModel = krocaptioning::Create608Model();
    }
}

void ForwardDecoder::Run(TickTime inFirst, const krocaptioning::ForwardDecodeVisitor& inVisit) {
    const krocaptioning::Data& data = *mTrack.mData;
    // Track time to caller time, held at the ends of the time range.
    const TickTime first = SaturatingAdd(inFirst, kromediatypes::kTime_Zero - data.GetTimeOffset());
    krocaptioning::DecodeModelForward(data, first, kromediatypes::kTime_Max, mStream.mDecodeStream, mModel, inVisit);
}

CaptioningModelPtr ModelAt(const Track& inTrack, const Stream& inStream, TickTime inTime) {
    CaptioningModelPtr model;
    krocaptioning::GetModelFromData(*inTrack.mData, kromediatypes::kTime_Zero, inTime, inStream.mDecodeStream, model);
    return model;
}

bool StreamShowsText(Track& ioTrack, const Stream& inStream) {
    ForwardDecoder decoder(ioTrack, inStream);
    std::uint64_t revision = decoder.Model()->GetRevision();
    bool shows = false;
    CaptionText text;
    const auto visit = [&](const TickTime&, const krocaptioning::ChunkView&, bool inDecoded) {
        if (shows || !inDecoded) return;
        const std::uint64_t now = decoder.Model()->GetRevision();
        if (now == revision) return;
        revision = now;
        VisibleText(*decoder.Model(), inStream, false, text);
        shows = !text.mPlain.empty();
    };
    // A slice begins with chunks of the slice before, for the decoder.
    decoder.Run(kromediatypes::kTime_Min, visit);
    while (!shows && ioTrack.NextSlice()) decoder.Run(ioTrack.SliceStart(), visit);
    return shows;
}

}  // namespace ccview
