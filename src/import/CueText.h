// The pieces the SRT and WebVTT readers share: the file's lines, the
// timestamp and timing-line routine, the cue markup and the cue settings.
#pragma once

#include <krocaptioning/CaptionEncode>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace krocaptioning {

// One line of a text file, without its line break, and its number (from 1).
struct CueTextLine {
    std::string_view mText;
    std::int32_t mNumber = 0;
};

// Cuts inText into lines at LF, CR LF or a lone CR; a UTF-8 byte-order mark at
// the start is skipped. The lines view inText. A final line break does not
// start another line.
void SplitCueTextLines(const std::string& inText, std::vector<CueTextLine>& outLines);

// True when the line holds a timing arrow ("-->").
bool IsCueTimingLine(std::string_view inLine);

// Reads one timestamp at ioPosition (spaces and tabs before it skipped):
// [hours:]minutes:seconds[.,]fraction, hours of any number of digits,
// minutes and seconds of two, a fraction of one to three digits
// (milliseconds when three). ioPosition moves past it. False when there is
// none there, or minutes or seconds are 60 or more.
bool ReadCueTimestamp(std::string_view inLine, std::size_t& ioPosition, TickTime& outTime);

// Reads "start --> end" and hands back the rest of the line after the end
// (cue settings). False when either time cannot be read.
bool ReadCueTiming(std::string_view inLine, TickTime& outStart, TickTime& outEnd, std::string_view& outRest);

// Which markup a cue text may carry beyond the common tags.
enum CueMarkupDialect : std::int32_t {
    kCueMarkupDialect_SRT = 0,     // <font color>, {\anN} and other {\...} overrides
    kCueMarkupDialect_WebVTT = 1,  // <c.class>, <v>, <lang>, <ruby>, timestamps
};

// Reads the text lines of a cue into ioCue's lines (one cue line per text
// line; a tag opened on one line styles the next until it is closed).
// SRT's {\anN} sets ioCue's placement.
void ReadCueMarkup(const std::vector<std::string_view>& inLines, CueMarkupDialect inDialect, CaptionCue& ioCue);

// Reads WebVTT cue settings (line, position, align; size, vertical and region
// are taken and ignored) into ioPlacement. Settings of no known kind or
// value are appended to outProblems, one text each.
void ReadWebVTTCueSettings(std::string_view inSettings, CaptionCuePlacement& ioPlacement,
                           std::vector<std::string>& outProblems);

// The cue being read: its timing line read (with its notes), its text lines
// gathered, and the cue added to the file when it is complete.
class PendingCue {
public:
    PendingCue(CueMarkupDialect inDialect, CaptionCueFile& ioFile) : mDialect(inDialect), mFile(ioFile) {}

    // Reads a timing line (WebVTT: with its cue settings). True when it opens
    // a cue; false when the cue is unreadable: it is then noted and counted
    // as skipped, and the caller skips its text.
    bool Start(const CueTextLine& inTiming);
    bool IsOpen() const { return mOpen; }
    void AddText(std::string_view inLine) { mText.push_back(inLine); }
    // The last text line, which a timing line right after it may show to be
    // the next cue's number or identifier; DropLastText takes it back.
    bool HasText() const { return !mText.empty(); }
    std::string_view LastText() const { return mText.back(); }
    void DropLastText() { mText.pop_back(); }
    // Adds the open cue to the file; nothing when none is open.
    void Finish();

private:
    CueMarkupDialect mDialect;
    CaptionCueFile& mFile;
    bool mOpen = false;
    CaptionCue mCue;
    std::vector<std::string_view> mText;
};

// True for a line of digits only (an SRT cue number).
bool IsCueNumberLine(std::string_view inLine);
// True for a line of spaces and tabs only, or none.
bool IsBlankCueLine(std::string_view inLine);

// Appends a note for line inLine.
void AddCueTextNote(CaptionCueFile& ioFile, std::int32_t inLine, std::string inText);

// The whole file at inPath; false when it cannot be read (missing,
// unreadable, not a regular file).
bool ReadWholeTextFile(const std::u16string& inPath, std::string& outText);

}  // namespace krocaptioning
