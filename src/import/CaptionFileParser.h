// The line parser shared by SCC and MCC files: it classifies each line of a
// caption file, turns caption lines into timed entries and header lines into
// texts.
#pragma once

#include <krocaptioning/CaptionImport>

#include "import/ImportNotes.h"
#include "import/SCCWordPlacement.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace krocaptioning {

using kromediatypes::FrameRate;
using kromediatypes::TimeDisplay;

// What a line of a caption file is, in the order HandleLine tests the kinds.
enum LineKind : std::int32_t {
    kLineKind_Caption = 0,          // timecode, then payload text
    kLineKind_Comment = 1,          // "//..."
    kLineKind_SCCHeader = 2,        // "Scenarist_SCC ..."
    kLineKind_UUID = 3,             // "UUID=..."
    kLineKind_FileFormat = 4,       // "File Format=..."
    kLineKind_CreationProgram = 5,  // "Creation Program=..."
    kLineKind_CreationDate = 6,     // "Creation Date=..."
    kLineKind_CreationTime = 7,     // "Creation Time=..."
    kLineKind_TimeCodeRate = 8,     // "Time Code Rate=..."
    kLineKind_Ignored = 9,          // anything else, the empty line included
};

// The display code of a "Time Code Rate" value ("24", "25", "30", "30DF", "50",
// "60", "60DF"; letters in any case, length equal); false for any other value.
bool LookUpTimeCodeRate(std::u16string_view inValue, TimeDisplay& outDisplay);

// The "Time Code Rate" value that names a display code, as files write it;
// false for a display code without one.
bool TimeCodeRateValue(TimeDisplay inDisplay, std::u16string_view& outValue);

// Removes trailing spaces and tabs.
void RemoveTrailingSpacesAndTabs(std::u16string& ioText);

// Where the words of SCC lines go instead of the entry list, for an import
// that turns each word into a chunk as it reads it.
class SCCWordSink {
public:
    virtual ~SCCWordSink() = default;
    // One valid word (four hex digits), as the byte pair it spells, with its
    // frame and file line. False when the sink does not take it now:
    // the parser then keeps it and the rest of its line, placed as they were,
    // until ResumeSCCWords hands them on.
    virtual bool Word(TickTime inTime, std::int32_t inLine, std::uint8_t inFirst, std::uint8_t inSecond) = 0;
    // A caption line without words, with its frame (its entry would be empty
    // and store no chunk); false as above.
    virtual bool EmptyLine(TickTime /*inTime*/, std::int32_t /*inLine*/) { return true; }
};

// How the frames of MCC timecodes become times: at the frame rate of the
// file's CDPs, where they all name one rate that is the Time Code Rate's
// nominal rate or its 1000/1001 variant (24 with 23.976, 30 with 29.97 or
// 30.000, 60 with 59.94 or 60.000), else at the Time Code Rate's own rate.
struct MCCClock {
    bool mFromCdp = false;
    FrameRate mRate;  // the CDPs' rate, when mFromCdp
};

// The state of one import. A plain value, made for one file and dropped after it.
class CaptionFileParser {
public:
    CaptionFileParser();

    // SCC mode: every caption line's words become one entry each, one frame
    // apart; the display code becomes 102 (30 drop-frame) at its rate.
    void SetSCCMode();

    // Handles one line (tabs already turned into spaces by the line reader).
    // Returns whether the caller should go on reading: always true.
    // inLineNumber is the line's number in the file; 0 numbers it one after
    // the line handled before it (from 1).
    bool HandleLine(const std::u16string& inLine, std::int32_t inLineNumber = 0);
    // The same for a line of bytes, one code unit each (bytes 0x80 to 0xFF as
    // ISO 8859-1), as the file reader hands them out, with its line number in
    // the file.
    bool HandleLine(std::string_view inLine, std::int32_t inLineNumber);

    // True when the first word of inLine (its text up to the first space) is
    // 11 characters of "0123456789:;" with ":" as 3rd and 6th character and
    // ":" or ";" as 9th.
    static bool IsTimecodeLine(const std::u16string& inLine);
    // The length of the line's first word when it is a timecode, with the
    // MCC suffixes when inSuffixes; 0 when it is none.
    static std::size_t TimecodeWordLength(std::string_view inLine, bool inSuffixes);
    // The kind of a line of bytes: the first kind that fits, tried in the
    // order of LineKind. Keys are compared case-sensitively; a line shorter
    // than a key never matches it. With inTimecodeSuffixes (MCC files), a
    // caption line's timecode may be followed by ".F" (field 0 or 1) and ",L"
    // (a line number of 1 to 4 digits).
    static LineKind ClassifyBytes(std::string_view inLine, bool inTimecodeSuffixes);

    // The time of a caption line's timecode text, and the frame rate at which
    // its words are stepped. In SCC mode, until a "Time Code Rate" line has
    // been read, the 9th character chooses drop-frame (";") or non-drop (":")
    // 30 frames per second timecode; otherwise the parser's display code and
    // rate apply.
    TickTime ConvertTimecode(const std::u16string& inTimecode, FrameRate& outStepRate) const;

    // The timecode the file is counted in: that of its first caption line (see
    // ConvertTimecode); before any caption line, the parser's display code.
    TimeDisplay GetFileTimeDisplay() const { return mCaptionLineRead ? mFirstLineDisplay : mTimeDisplay; }

    std::vector<CaptionFileEntry> mEntries;
    std::u16string mFileFormat;
    std::u16string mUUID;
    std::u16string mCreationProgram;
    std::u16string mCreationDate;
    std::u16string mCreationTime;
    std::u16string mTimeCodeRate;
    bool mIsSCC = false;
    FrameRate mFrameRate;
    TimeDisplay mTimeDisplay;
    // What the lines needed beyond a plain reading.
    ImportNoteCollector mNotes;

    // With a sink, the valid words of SCC lines handed over as bytes (and
    // their lines without words) go to it as byte pairs, not into mEntries;
    // empty and malformed words go nowhere; the placement is the same.
    void SetSCCWordSink(SCCWordSink* inSink) { mSink = inSink; }
    // True while words the sink refused wait: no further line may be handled
    // before ResumeSCCWords has handed them all on. The rest of their line is
    // kept as text, so a long line costs its bytes, not an entry per word.
    bool HasPendingWords() const { return mPending; }
    // Hands the waiting words to the sink as far as it takes them; true when
    // none is left.
    bool ResumeSCCWords();
    // How many words and lines without words the sink took.
    std::size_t GetSunkWordCount() const { return mSunkWords; }

    // MCC timing. A parser learns the clock from the CDPs as it reads,
    // timing each line by what it knows so far; GetMCCClock then says the
    // clock of the whole file, and MCCClockChanged whether a line was timed
    // otherwise, in which case the file is read again by a parser whose
    // clock is fixed to it. CDPs naming a rate other than the one their line
    // is timed at are noted.
    void FixMCCClock(const MCCClock& inClock) {
        mClock = inClock;
        mClockFixed = true;
    }
    MCCClock GetMCCClock() const;
    bool MCCClockChanged() const;
    // The frame rate the file's caption lines are timed at.
    FrameRate GetTimedFrameRate() const;

private:
    // True when an SCC line's own separator chooses its display code (no
    // "Time Code Rate" line read yet).
    bool CountsBySeparator(const std::u16string& inTimecode) const;
    // The display code a caption line's timecode text is counted in.
    TimeDisplay DisplayOf(const std::u16string& inTimecode) const;
    // One implementation for lines of UTF-16 code units and lines of bytes.
    template <class Char>
    void HandleLineOf(std::basic_string_view<Char> inLine);
    template <class Char>
    void HandleCaptionLine(std::basic_string_view<Char> inLine, std::size_t inWordLength);
    template <class Char>
    void HandleSCCHeaderLine(std::basic_string_view<Char> inLine, std::size_t inWordLength);
    template <class Char>
    void HandleTimeCodeRateLine(std::basic_string_view<Char> inLine, std::size_t inWordLength);
    template <class Char, std::u16string CaptionFileParser::*kField>
    void HandleHeaderFieldLine(std::basic_string_view<Char> inLine, std::size_t inWordLength);
    template <class Char>
    void HandleCommentLine(std::basic_string_view<Char> inLine, std::size_t inWordLength);
    template <class Char>
    void HandleIgnoredLine(std::basic_string_view<Char> inLine, std::size_t inWordLength);
    // What a line of each kind does (inWordLength: a caption line's timecode word).
    template <class Char>
    using LineHandler = void (CaptionFileParser::*)(std::basic_string_view<Char> inLine, std::size_t inWordLength);
    template <class Char>
    static LineHandler<Char> HandlerFor(LineKind inKind);
    template <class Char>
    void AppendSCCWords(std::basic_string_view<Char> inPayload, TickTime inTime, const FrameRate& inStepRate);
    template <class Char>
    void AppendMCCPayload(std::basic_string_view<Char> inPayload, const TickTime& inTime);
    // The words of a payload to the sink, the first already placed at
    // inFirstFrame when inFirstPlaced. The position of the first word the
    // sink refused (outRefusedFrame its frame), npos when it took them all.
    std::size_t SinkSCCWords(std::string_view inPayload, bool inFirstPlaced, TickTime inFirstFrame,
                             TickTime& outRefusedFrame);
    template <class Char>
    bool IsOtherAncPacket(std::basic_string_view<Char> inPayload);
    // The rate an MCC line is timed at, by its CDP's frame rate code when it
    // has one (inHasCdp).
    FrameRate MCCLineRate(bool inHasCdp, const FrameRate& inCdpRate);
    template <class Char>
    bool CdpFrameRateOf(std::basic_string_view<Char> inPayload, FrameRate& outRate);

    // Set by the first "Time Code Rate" line; from then on the parser's display
    // code holds for SCC lines as well.
    bool mTimeCodeRateRead = false;
    // The display code of the first caption line, once one has been read.
    bool mCaptionLineRead = false;
    TimeDisplay mFirstLineDisplay = kromediatypes::kTimeDisplay_24Timecode;
    // The number of the line being handled.
    std::int32_t mLineNumber = 0;
    // The MCC clock: fixed, or learnt from the CDPs so far.
    MCCClock mClock;
    bool mClockFixed = false;
    bool mCdpRateSeen = false;   // a CDP named a rate that fits the Time Code Rate
    bool mCdpConflict = false;   // CDPs disagree, or one names another rate
    FrameRate mCdpRate;
    bool mAnyTimed = false;      // the rate of the first MCC line timed, and whether others differ
    bool mTimedMixed = false;
    FrameRate mTimedRate;
    SCCWordPlacement mPlacement;
    SCCWordSink* mSink = nullptr;
    std::size_t mSunkWords = 0;
    // The caption line before, in the code units it was read in: a line
    // repeated byte for byte (a copy, at the same time) is read once.
    std::string mPreviousCaptionBytes;
    std::u16string mPreviousCaptionUnits;
    template <class Char>
    std::basic_string<Char>& PreviousCaptionLine();
    // Words the sink refused: the rest of their line from the first of them,
    // and the frame it was placed at.
    bool mPending = false;
    std::string mPendingWords;
    std::size_t mPendingOffset = 0;
    TickTime mPendingFrame;
    // Scratch text reused from line to line.
    std::u16string mTimecode;
    // Scratch for the look at an MCC payload's first bytes.
    std::u16string mScratchText;
    BinaryData mScratchBytes;
};

}  // namespace krocaptioning
