// Cues to the 608 pairs of one channel, frame by frame.
#pragma once

#include "encode/FrameWriter608.h"

#include <krocaptioning/CaptionEncode>

#include <cstdint>
#include <vector>

namespace krocaptioning {

// The pairs (with parity) of the cues in frame order, and the frame duration
// in ticks; false, with the report's mError, for options that name no style,
// 608 caption channel or frame rate.
bool Encode608Pairs(const std::vector<CaptionCue>& inCues, const Caption608EncodeOptions& inOptions,
                    std::vector<FramePair>& outPairs, std::int64_t& outFrameTicks, CaptionEncodeReport& outReport);

}  // namespace krocaptioning
