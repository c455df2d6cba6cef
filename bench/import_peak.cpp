// Imports and converts one caption file, then exits. Run under `time -v` to
// read the peak resident size of an import.
#include <krocaptioning/Captioning>

#include <cstdio>

int main(int argc, char** argv) {
    using namespace krocaptioning;
    if (argc != 2) {
        std::fprintf(stderr, "usage: kro_import_peak FILE\n");
        return 64;
    }
    FileDataPtr fileData(new FileData);
    if (!ImportCaptionFile(krocore::UTF8to16(argv[1]), *fileData)) {
        std::fprintf(stderr, "kro_import_peak: %s: cannot open\n", argv[1]);
        return 2;
    }
    DataPtr track(new Data);
    ConvertFileDataToCaptionData(*fileData, *track, kromediatypes::kTime_Zero);
    fileData.reset();
    std::printf("%zu chunks\n", track->GetChunkCount());
    return 0;
}
