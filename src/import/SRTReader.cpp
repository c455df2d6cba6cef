// SRT: numbered cues, each a timing line and its text, blank lines between.
#include "import/CueText.h"

namespace krocaptioning {
namespace {

enum class SRTLine { kBlank, kNumber, kTiming, kText };

SRTLine RecogniseSRTLine(std::string_view inLine) {
    if (IsBlankCueLine(inLine)) return SRTLine::kBlank;
    if (IsCueNumberLine(inLine)) return SRTLine::kNumber;
    if (IsCueTimingLine(inLine)) return SRTLine::kTiming;
    return SRTLine::kText;
}

// Where the reader is.
enum class SRTState {
    kBetweenCues,  // after a blank line
    kAfterNumber,  // a cue number read, its timing line expected
    kInText,       // the text of an open cue
    kSkipping,     // the rest of an unreadable block, up to a blank line
};

}  // namespace

void ReadSRTText(const std::string& inText, CaptionCueFile& outFile) {
    outFile = CaptionCueFile();
    std::vector<CueTextLine> lines;
    SplitCueTextLines(inText, lines);
    PendingCue cue(kCueMarkupDialect_SRT, outFile);
    SRTState state = SRTState::kBetweenCues;
    for (const CueTextLine& line : lines) {
        const SRTLine kind = RecogniseSRTLine(line.mText);
        if (kind == SRTLine::kTiming) {
            if (state == SRTState::kInText) {
                // No blank line before this cue: its number, if any, is the
                // last text line of the cue before.
                if (cue.HasText() && IsCueNumberLine(cue.LastText())) cue.DropLastText();
                AddCueTextNote(outFile, line.mNumber, "no blank line before this cue");
            } else if (state == SRTState::kSkipping) {
                cue.Finish();
            }
            state = cue.Start(line) ? SRTState::kInText : SRTState::kSkipping;
            continue;
        }
        switch (state) {
            case SRTState::kBetweenCues:
                if (kind == SRTLine::kNumber) {
                    state = SRTState::kAfterNumber;
                } else if (kind == SRTLine::kText) {
                    AddCueTextNote(outFile, line.mNumber, "text outside a cue, ignored");
                    state = SRTState::kSkipping;
                }
                break;
            case SRTState::kAfterNumber:
                AddCueTextNote(outFile, line.mNumber, "cue number without a timing line, cue skipped");
                ++outFile.mSkippedCues;
                state = kind == SRTLine::kBlank ? SRTState::kBetweenCues : SRTState::kSkipping;
                break;
            case SRTState::kInText:
                if (kind == SRTLine::kBlank) {
                    cue.Finish();
                    state = SRTState::kBetweenCues;
                } else {
                    cue.AddText(line.mText);
                }
                break;
            case SRTState::kSkipping:
                if (kind == SRTLine::kBlank) state = SRTState::kBetweenCues;
                break;
        }
    }
    if (state == SRTState::kAfterNumber) {
        AddCueTextNote(outFile, lines.back().mNumber, "cue number without a timing line, cue skipped");
        ++outFile.mSkippedCues;
    }
    cue.Finish();
}

bool ReadSRTFile(const std::u16string& inPath, CaptionCueFile& outFile) {
    std::string text;
    if (!ReadWholeTextFile(inPath, text)) return false;
    ReadSRTText(text, outFile);
    return true;
}

}  // namespace krocaptioning
