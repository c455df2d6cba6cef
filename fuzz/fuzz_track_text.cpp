// Any bytes as a UTF-16 track text: read it, write it out, and check that the
// text written reads back into the same text.
#include <krocaptioning/Captioning>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    using namespace krocaptioning;
    std::u16string text;
    text.reserve(inSize / 2);
    for (std::size_t i = 0; i + 1 < inSize; i += 2) text.push_back(static_cast<char16_t>(inData[i] | (inData[i + 1] << 8)));

    Data track;
    track.SerializeInFromString(text);
    std::u16string written;
    track.SerializeOutToString(written);

    Data again;
    again.SerializeInFromString(written);
    std::u16string rewritten;
    again.SerializeOutToString(rewritten);
    if (rewritten != written) std::abort();

    CaptioningModelPtr model;
    GetModelFromData(track, kromediatypes::kTime_Zero, kromediatypes::TickTime::SecondsToTime(5.0), DecodeStream(), model);
    return 0;
}
