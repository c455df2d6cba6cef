// One caption file read line by line into a parser: the reader, the parser
// and the choice of SCC or MCC. The import of a whole file reads it to its
// end; the imports straight into a track read it a run of entries at a time
// and take the entries away as they go, so that only a few are held at once.
#pragma once

#include <krocaptioning/CaptionImport>

#include "import/CaptionFileParser.h"
#include "import/CaptionFileReader.h"

#include <cstddef>
#include <string>

namespace krocaptioning {

// Where a caption file's bytes come from: the file at a path, or bytes in
// memory with the name they go by. Holds only references.
class CaptionFileSource {
public:
    CaptionFileSource(const std::u16string& inPath) : mPath(&inPath) {}
    CaptionFileSource(const CaptionFileBytes& inBytes) : mBytes(&inBytes) {}
    // The path, or the name of the bytes: its extension sorts the kind.
    const std::u16string& Name() const { return mPath != nullptr ? *mPath : mBytes->mName; }
    // Opens inReader on the file or the bytes; false when the file cannot be opened.
    bool OpenIn(CaptionFileReader& ioReader) const;

private:
    const std::u16string* mPath = nullptr;
    const CaptionFileBytes* mBytes = nullptr;
};

// What a file's name says it is: ".scc" or ".mcc" in any letter case.
enum class NamedKind { kNone, kSCC, kMCC };

class CaptionFileImport {
public:
    // The file is read inBlockSize bytes at a time.
    explicit CaptionFileImport(std::size_t inBlockSize = CaptionFileReader::kBlockSize) : mReader(inBlockSize) {}

    // Opens the file or the bytes; false when the file cannot be opened (see
    // ImportCaptionFile). With inWholeFile the entry list is sized for the
    // whole file at once.
    bool Open(const CaptionFileSource& inSource, bool inWholeFile);

    // Sends the words of SCC lines to inSink instead of the entry list (see
    // CaptionFileParser::SetSCCWordSink).
    void SetSCCWordSink(SCCWordSink* inSink) { mParser.SetSCCWordSink(inSink); }

    // Reads lines until the parser holds more than inEntries entries (or has
    // sent more than that many words to the sink in this call) or the file is
    // read to its end; false once the end is reached.
    bool ReadUntil(std::size_t inEntries);

    // The entries read so far: those not yet taken away are
    // Entries()[HeldBegin()] on.
    const std::vector<CaptionFileEntry>& Entries() const { return mParser.mEntries; }
    std::size_t HeldBegin() const { return mHeldBegin; }
    std::size_t HeldCount() const { return mParser.mEntries.size() - mHeldBegin; }
    // How many of the held entries no later line can change: all once the
    // end is reached, else all but the last (a following MCC line may join it).
    std::size_t SettledCount() const;
    // Takes away the first inCount held entries (settled ones). The entries
    // taken away are erased only once they are at least half of the list, so
    // that taking a few at a time costs time in proportion to their number.
    void DropEntries(std::size_t inCount);

    // The MCC clock (see CaptionFileParser): fixed before reading, or what
    // the reading learnt, and whether a line was timed otherwise.
    void FixMCCClock(const MCCClock& inClock) { mParser.FixMCCClock(inClock); }
    MCCClock GetMCCClock() const { return mParser.GetMCCClock(); }
    bool MCCClockChanged() const { return mParser.MCCClockChanged(); }
    // True when the file turned out to be no caption file (nothing of it read).
    bool IsNotACaptionFile() const { return mNotACaptionFile; }

    bool IsSCC() const { return mParser.mIsSCC; }
    bool IsAtEnd() const { return mAtEnd; }

    // Moves everything but the entries (format, header texts, notes, the
    // file's timecode) into outData; its entries are left as they are. Call
    // once, at the end.
    void TakeHeaders(FileData& outData);
    // Moves the entries held into outEntries.
    void TakeEntries(std::vector<CaptionFileEntry>& outEntries);

private:
    CaptionFileReader mReader;
    CaptionFileParser mParser;
    NamedKind mNamed = NamedKind::kNone;
    bool mWholeFile = false;
    bool mNotACaptionFile = false;
    std::size_t mHeldBegin = 0;
    bool mKindDecided = false;
    bool mAtEnd = false;
    std::string mScratch;
};

}  // namespace krocaptioning
