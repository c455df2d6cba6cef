// Any bytes as a track of 708 chunks (CDPs of fuzzed triplets at frames of
// one rate) or of 608 pairs, written as an MCC file at any rate: the file
// must read back with its chunks. At the track's own rate every chunk comes
// back at its time with its bytes; at another rate the valid cc_data
// triplets come back in order, one line per frame.
#include "export/ExportFrames.h"
#include "payload/CcDataTriplets.h"
#include "payload/CdpBuilder.h"
#include "payload/PayloadReaders.h"

#include <krocaptioning/Captioning>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

using namespace krocaptioning;
using kromediatypes::TickTime;

constexpr kromediatypes::TimeDisplay kDisplays[] = {
    kromediatypes::kTimeDisplay_24Timecode, kromediatypes::kTimeDisplay_25Timecode,
    kromediatypes::kTimeDisplay_30DropTimecode, kromediatypes::kTimeDisplay_30Timecode,
    kromediatypes::kTimeDisplay_50Timecode, kromediatypes::kTimeDisplay_60DropTimecode,
    kromediatypes::kTimeDisplay_60Timecode,
};

// The valid triplets of a track's chunks in order; a 608 chunk gives its
// field 1 and field 2 pairs.
BinaryData Triplets(const Data& inTrack) {
    BinaryData all;
    BinaryData joined;
    for (const ChunkView entry : inTrack.GetChunks()) {
        const BinaryData payload = entry.CopyBytes();
        if (inTrack.GetFormat() == Data::kDataFormat_608) {
            for (std::size_t at = 0; at < 4; at += 2) {
                all.insert(all.end(), {static_cast<std::uint8_t>(at == 0 ? 0xFC : 0xFD),
                                       payload.size() > at ? payload[at] : std::uint8_t{0x80},
                                       payload.size() > at + 1 ? payload[at + 1] : std::uint8_t{0x80}});
            }
            continue;
        }
        const std::uint8_t* begin = nullptr;
        const std::uint8_t* end = nullptr;
        if (!LocatePayloadCcData(payload, joined, begin, end)) continue;
        ccdata::ForEachTriplet(begin, end, ccdata::kTypes608 | ccdata::kTypes708,
                               [&](std::uint8_t inType, std::uint8_t inFirst, std::uint8_t inSecond) {
                                   all.insert(all.end(), {static_cast<std::uint8_t>(0xFC | inType), inFirst, inSecond});
                                   return true;
                               });
    }
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    if (inSize < 2) return 0;
    const kromediatypes::TimeDisplay source = kDisplays[inData[0] % 7];
    const kromediatypes::TimeDisplay target = kDisplays[(inData[0] / 7) % 7];
    const bool is608 = (inData[1] & 1) != 0;
    const kromediatypes::FrameRate rate = kromediatypes::GetFrameRateForTimeDisplay(source, kromediatypes::kFrameRate_Zero);

    // Records: a frame step (0-3), a triplet count (0-20), then the triplets
    // (marker bits forced, cc_valid and cc_type fuzzed); for 608 four bytes.
    DataChunkList chunks;
    std::int64_t frame = 0;
    std::size_t at = 2;
    while (at + 2 <= inSize && chunks.size() < 512) {
        frame += 1 + inData[at] % 3;
        BinaryData payload;
        if (is608) {
            payload.assign(inData + at, inData + std::min(inSize, at + 4));
            at += 4;
        } else {
            const std::size_t count = inData[at + 1] % 21;
            at += 2;
            BinaryData triplets;
            for (std::size_t i = 0; i < count && at + 3 <= inSize; ++i, at += 3) {
                triplets.insert(triplets.end(), {static_cast<std::uint8_t>(0xF8 | (inData[at] & 0x07)), inData[at + 1],
                                                 inData[at + 2]});
            }
            BuildCdpPayload(triplets, kHostPacketLayout, payload);
        }
        chunks.push_back(new DataChunk(TickTime::TicksToTime(frame * TickTime::FrameDuration(rate).GetTicks()), payload));
    }
    Data track;
    track.SetData(is608 ? Data::kDataFormat_608 : Data::kDataFormat_708, chunks);

    CaptionExportOptions options;
    options.mTimeDisplay = target;
    options.mUUID = u"01234567-89AB-4CDE-8F01-23456789ABCD";
    options.mCreationDate = u"Monday, January 1, 2024";
    options.mCreationTime = u"12:00:00";
    const std::string path = "/tmp/kro_fuzz_export_" + std::to_string(getpid()) + ".mcc";
    CaptionExportReport report;
    if (!ExportMCCFile(track, krocore::UTF8to16(path), options, report)) {
        // Only more data than the target's CDPs carry is refused.
        if (report.mError.find("cc_data triplets a frame") == std::string::npos) std::abort();
        return 0;
    }
    FileData file;
    if (!ImportCaptionFile(krocore::UTF8to16(path), file)) std::abort();
    std::remove(path.c_str());
    Data back;
    std::vector<ImportNote> notes = file.mNotes;
    ConvertFileDataToCaptionData(file, back, kromediatypes::kTime_Zero, notes);
    for (const ImportNote& note : notes) {
        // Every line's timecode is its own; no line is too long or unknown.
        if (note.mKind == ImportNote::kKind_TimesAlreadyHeld || note.mKind == ImportNote::kKind_MCCLinesTooLong ||
            note.mKind == ImportNote::kKind_LinesIgnored) {
            std::abort();
        }
    }
    if (Triplets(back) != Triplets(track)) std::abort();
    if (!is608 && kromediatypes::GetFrameRateForTimeDisplay(target, kromediatypes::kFrameRate_Zero) == rate) {
        const TrackChunks& original = track.GetChunks();
        const TrackChunks& read = back.GetChunks();
        if (original.size() != read.size()) std::abort();
        for (auto a = original.begin(), b = read.begin(); a != original.end(); ++a, ++b) {
            if (a->mTime != b->mTime || !std::equal(a->begin(), a->end(), b->begin(), b->end())) std::abort();
        }
    }
    return 0;
}
