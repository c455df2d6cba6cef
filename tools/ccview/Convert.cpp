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

    // What the import left out is reported with what the format leaves out.
    options.mImportNotes = track.mNotes;
    // Refuses the input file; the library writes through a temporary file
    // renamed into place, and writes nothing for a track it refuses.
    RefuseInputAsOutput(inOptions.mOutput, inOptions.mFile);
    krocaptioning::CaptionExportReport report;
    const std::u16string out = krocore::UTF8to16(inOptions.mOutput);
    const bool written = target == Target::kSCC ? krocaptioning::ExportSCCFile(*track.mData, out, options, report)
                                                : krocaptioning::ExportMCCFile(*track.mData, out, options, report);
    if (!written) {
        // A file problem names its path first, as every message of ours does.
        const std::string prefix = inOptions.mOutput + ": ";
        const bool named = report.mError.rfind(prefix, 0) == 0;
        throw Failure(report.mOptionsProblem ? kExitUsage : kExitFile, inOptions.mOutput,
                      named ? report.mError.substr(prefix.size()) : report.mError);
    }
    for (const std::string& note : report.mNotes) std::cerr << "ccview: " << inOptions.mOutput << ": " << note << "\n";
    return kExitOk;
}

}  // namespace ccview
