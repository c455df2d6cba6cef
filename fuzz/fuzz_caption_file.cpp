// Any bytes as an SCC and as an MCC file: import, convert, decode at a few
// times for CC1, CC3 and services 1 and 2, and step through the raw frame data.
// The file read in slices and read straight into a track must give the chunks
// of the whole conversion, byte for byte.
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

std::string WriteTemporary(const std::uint8_t* inData, std::size_t inSize, const char* inExtension) {
    std::string path = "/tmp/kro_fuzz_" + std::to_string(getpid()) + inExtension;
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(inData, 1, inSize, file);
        std::fclose(file);
    }
    return path;
}

bool SameChunk(const ChunkView& inA, const ChunkView& inB) {
    return inA.mTime == inB.mTime && std::equal(inA.begin(), inA.end(), inB.begin(), inB.end());
}

// Aborts unless the slices of inPath, inSliceEntries entries each, and the
// file read straight into a track hold inWhole's chunks.
void CompareWithSlices(const std::string& inPath, const Data& inWhole, std::size_t inSliceEntries) {
    const TrackChunks& whole = inWhole.GetChunks();
    SlicedImport slices;
    if (!slices.Open(krocore::UTF8to16(inPath), kromediatypes::kTime_Zero, inSliceEntries)) std::abort();
    auto expected = whole.begin();
    while (slices.HasNextSlice()) {
        Data slice;
        if (!slices.NextSlice(slice)) std::abort();
        const TrackChunks& own = slice.GetChunks();
        for (auto chunk = own.lower_bound(slices.GetFirstTime()); chunk != own.end(); ++chunk, ++expected) {
            if (expected == whole.end() || !SameChunk(*chunk, *expected)) std::abort();
        }
    }
    if (expected != whole.end()) std::abort();
    FileData headers;
    Data direct;
    if (!ImportCaptionFileToTrack(krocore::UTF8to16(inPath), kromediatypes::kTime_Zero, headers, direct)) std::abort();
    const TrackChunks& read = direct.GetChunks();
    if (read.size() != whole.size() || !std::equal(read.begin(), read.end(), whole.begin(), SameChunk)) std::abort();
}

void Exercise(const std::string& inPath, std::size_t inSliceEntries) {
    FileData fileData;
    if (!ImportCaptionFile(krocore::UTF8to16(inPath), fileData)) return;
    Data track;
    std::vector<ImportNote> notes = fileData.mNotes;
    ConvertFileDataToCaptionData(fileData, track, kromediatypes::kTime_Zero, notes);
    CompareWithSlices(inPath, track, inSliceEntries);
    const TrackChunks& chunks = track.GetChunks();
    if (chunks.empty()) return;
    const TickTime first = chunks.begin().Time();
    const TickTime last = (--chunks.end()).Time();
    const TickTime times[] = {first, TickTime::TicksToTime(first.GetTicks() / 2 + last.GetTicks() / 2), last,
                              last + TickTime::SecondsToTime(1.0)};
    const DecodeStream streams[] = {
        {DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_Service1},
        {DecodeStream::kDecode608Stream_CC3, DecodeStream::kDecode708Stream_Service2},
    };
    for (const DecodeStream& stream : streams) {
        for (const TickTime& time : times) {
            CaptioningModelPtr model;
            GetModelFromData(track, kromediatypes::kTime_Zero, time, stream, model);
            if (model) {
                GetModelFromData(track, time, time + TickTime::SecondsToTime(0.5), stream, model);
                std::vector<std::int32_t> order;
                model->GetWindowRenderOrder(order);
                model->CalculateHash({}, {});
            }
        }
    }
    BinaryData bytes;
    TickTime cursor = kromediatypes::kTime_Min;
    for (int i = 0; i < 64 && cursor != kromediatypes::kTime_Max; ++i) GetNext608Data(track, cursor, bytes);
    cursor = kromediatypes::kTime_Min;
    for (int i = 0; i < 64 && cursor != kromediatypes::kTime_Max; ++i) GetNext708Data(track, cursor, bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    for (const char* extension : {".scc", ".mcc"}) {
        const std::string path = WriteTemporary(inData, inSize, extension);
        // Slices of 1 to 8 entries, so that they end inside lines.
        Exercise(path, 1 + inSize % 8);
        std::remove(path.c_str());
    }
    return 0;
}
