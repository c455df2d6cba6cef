#include <krocaptioning/CaptionImport>

#include "import/CaptionFileImport.h"
#include "import/ImportInBlocks.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace krocaptioning {

namespace {

bool EqualsIgnoringAsciiCase(const std::u16string& inText, std::u16string_view inLower) {
    if (inText.size() != inLower.size()) return false;
    for (std::size_t i = 0; i < inText.size(); ++i) {
        char16_t character = inText[i];
        if (character >= u'A' && character <= u'Z') character = static_cast<char16_t>(character - u'A' + u'a');
        if (character != inLower[i]) return false;
    }
    return true;
}

// ".scc" or ".mcc" in any letter case; a header line, where the file has
// one, decides before the name, and the caption lines decide for a file
// whose name says neither.
NamedKind KindOfName(const std::u16string& inPath) {
    const std::u16string extension = krocore::filesupport::File(inPath).GetExtension(true);
    if (EqualsIgnoringAsciiCase(extension, u".scc")) return NamedKind::kSCC;
    if (EqualsIgnoringAsciiCase(extension, u".mcc")) return NamedKind::kMCC;
    return NamedKind::kNone;
}

// What the first non-blank line of a file says it is: a header that names
// the kind, another MCC header line ("Time Code Rate=24", "UUID=..."), a
// caption line of either kind, or nothing a caption file begins with.
enum class FirstLineKind { kSCCHeader, kMCCHeader, kMCCHeaderField, kSCCCaption, kMCCCaption, kOther };

bool IsHexDigit(char inByte) {
    return (inByte >= '0' && inByte <= '9') || (inByte >= 'a' && inByte <= 'f') || (inByte >= 'A' && inByte <= 'F');
}

// An SCC caption line's payload is words of four hex digits, one byte pair
// each; an MCC line's is one word of compressed hex, or its timecode has a
// suffix.
bool HoldsSCCWords(std::string_view inPayload) {
    std::size_t run = 0;
    for (const char byte : inPayload) {
        if (byte == ' ' || byte == '\t') {
            if (run != 0 && run != 4) return false;
            run = 0;
        } else if (!IsHexDigit(byte) || ++run > 4) {
            return false;
        }
    }
    return run == 0 || run == 4;
}

FirstLineKind KindOfFirstLine(std::string_view inLine) {
    constexpr std::string_view kSCCHeader = "Scenarist_SCC";
    constexpr std::string_view kMCCHeader = "File Format=MacCaption_MCC";
    constexpr std::size_t kTimecodeLength = 11;
    if (inLine.substr(0, kSCCHeader.size()) == kSCCHeader) return FirstLineKind::kSCCHeader;
    if (inLine.substr(0, kMCCHeader.size()) == kMCCHeader) return FirstLineKind::kMCCHeader;
    const std::size_t word = CaptionFileParser::TimecodeWordLength(inLine, true);
    if (word == 0) {
        const LineKind kind = CaptionFileParser::ClassifyBytes(inLine, true);
        return kind >= kLineKind_UUID && kind <= kLineKind_TimeCodeRate ? FirstLineKind::kMCCHeaderField
                                                                       : FirstLineKind::kOther;
    }
    if (word == kTimecodeLength && HoldsSCCWords(inLine.substr(word))) return FirstLineKind::kSCCCaption;
    return FirstLineKind::kMCCCaption;
}

// A UTF-8 byte order mark before the first line is not part of it.
std::string_view WithoutByteOrderMark(std::string_view inLine) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    return inLine.substr(0, kByteOrderMark.size()) == kByteOrderMark ? inLine.substr(kByteOrderMark.size()) : inLine;
}

// The file's kind, decided by its first non-blank line: a header says it
// whatever the name; a caption line is read as the name says, or, when the
// name says neither, as its words say. The parser is switched into SCC mode
// before it handles that line. False when the line makes no caption file.
bool DecideKind(std::string_view inFirstLine, std::int32_t inLineNumber, NamedKind inNamed,
                CaptionFileParser& ioParser) {
    const FirstLineKind kind = KindOfFirstLine(inFirstLine);
    if (kind == FirstLineKind::kOther) {
        if (inNamed == NamedKind::kSCC) ioParser.SetSCCMode();
        ioParser.mNotes.Add(ImportNote::kKind_NotACaptionFile, inLineNumber);
        return false;
    }
    // MCC header lines other than the format's own are read as the name says.
    const bool byName = kind == FirstLineKind::kSCCCaption || kind == FirstLineKind::kMCCCaption ||
                        kind == FirstLineKind::kMCCHeaderField;
    const bool scc = kind == FirstLineKind::kSCCHeader ||
                     (byName && (inNamed == NamedKind::kSCC ||
                                 (inNamed == NamedKind::kNone && kind == FirstLineKind::kSCCCaption)));
    if (scc) ioParser.SetSCCMode();
    if (kind == FirstLineKind::kSCCHeader && inNamed != NamedKind::kSCC) {
        ioParser.mNotes.Add(ImportNote::kKind_ReadAsSCCByHeader, inLineNumber);
    } else if (kind == FirstLineKind::kMCCHeader && inNamed == NamedKind::kSCC) {
        ioParser.mNotes.Add(ImportNote::kKind_ReadAsMCCByHeader, inLineNumber);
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

bool CaptionFileSource::OpenIn(CaptionFileReader& ioReader) const {
    if (mPath != nullptr) return ioReader.Open(krocore::UTF16to8(*mPath));
    ioReader.OpenBytes(mBytes->mBytes);
    return true;
}

bool CaptionFileImport::Open(const CaptionFileSource& inSource, bool inWholeFile) {
    if (!inSource.OpenIn(mReader)) return false;
    mNamed = KindOfName(inSource.Name());
    mWholeFile = inWholeFile;
    return true;
}

bool CaptionFileImport::ReadUntil(std::size_t inEntries) {
    // Every line of the file is read, however many there are. Lines are
    // parsed as bytes, mostly in place in the reader's block; one scratch
    // buffer serves the others.
    std::string_view line;
    const std::size_t sunkBefore = mParser.GetSunkWordCount();
    while (HeldCount() <= inEntries && mParser.GetSunkWordCount() - sunkBefore <= inEntries) {
        // Words the sink refused go first; no line is read while they wait.
        if (mParser.HasPendingWords()) {
            if (!mParser.ResumeSCCWords()) break;
            continue;
        }
        if (mAtEnd) break;
        switch (ReadCaptionFileLine(mReader, mScratch, line)) {
            case kLineReadStatus_Line:
                if (mReader.LineCutShort()) mParser.mNotes.Add(ImportNote::kKind_LinesCutShort, mReader.GetLineNumber());
                if (!mKindDecided && !line.empty()) {
                    line = WithoutByteOrderMark(line);
                    mKindDecided = true;
                    if (!DecideKind(line, mReader.GetLineNumber(), mNamed, mParser)) {
                        // Nothing more of a file that is no caption file is read.
                        mNotACaptionFile = true;
                        mAtEnd = true;
                        break;
                    }
                    if (mWholeFile) {
                        mParser.mEntries.reserve(EstimateEntryCount(mReader.GetFileSize(), mParser.mIsSCC));
                    }
                }
                mParser.HandleLine(line, mReader.GetLineNumber());
                break;
            case kLineReadStatus_Empty:
                break;
            case kLineReadStatus_EndOfFile:
            case kLineReadStatus_ReadError:
                mAtEnd = true;
                // A file without a non-blank line (a zero-byte file) is no
                // caption file; its format follows the name.
                if (!mKindDecided) {
                    if (mNamed == NamedKind::kSCC) mParser.SetSCCMode();
                    mParser.mNotes.Add(ImportNote::kKind_NotACaptionFile, 0);
                    mNotACaptionFile = true;
                }
                mKindDecided = true;
                break;
        }
    }
    return !mAtEnd || mParser.HasPendingWords();
}

std::size_t CaptionFileImport::SettledCount() const {
    const std::size_t count = HeldCount();
    return mAtEnd || count == 0 ? count : count - 1;
}

void CaptionFileImport::DropEntries(std::size_t inCount) {
    std::vector<CaptionFileEntry>& entries = mParser.mEntries;
    mHeldBegin += inCount;
    constexpr std::size_t kFewDropped = 4096;
    if (mHeldBegin >= entries.size()) {
        entries.clear();
        mHeldBegin = 0;
    } else if (mHeldBegin >= kFewDropped && 2 * mHeldBegin >= entries.size()) {
        entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(mHeldBegin));
        mHeldBegin = 0;
    }
}

void CaptionFileImport::TakeEntries(std::vector<CaptionFileEntry>& outEntries) {
    if (mHeldBegin > 0) {
        mParser.mEntries.erase(mParser.mEntries.begin(), mParser.mEntries.begin() + static_cast<std::ptrdiff_t>(mHeldBegin));
        mHeldBegin = 0;
    }
    outEntries = std::move(mParser.mEntries);
}

void CaptionFileImport::TakeHeaders(FileData& outData) {
    outData.mFormat = mParser.mIsSCC ? Data::kDataFormat_608 : Data::kDataFormat_708;
    outData.mFileFormat = std::move(mParser.mFileFormat);
    outData.mUUID = std::move(mParser.mUUID);
    outData.mCreationProgram = std::move(mParser.mCreationProgram);
    outData.mCreationDate = std::move(mParser.mCreationDate);
    outData.mCreationTime = std::move(mParser.mCreationTime);
    outData.mTimeDisplay = mParser.GetFileTimeDisplay();
    outData.mFrameRate = mParser.GetTimedFrameRate();
    outData.mNotes.clear();
    mParser.mNotes.MergeInto(outData.mNotes);
}

bool ImportCaptionFileInBlocks(const CaptionFileSource& inSource, std::size_t inBlockSize, FileData& outData) {
    MCCClock clock;
    for (bool fixed : {false, true}) {
        CaptionFileImport import(inBlockSize);
        if (!import.Open(inSource, true)) return false;
        if (fixed) import.FixMCCClock(clock);
        import.ReadUntil(std::numeric_limits<std::size_t>::max());
        // A line timed before the file's CDPs said its clock: read again
        // with that clock.
        if (!fixed && import.MCCClockChanged()) {
            clock = import.GetMCCClock();
            continue;
        }
        import.TakeEntries(outData.mEntries);
        import.TakeHeaders(outData);
        return true;
    }
    return false;
}

bool ImportCaptionFile(const std::u16string& inPath, FileData& outData) {
    return ImportCaptionFileInBlocks(inPath, CaptionFileReader::kBlockSize, outData);
}

bool ImportCaptionFile(const CaptionFileBytes& inBytes, FileData& outData) {
    return ImportCaptionFileInBlocks(inBytes, CaptionFileReader::kBlockSize, outData);
}

}  // namespace krocaptioning
