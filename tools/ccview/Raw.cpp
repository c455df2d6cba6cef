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

// Entries per slice of the track: a small part of a long file.
constexpr std::size_t kRawSliceEntries = 32768;

int RunRaw(const RawOptions& inOptions) {
    Reading reading;
    reading.mSliceEntries = kRawSliceEntries;
    Track track = LoadTrack(inOptions.mFile, inOptions.mKind, reading);
    TickTime time = kTime_Min;
    if (!inOptions.mFrom.empty()) {
        // The chunk lying exactly at --from is the first one written.
        time = ParseTime(inOptions.mFrom, track, "--from") - TickTime::TicksToTime(1);
    }
    if (track.mData->GetChunkCount() == 0) {
        SayNoCaptions(track);
        return kExitOk;
    }
    const bool want708 = inOptions.m708 || (!inOptions.m608 && track.mData->GetFormat() != Data::kDataFormat_608);
    const auto next = want708 ? &krocaptioning::GetNext708Data : &krocaptioning::GetNext608Data;
    BinaryData bytes;
    std::int64_t written = 0;
    const auto more = [&]() { return (inOptions.mCount < 0 || written < inOptions.mCount) && std::cout; };
    // One slice after the other; the chunks a slice begins with for the
    // decoder (before its own) were written with the slice before.
    do {
        const Data& data = *track.mData;
        TickTime cursor = time;
        const TickTime ownStart = track.SliceStart() - data.GetTimeOffset();
        if (cursor < ownStart && kTime_Min < ownStart) cursor = ownStart - TickTime::TicksToTime(1);
        for (; more(); ++written) {
            const bool found = next(data, cursor, bytes);
            if (!found && cursor == kTime_Max) break;
            std::cout << FormatTimecode(cursor, track) << "  " << (found ? Hex(bytes) : std::string("-")) << "\n";
            time = cursor;
        }
    } while (more() && track.NextSlice());
    return kExitOk;
}

}  // namespace ccview
