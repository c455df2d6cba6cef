// Any bytes as an SCC and as an MCC file: import, convert, decode at a few
// times for CC1, CC3 and services 1 and 2, and step through the raw frame data.
#include <krocaptioning/Captioning>

#include <cstdint>
#include <cstdio>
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

void Exercise(const std::string& inPath) {
    FileData fileData;
    if (!ImportCaptionFile(krocore::UTF8to16(inPath), fileData)) return;
    Data track;
    std::vector<ImportNote> notes = fileData.mNotes;
    ConvertFileDataToCaptionData(fileData, track, kromediatypes::kTime_Zero, notes);
    const Data::ChunkMap& chunks = track.GetChunkMap();
    if (chunks.empty()) return;
    const TickTime first = chunks.begin()->first;
    const TickTime last = chunks.rbegin()->first;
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
        Exercise(path);
        std::remove(path.c_str());
    }
    return 0;
}
