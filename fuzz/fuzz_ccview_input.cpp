// ccview's own reading of its input: the first line is a TIME argument, the
// rest a file's content as ccview reads it (a track text, or an SCC or MCC
// file by its header). Parsing the time, guessing the rate and writing the
// chunk times must never crash, overflow or throw anything but Failure.
#include "Ccview.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    using namespace ccview;
    const std::string bytes(reinterpret_cast<const char*>(inData), inSize);
    const auto newline = bytes.find('\n');
    const std::string time = bytes.substr(0, newline);
    // Caption files go through a temporary copy; keep those small.
    const std::string content = newline == std::string::npos ? std::string() : bytes.substr(newline + 1);
    try {
        const Track track = TrackFromContent("-", "", content);
        const auto& chunks = track.mData->GetChunks();
        for (const TickTime at : {chunks.empty() ? TickTime() : chunks.begin().Time(),
                                  chunks.empty() ? TickTime() : (--chunks.end()).Time(), kromediatypes::kTime_Min,
                                  kromediatypes::kTime_Max}) {
            FormatTimecode(at, track);
            FormatClock(at, ',');
            FrameNumber(at, track);
            SaturatingAdd(at, OneFrame(track));
        }
        try {
            const TickTime parsed = ParseTime(time, track, "--at");
            FormatTimecode(parsed, track);
            FrameNumber(parsed, track);
        } catch (const Failure& failure) {
            if (failure.Status() != kExitUsage) std::abort();
        }
    } catch (const Failure& failure) {
        if (failure.Status() != kExitFile) std::abort();
    }
    return 0;
}
