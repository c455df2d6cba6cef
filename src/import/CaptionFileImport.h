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

class CaptionFileImport {
public:
    // Opens the file; false when it cannot be opened (see ImportCaptionFile).
    // With inWholeFile the entry list is sized for the whole file at once.
    bool Open(const std::u16string& inPath, bool inWholeFile);

    // Sends the words of SCC lines to inSink instead of the entry list (see
    // CaptionFileParser::SetSCCWordSink).
    void SetSCCWordSink(SCCWordSink* inSink) { mParser.SetSCCWordSink(inSink); }

    // Reads lines until the parser holds more than inEntries entries (or has
    // sent more than that many words to the sink in this call) or the file is
    // read to its end; false once the end is reached.
    bool ReadUntil(std::size_t inEntries);

    // The entries read so far and not yet taken away.
    const std::vector<CaptionFileEntry>& Entries() const { return mParser.mEntries; }
    // How many of them no later line can change: all once the end is reached,
    // else all but the last (a following MCC line may join it).
    std::size_t SettledCount() const;
    // Takes away the first inCount entries (settled ones).
    void DropEntries(std::size_t inCount);

    bool IsSCC() const { return mParser.mIsSCC; }
    bool IsAtEnd() const { return mAtEnd; }

    // Moves everything but the entries (format, header texts, notes, the
    // file's timecode) into outData; its entries are left as they are. Call
    // once, at the end.
    void TakeHeaders(FileData& outData);
    // Moves the entries left into ioEntries.
    void TakeEntries(std::vector<CaptionFileEntry>& outEntries) { outEntries = std::move(mParser.mEntries); }

private:
    CaptionFileReader mReader;
    CaptionFileParser mParser;
    bool mNamedSCC = false;
    bool mWholeFile = false;
    bool mKindDecided = false;
    bool mAtEnd = false;
    std::string mScratch;
};

}  // namespace krocaptioning
