// The SRT and WebVTT readers on any bytes, and the 608 encoder on what they
// read: no crash, cues that end after they start, and every caption's pairs
// stored one per frame.
#include <krocaptioning/Captioning>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    using namespace krocaptioning;
    const std::string text(reinterpret_cast<const char*>(inData), inSize);
    for (const bool webVTT : {false, true}) {
        CaptionCueFile file;
        if (webVTT) {
            ReadWebVTTText(text, file);
        } else {
            ReadSRTText(text, file);
        }
        for (const CaptionCue& cue : file.mCues) {
            if (!(cue.mStart < cue.mEnd)) std::abort();
        }
        // Times far out would only make the encoding long, not different.
        if (file.mCues.size() > 64 || (!file.mCues.empty() && file.mCues.back().mEnd.GetSeconds() > 3600)) continue;
        Caption608EncodeOptions options;
        options.mStyle = static_cast<Caption608EncodeOptions::Style>(inSize % 5);
        Data track;
        CaptionEncodeReport report;
        if (!Encode608Track(file.mCues, options, track, report)) std::abort();
        for (const ChunkView entry : track.GetChunks()) {
            if (entry.size() != 4) std::abort();
        }
    }
    return 0;
}
