// ExportSCCFile and ExportMCCFile: the writers' text, handed to an atomic
// file writer a piece at a time.
#include "export/ExportFrames.h"
#include "import/CaptionFileParser.h"

#include <krocaptioning/CaptionExport>

namespace krocaptioning {
namespace {

using Writer = bool (*)(const Data&, const CaptionExportOptions&, ExportOutput&, CaptionExportReport&);

// Runs inWriter into the output, pushes out what is left and commits. On a return of false a
// regular target keeps its old content, as the destructor of file drops the temporary one.
bool ExportFile(Writer inWriter, const Data& inData, const std::u16string& inPath,
                const CaptionExportOptions& inOptions, CaptionExportReport& outReport) {
    AtomicFileWriter file;
    std::string buffer;
    // The output refers to both buffer and file, so they are declared first and outlive it.
    ExportOutput output(buffer, file, inPath);
    // The last Flush takes text below the piece size too, and opens the file if no piece did, so
    // that Commit finds it open.
    if (!inWriter(inData, inOptions, output, outReport) || !output.Flush(outReport, true)) return false;
    std::string why;
    if (file.Commit(why)) return true;
    outReport.mError = krocore::UTF16to8(inPath) + ": " + why;
    outReport.mFileProblem = true;
    return false;
}

}  // namespace

bool ExportSCCFile(const Data& inData, const std::u16string& inPath, const CaptionExportOptions& inOptions,
                   CaptionExportReport& outReport) {
    return ExportFile(&WriteSCC, inData, inPath, inOptions, outReport);
}

bool ExportMCCFile(const Data& inData, const std::u16string& inPath, const CaptionExportOptions& inOptions,
                   CaptionExportReport& outReport) {
    return ExportFile(&WriteMCC, inData, inPath, inOptions, outReport);
}

bool LookUpTimeCodeRateName(const std::u16string& inName, kromediatypes::TimeDisplay& outDisplay) {
    return LookUpTimeCodeRate(inName, outDisplay);
}

std::u16string GetTimeCodeRateName(kromediatypes::TimeDisplay inDisplay) {
    std::u16string_view name;
    // An empty string means that the display has no time code rate name.
    return TimeCodeRateValue(inDisplay, name) ? std::u16string(name) : std::u16string();
}

}  // namespace krocaptioning
