// ccview raw: the bytes of each frame as the library hands them out for output.
#include "Ccview.h"

#include <cstdio>
#include <iostream>

namespace ccview {

using krocaptioning::BinaryData;
using krocaptioning::Data;
using namespace kromediatypes;

namespace {

std::string Hex(const BinaryData& inBytes) {
    std::string text;
    char digits[4];
    for (const std::uint8_t byte : inBytes) {
        std::snprintf(digits, sizeof digits, "%s%02x", text.empty() ? "" : " ", byte);
        text += digits;
    }
    return text;
}

}  // namespace

int RunRaw(const RawOptions& inOptions) {
    const Track track = LoadTrack(inOptions.mFile, inOptions.mKind);
    const Data& data = *track.mData;
    TickTime time = kTime_Min;
    if (!inOptions.mFrom.empty()) {
        // The chunk lying exactly at --from is the first one written.
        time = ParseTime(inOptions.mFrom, track, "--from") - TickTime::TicksToTime(1);
    }
    if (data.GetChunkCount() == 0) {
        SayNoCaptions(track);
        return kExitOk;
    }
    const bool want708 = inOptions.m708 || (!inOptions.m608 && data.GetFormat() != Data::kDataFormat_608);
    const auto next = want708 ? &krocaptioning::GetNext708Data : &krocaptioning::GetNext608Data;
    BinaryData bytes;
    for (std::int64_t written = 0; (inOptions.mCount < 0 || written < inOptions.mCount) && std::cout; ++written) {
        const bool found = next(data, time, bytes);
        if (!found && time == kTime_Max) break;
        std::cout << FormatTimecode(time, track) << "  " << (found ? Hex(bytes) : std::string("-")) << "\n";
    }
    return kExitOk;
}

}  // namespace ccview
