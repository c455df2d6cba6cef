// Imports one caption file straight into a track, then exits. Run under `time -v` to
// read the peak resident size of an import.
#include <krocaptioning/Captioning>

#include <cstdio>

int main(int argc, char** argv) {
    using namespace krocaptioning;
    if (argc != 2) {
        std::fprintf(stderr, "usage: kro_import_peak FILE\n");
        return 64;
    }
    FileDataPtr headers(new FileData);
    DataPtr track(new Data);
    if (!ImportCaptionFileToTrack(krocore::UTF8to16(argv[1]), kromediatypes::kTime_Zero, *headers, *track)) {
        std::fprintf(stderr, "kro_import_peak: %s: cannot open\n", argv[1]);
        return 2;
    }
    std::printf("%zu chunks\n", track->GetChunkCount());
    return 0;
}
