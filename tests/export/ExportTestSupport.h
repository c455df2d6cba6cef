// Shared by the export tests: tracks built from payloads at frames of 29.97
// frames per second, and the bytes of one written line.
#pragma once

#include <krocaptioning/Captioning>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kro_export_test {

using namespace krocaptioning;
using kromediatypes::TickTime;

// One frame of 30000/1001 frames per second is exactly 900900 ticks.
constexpr std::int64_t kNtscFrameTicks = 900900;
inline TickTime NtscFrame(std::int64_t inFrame) { return TickTime::TicksToTime(inFrame * kNtscFrameTicks); }

inline BinaryData Bytes(std::initializer_list<std::uint8_t> inBytes) { return BinaryData(inBytes.begin(), inBytes.end()); }

// A track of one format from payloads at frame numbers (SetData runs its
// 608 pass or its 708 flavour analysis as on import).
inline DataPtr TrackAtFrames(Data::DataFormat inFormat, const std::vector<std::pair<std::int64_t, BinaryData>>& inFrames,
                             std::int64_t inFrameTicks = kNtscFrameTicks) {
    DataPtr data(new Data);
    DataChunkList chunks;
    for (const auto& [frame, payload] : inFrames) {
        chunks.push_back(DataChunkPtr(new DataChunk(TickTime::TicksToTime(frame * inFrameTicks), payload)));
    }
    data->SetData(inFormat, chunks);
    return data;
}

// The caption lines of a written file: lines that start with a digit.
inline std::vector<std::string> CaptionLines(const std::string& inText) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < inText.size()) {
        std::size_t end = inText.find('\n', start);
        if (end == std::string::npos) end = inText.size();
        const std::string line = inText.substr(start, end - start);
        if (!line.empty() && line[0] >= '0' && line[0] <= '9') lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace kro_export_test
