// ExportSCCFile and ExportMCCFile: the writers' text, written atomically.
#include "export/AtomicFile.h"
#include "import/CaptionFileParser.h"

#include <krocaptioning/CaptionExport>

namespace krocaptioning {
namespace {

using TextWriter = bool (*)(const Data&, const CaptionExportOptions&, std::string&, CaptionExportReport&);

// Builds the whole text in memory first, so a writer that refuses leaves the disk untouched and
// its own report stands. A failed write instead sets mFileProblem and puts the path before the
// reason, which lets a caller tell the two kinds of failure apart.
bool ExportFile(TextWriter inWriter, const Data& inData, const std::u16string& inPath,
                const CaptionExportOptions& inOptions, CaptionExportReport& outReport) {
    std::string text;
    if (!inWriter(inData, inOptions, text, outReport)) return false;
    // The atomic writer and the error message both take narrow strings, so the path is converted
    // once for both.
    const std::string path = krocore::UTF16to8(inPath);
    std::string why;
    if (WriteFileAtomically(path, text, why)) return true;
    outReport.mError = path + ": " + why;
    outReport.mFileProblem = true;
    return false;
}

}  // namespace

bool ExportSCCFile(const Data& inData, const std::u16string& inPath, const CaptionExportOptions& inOptions,
                   CaptionExportReport& outReport) {
    return ExportFile(&WriteSCCText, inData, inPath, inOptions, outReport);
}

bool ExportMCCFile(const Data& inData, const std::u16string& inPath, const CaptionExportOptions& inOptions,
                   CaptionExportReport& outReport) {
    return ExportFile(&WriteMCCText, inData, inPath, inOptions, outReport);
}

bool LookUpTimeCodeRateName(const std::u16string& inName, kromediatypes::TimeDisplay& outDisplay) {
    return LookUpTimeCodeRate(inName, outDisplay);
}

std::u16string GetTimeCodeRateName(kromediatypes::TimeDisplay inDisplay) {
    std::u16string_view name;
    // The name comes back as a view and is copied into an owned string; a display without a rate
    // name gives an empty string.
    return TimeCodeRateValue(inDisplay, name) ? std::u16string(name) : std::u16string();
}

}  // namespace krocaptioning
