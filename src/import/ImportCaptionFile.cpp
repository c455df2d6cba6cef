#include <krocaptioning/CaptionImport>

#include "import/CaptionFileParser.h"
#include "import/CaptionFileReader.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace krocaptioning {

namespace {

// ".scc" in any letter case makes an SCC file; every other name an MCC file.
bool HasSCCExtension(const std::u16string& inPath) {
    constexpr std::u16string_view kSCCExtension = u".scc";
    const std::u16string extension = krocore::filesupport::File(inPath).GetExtension(true);
    if (extension.size() != kSCCExtension.size()) return false;
    for (std::size_t i = 0; i < extension.size(); ++i) {
        char16_t character = extension[i];
        if (character >= u'A' && character <= u'Z') character = static_cast<char16_t>(character - u'A' + u'a');
        if (character != kSCCExtension[i]) return false;
    }
    return true;
}

// Room for the entries a file of this size is likely to give, so that the
// vector seldom grows: an SCC word takes about five bytes ("9420 "), an MCC
// line rarely fewer than sixteen. Pages of the reservation that stay unused are
// never touched.
std::size_t EstimateEntryCount(std::uint64_t inFileSize, bool inSCC) {
    return static_cast<std::size_t>(inFileSize / (inSCC ? 5 : 16));
}

}  // namespace

bool ImportCaptionFile(const std::u16string& inPath, FileData& outData) {
    CaptionFileReader reader;
    if (!reader.Open(krocore::UTF16to8(inPath))) return false;

    CaptionFileParser parser;
    if (HasSCCExtension(inPath)) parser.SetSCCMode();
    parser.mEntries.reserve(EstimateEntryCount(reader.GetFileSize(), parser.mIsSCC));

    // Every line of the file is read, however many there are. Lines are
    // parsed as bytes, mostly in place in the reader's block; one scratch
    // buffer serves the others.
    std::string scratch;
    std::string_view line;
    for (bool reading = true; reading;) {
        switch (ReadCaptionFileLine(reader, scratch, line)) {
            case kLineReadStatus_Line:
                reading = parser.HandleLine(line);
                break;
            case kLineReadStatus_Empty:
                break;
            case kLineReadStatus_EndOfFile:
            case kLineReadStatus_ReadError:
                reading = false;
                break;
        }
    }

    outData.mFormat = parser.mIsSCC ? Data::kDataFormat_608 : Data::kDataFormat_708;
    outData.mEntries = std::move(parser.mEntries);
    outData.mFileFormat = std::move(parser.mFileFormat);
    outData.mUUID = std::move(parser.mUUID);
    outData.mCreationProgram = std::move(parser.mCreationProgram);
    outData.mCreationDate = std::move(parser.mCreationDate);
    outData.mCreationTime = std::move(parser.mCreationTime);
    return true;
}

}  // namespace krocaptioning
