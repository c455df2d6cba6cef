#include <krocaptioning/CaptionImport>

#include "import/CaptionFileImport.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace krocaptioning {

namespace {

// ".scc" in any letter case names an SCC file, every other name an MCC file;
// a header line, where the file has one, decides before the name.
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

// What the first non-blank line of a file says it is.
enum class HeaderKind { kNone, kSCC, kMCC };

HeaderKind KindOfFirstLine(std::string_view inLine) {
    constexpr std::string_view kSCCHeader = "Scenarist_SCC";
    constexpr std::string_view kMCCHeader = "File Format=MacCaption_MCC";
    if (inLine.substr(0, kSCCHeader.size()) == kSCCHeader) return HeaderKind::kSCC;
    if (inLine.substr(0, kMCCHeader.size()) == kMCCHeader) return HeaderKind::kMCC;
    return HeaderKind::kNone;
}

// A UTF-8 byte order mark before the first line is not part of it.
std::string_view WithoutByteOrderMark(std::string_view inLine) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    return inLine.substr(0, kByteOrderMark.size()) == kByteOrderMark ? inLine.substr(kByteOrderMark.size()) : inLine;
}

// The file's kind, decided by its first non-blank line and else by its name;
// the parser is switched into SCC mode before it handles that line.
void DecideKind(std::string_view inFirstLine, std::int32_t inLineNumber, bool inNamedSCC,
                CaptionFileParser& ioParser) {
    const HeaderKind header = KindOfFirstLine(inFirstLine);
    const bool scc = header == HeaderKind::kSCC || (header == HeaderKind::kNone && inNamedSCC);
    if (scc) ioParser.SetSCCMode();
    if (header == HeaderKind::kSCC && !inNamedSCC) {
        ioParser.mNotes.Add(ImportNote::kKind_ReadAsSCCByHeader, inLineNumber);
    } else if (header == HeaderKind::kMCC && inNamedSCC) {
        ioParser.mNotes.Add(ImportNote::kKind_ReadAsMCCByHeader, inLineNumber);
    }
}

// Room for the entries a file of this size is likely to give, so that the
// vector seldom grows: an SCC word takes about five bytes ("9420 "), an MCC
// line rarely fewer than sixteen. Pages of the reservation that stay unused are
// never touched.
std::size_t EstimateEntryCount(std::uint64_t inFileSize, bool inSCC) {
    return static_cast<std::size_t>(inFileSize / (inSCC ? 5 : 16));
}

}  // namespace

bool CaptionFileImport::Open(const std::u16string& inPath, bool inWholeFile) {
    if (!mReader.Open(krocore::UTF16to8(inPath))) return false;
    mNamedSCC = HasSCCExtension(inPath);
    mWholeFile = inWholeFile;
    return true;
}

bool CaptionFileImport::ReadUntil(std::size_t inEntries) {
    // Every line of the file is read, however many there are. Lines are
    // parsed as bytes, mostly in place in the reader's block; one scratch
    // buffer serves the others.
    std::string_view line;
    const std::size_t sunkBefore = mParser.GetSunkWordCount();
    while (!mAtEnd && mParser.mEntries.size() <= inEntries && mParser.GetSunkWordCount() - sunkBefore <= inEntries) {
        switch (ReadCaptionFileLine(mReader, mScratch, line)) {
            case kLineReadStatus_Line:
                if (!mKindDecided && !line.empty()) {
                    line = WithoutByteOrderMark(line);
                    DecideKind(line, mReader.GetLineNumber(), mNamedSCC, mParser);
                    if (mWholeFile) {
                        mParser.mEntries.reserve(EstimateEntryCount(mReader.GetFileSize(), mParser.mIsSCC));
                    }
                    mKindDecided = true;
                }
                mParser.HandleLine(line, mReader.GetLineNumber());
                break;
            case kLineReadStatus_Empty:
                break;
            case kLineReadStatus_EndOfFile:
            case kLineReadStatus_ReadError:
                mAtEnd = true;
                // A file without a non-blank line is sorted by its name alone.
                if (!mKindDecided && mNamedSCC) mParser.SetSCCMode();
                mKindDecided = true;
                break;
        }
    }
    return !mAtEnd;
}

std::size_t CaptionFileImport::SettledCount() const {
    const std::size_t count = mParser.mEntries.size();
    return mAtEnd || count == 0 ? count : count - 1;
}

void CaptionFileImport::DropEntries(std::size_t inCount) {
    std::vector<CaptionFileEntry>& entries = mParser.mEntries;
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(inCount));
}

void CaptionFileImport::TakeHeaders(FileData& outData) {
    outData.mFormat = mParser.mIsSCC ? Data::kDataFormat_608 : Data::kDataFormat_708;
    outData.mFileFormat = std::move(mParser.mFileFormat);
    outData.mUUID = std::move(mParser.mUUID);
    outData.mCreationProgram = std::move(mParser.mCreationProgram);
    outData.mCreationDate = std::move(mParser.mCreationDate);
    outData.mCreationTime = std::move(mParser.mCreationTime);
    outData.mTimeDisplay = mParser.GetFileTimeDisplay();
    outData.mNotes.clear();
    mParser.mNotes.MergeInto(outData.mNotes);
}

bool ImportCaptionFile(const std::u16string& inPath, FileData& outData) {
    CaptionFileImport import;
    if (!import.Open(inPath, true)) return false;
    import.ReadUntil(std::numeric_limits<std::size_t>::max());
    import.TakeEntries(outData.mEntries);
    import.TakeHeaders(outData);
    return true;
}

}  // namespace krocaptioning
