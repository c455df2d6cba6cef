// The 708 encoder on cues made from any bytes (times, placements, styles and
// any UTF-16 units, lone surrogates too), beside the 608 pairs of the same
// cues or alone, at every rate: no crash, one CDP a frame in time order, and
// the service decoded forward by our own decoder stays inside its buffers.
#include <krocaptioning/Captioning>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Reads the input a byte at a time; zeros once it runs out.
class ByteReader {
public:
    ByteReader(const std::uint8_t* inData, std::size_t inSize) : mData(inData), mSize(inSize) {}
    bool AtEnd() const { return mAt >= mSize; }
    std::uint8_t Byte() { return mAt < mSize ? mData[mAt++] : 0; }
    char16_t Unit() { return static_cast<char16_t>(Byte() << 8 | Byte()); }

private:
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mAt = 0;
};

constexpr kromediatypes::FrameRate kRates[] = {
    kromediatypes::kFrameRate_Film23976, kromediatypes::kFrameRate_Film24, kromediatypes::kFrameRate_PAL25,
    kromediatypes::kFrameRate_NTSC2997,  kromediatypes::kFrameRate_30,     kromediatypes::kFrameRate_PAL50,
    kromediatypes::kFrameRate_NTSC5994,  kromediatypes::kFrameRate_60,
};

// Units worth more than their share: text, G2 and G3 characters, spaces and surrogates.
constexpr char16_t kUnits[] = {u'a', u' ', u'\t', 0x00E9, 0x2122, 0x266A, 0x2588, 0xD83D, 0xDE00, 0x0000, 0xFFFD, 0x00A0};

krocaptioning::CaptionCue MakeCue(ByteReader& ioReader, std::int64_t& ioStartTicks) {
    using namespace krocaptioning;
    CaptionCue cue;
    // Mostly later than the cue before; sometimes earlier or at the same time.
    const std::int64_t step = static_cast<std::int64_t>(ioReader.Byte()) - 16;
    ioStartTicks += step * TickTime::kTicksPerSecond / 8;
    cue.mStart = TickTime::TicksToTime(ioStartTicks);
    cue.mEnd = TickTime::TicksToTime(ioStartTicks + static_cast<std::int64_t>(ioReader.Byte()) * TickTime::kTicksPerSecond / 16);
    const std::uint8_t placement = ioReader.Byte();
    cue.mPlacement.mVertical = static_cast<CaptionCuePlacement::Vertical>(placement % 3);
    cue.mPlacement.mLine = static_cast<std::int8_t>(ioReader.Byte());
    cue.mPlacement.mLinePercent = ioReader.Byte() - 20.0;
    cue.mPlacement.mLineEdge = static_cast<CaptionCuePlacement::Edge>(placement / 3 % 3);
    cue.mPlacement.mPositionPercent = ioReader.Byte() - 20.0;
    cue.mPlacement.mAlign = static_cast<CaptionCuePlacement::Edge>(placement / 9 % 3);
    const std::size_t lines = ioReader.Byte() % 20;
    for (std::size_t line = 0; line < lines && !ioReader.AtEnd(); ++line) {
        CaptionCueLine spans;
        const std::size_t count = ioReader.Byte() % 4;
        for (std::size_t span = 0; span < count; ++span) {
            const std::uint8_t style = ioReader.Byte();
            CaptionCueSpan text;
            text.mItalic = (style & 1) != 0;
            text.mUnderline = (style & 2) != 0;
            text.mColor = static_cast<CaptionCueColor>(style >> 2 & 7);
            const std::size_t units = ioReader.Byte() % 48;
            for (std::size_t unit = 0; unit < units; ++unit) {
                const std::uint8_t pick = ioReader.Byte();
                text.mText += pick < 16 * (sizeof kUnits / sizeof kUnits[0]) ? kUnits[pick / 16] : ioReader.Unit();
            }
            spans.push_back(text);
        }
        cue.mLines.push_back(spans);
    }
    return cue;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    using namespace krocaptioning;
    ByteReader reader(inData, inSize);
    const std::uint8_t setup = reader.Byte();
    Caption708EncodeOptions options;
    options.mFrameRate = kRates[setup % 8];
    options.mService = 1 + reader.Byte() % 64;  // 64 is refused
    std::vector<CaptionCue> cues;
    std::int64_t start = 0;
    while (!reader.AtEnd() && cues.size() < 24) cues.push_back(MakeCue(reader, start));

    // The 608 pairs of the same cues beside the service, or none.
    Data pairs;
    if ((setup & 8) != 0) {
        Caption608EncodeOptions options608;
        options608.mFrameRate = options.mFrameRate;
        options608.mStyle = static_cast<Caption608EncodeOptions::Style>(setup / 16 % 5);
        CaptionEncodeReport report608;
        Encode608Track(cues, options608, pairs, report608);
    }
    Data track;
    CaptionEncodeReport report;
    if (!Encode708Track(cues, pairs, options, track, report)) {
        if (options.mService >= 1 && options.mService <= 63) std::abort();
        return 0;
    }
    if (track.GetChunkCount() > 0 && track.GetFormat() != Data::kDataFormat_708) std::abort();
    // One CDP a frame: the chunks at least a frame apart, in time order.
    const std::int64_t frameTicks = TickTime::FrameDuration(options.mFrameRate).GetTicks();
    std::int64_t last = INT64_MIN;
    for (const ChunkView entry : track.GetChunks()) {
        if (last != INT64_MIN && entry.mTime.GetTicks() - last < frameTicks - 1) std::abort();
        last = entry.mTime.GetTicks();
    }
    if (options.mService > 6 || track.GetChunkCount() == 0) return 0;
    // The service and the 608 stream decoded from start to end.
    const auto service = static_cast<DecodeStream::Decode708Stream>(DecodeStream::kDecode708Stream_Service1 + options.mService - 1);
    for (const DecodeStream& stream : {DecodeStream(DecodeStream::kDecode608Stream_None, service),
                                       DecodeStream(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_None)}) {
        CaptioningModelPtr model;
        DecodeModelForward(track, track.GetChunks().begin().Time(), (--track.GetChunks().end()).Time(), stream, model,
                           [](const TickTime&, const ChunkView&, bool) {});
    }
    return 0;
}
