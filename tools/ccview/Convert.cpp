// ccview convert: a caption file written as SCC or MCC by the library's writers.
#include "Ccview.h"
#include "OutputFile.h"

#include <filesystem>
#include <iostream>

namespace ccview {

using namespace kromediatypes;
namespace fs = std::filesystem;

namespace {

enum class Target { kSCC, kMCC };

Target TargetOf(const std::string& inPath) {
    std::string extension = fs::path(inPath).extension().string();
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (extension == ".scc") return Target::kSCC;
    if (extension == ".mcc") return Target::kMCC;
    throw Failure(kExitUsage, inPath, "the output must end in .scc or .mcc");
}

// The input's timecode; for SCC, which is always 29.97, the input's drop-frame
// choice at that rate.
TimeDisplay DefaultDisplay(const Track& inTrack, Target inTarget) {
    if (inTarget == Target::kMCC) return inTrack.mDisplay;
    if (inTrack.mDisplay == kTimeDisplay_30Timecode || inTrack.mDisplay == kTimeDisplay_60Timecode) {
        return kTimeDisplay_30Timecode;
    }
    return kTimeDisplay_30DropTimecode;
}

}  // namespace

int RunConvert(const ConvertOptions& inOptions) {
    const Target target = TargetOf(inOptions.mOutput);
    krocaptioning::CaptionExportOptions options;
    if (!inOptions.mStream.empty()) {
        const Stream stream = ParseStream(inOptions.mStream);
        if (target == Target::kMCC) {
            throw Failure(kExitUsage, "--stream " + inOptions.mStream, "an MCC file carries every stream");
        }
        if (stream.mIs708) {
            throw Failure(kExitUsage, "--stream " + inOptions.mStream, "an SCC file carries 608 streams only");
        }
        options.mSCCField = stream.mField;
    }
    const Track track = LoadTrack(inOptions.mFile, inOptions.mKind);
    // The command line accepts only rates the library knows.
    if (inOptions.mRate.empty() ||
        !krocaptioning::LookUpTimeCodeRateName(krocore::UTF8to16(inOptions.mRate), options.mTimeDisplay)) {
        options.mTimeDisplay = DefaultDisplay(track, target);
    }

    std::string text;
    krocaptioning::CaptionExportReport report;
    const bool made = target == Target::kSCC ? krocaptioning::WriteSCCText(*track.mData, options, text, report)
                                             : krocaptioning::WriteMCCText(*track.mData, options, text, report);
    if (!made) throw Failure(kExitUsage, inOptions.mOutput, report.mError);
    // Refuses the input file and writes through a temporary file renamed into place.
    OutputFile out(inOptions.mOutput, inOptions.mFile);
    out.Stream() << text;
    out.Commit();
    for (const std::string& note : report.mNotes) std::cerr << "ccview: " << inOptions.mOutput << ": " << note << "\n";
    return kExitOk;
}

}  // namespace ccview
