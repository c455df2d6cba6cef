// Times, chunks and tracks for test input: frames at exactly 30 or at 29.97
// frames per second, and a track of one format from payloads at frames.
#pragma once

#include <krocaptioning/Captioning>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace kro_test {

using namespace krocaptioning;
using kromediatypes::TickTime;

// 30 frames per second exactly, so that whole seconds fall on frames.
constexpr std::int64_t kFrameTicks = TickTime::kTicksPerSecond / 30;
// One frame of 30000/1001 frames per second is exactly 900900 ticks.
constexpr std::int64_t kNtscFrameTicks = 900900;

inline TickTime Frame(std::int64_t inFrame) { return TickTime::TicksToTime(inFrame * kFrameTicks); }
inline TickTime NtscFrame(std::int64_t inFrame) { return TickTime::TicksToTime(inFrame * kNtscFrameTicks); }
inline TickTime Seconds(std::int64_t inSeconds) { return TickTime::TicksToTime(inSeconds * TickTime::kTicksPerSecond); }
inline TickTime Ticks(std::int64_t inTicks) { return TickTime::TicksToTime(inTicks); }

inline DataChunkPtr MakeChunk(const TickTime& inTime, const BinaryData& inData) {
    return DataChunkPtr(new DataChunk(inTime, inData));
}

// A track's chunks as track time -> bytes, those at or after inFrom: for
// comparing tracks and slices.
using ChunkBytes = std::map<TickTime, BinaryData>;
inline ChunkBytes ChunkBytesOf(const Data& inData, const TickTime& inFrom = kromediatypes::kTime_Min) {
    ChunkBytes chunks;
    const TrackChunks& held = inData.GetChunks();
    for (auto chunk = held.lower_bound(inFrom); chunk != held.end(); ++chunk) {
        chunks.emplace_hint(chunks.end(), chunk.Time(), (*chunk).CopyBytes());
    }
    return chunks;
}

// A track of one format from payloads at frame numbers of inFrameTicks each
// (SetData runs its 608 pass or its 708 flavour analysis as on import).
inline DataPtr MakeTrack(Data::DataFormat inFormat, const std::vector<std::pair<std::int64_t, BinaryData>>& inFrames,
                         std::int64_t inFrameTicks = kFrameTicks) {
    DataPtr data(new Data);
    DataChunkList chunks;
    for (const auto& [frame, payload] : inFrames) chunks.push_back(MakeChunk(Ticks(frame * inFrameTicks), payload));
    data->SetData(inFormat, chunks);
    return data;
}

}  // namespace kro_test
