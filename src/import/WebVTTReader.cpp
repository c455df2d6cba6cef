// WebVTT: the WEBVTT header, then blocks separated by blank lines: cues (an
// optional identifier, the timing line with its settings, the text) and
// NOTE, STYLE and REGION blocks, which are not captions.
#include "import/CueText.h"

namespace krocaptioning {
namespace {

// A line that begins with inWord followed by nothing, a space or a tab.
bool StartsWithWord(std::string_view inLine, std::string_view inWord) {
    return inLine.compare(0, inWord.size(), inWord) == 0 &&
           (inLine.size() == inWord.size() || inLine[inWord.size()] == ' ' || inLine[inWord.size()] == '\t');
}

enum class WebVTTLine { kBlank, kTiming, kOtherBlock, kText };

WebVTTLine RecogniseWebVTTLine(std::string_view inLine) {
    if (IsBlankCueLine(inLine)) return WebVTTLine::kBlank;
    if (IsCueTimingLine(inLine)) return WebVTTLine::kTiming;
    if (StartsWithWord(inLine, "NOTE") || StartsWithWord(inLine, "STYLE") || StartsWithWord(inLine, "REGION")) {
        return WebVTTLine::kOtherBlock;
    }
    return WebVTTLine::kText;
}

// Where the reader is.
enum class WebVTTState {
    kHeader,           // the header block after WEBVTT
    kBetweenBlocks,    // after a blank line
    kAfterIdentifier,  // a cue identifier read, its timing line expected
    kInText,           // the text of an open cue
    kSkipping,         // a block that is no cue, or an unreadable one
};

}  // namespace

void ReadWebVTTText(const std::string& inText, CaptionCueFile& outFile) {
    outFile = CaptionCueFile();
    std::vector<CueTextLine> lines;
    SplitCueTextLines(inText, lines);
    PendingCue cue(kCueMarkupDialect_WebVTT, outFile);
    WebVTTState state = WebVTTState::kBetweenBlocks;
    std::size_t first = 0;
    if (!lines.empty() && StartsWithWord(lines[0].mText, "WEBVTT")) {
        state = WebVTTState::kHeader;
        first = 1;
    } else {
        AddCueTextNote(outFile, 1, "no WEBVTT header line; read as WebVTT all the same");
    }
    for (std::size_t i = first; i < lines.size(); ++i) {
        const CueTextLine& line = lines[i];
        const WebVTTLine kind = RecogniseWebVTTLine(line.mText);
        if (kind == WebVTTLine::kTiming) {
            if (state == WebVTTState::kInText) {
                AddCueTextNote(outFile, line.mNumber, "no blank line before this cue");
            }
            state = cue.Start(line) ? WebVTTState::kInText : WebVTTState::kSkipping;
            continue;
        }
        switch (state) {
            case WebVTTState::kHeader:
                if (kind == WebVTTLine::kBlank) state = WebVTTState::kBetweenBlocks;
                break;
            case WebVTTState::kBetweenBlocks:
                if (kind == WebVTTLine::kOtherBlock) {
                    state = WebVTTState::kSkipping;
                } else if (kind == WebVTTLine::kText) {
                    state = WebVTTState::kAfterIdentifier;
                }
                break;
            case WebVTTState::kAfterIdentifier:
                AddCueTextNote(outFile, line.mNumber, "cue identifier without a timing line, cue skipped");
                ++outFile.mSkippedCues;
                state = kind == WebVTTLine::kBlank ? WebVTTState::kBetweenBlocks : WebVTTState::kSkipping;
                break;
            case WebVTTState::kInText:
                if (kind == WebVTTLine::kBlank) {
                    cue.Finish();
                    state = WebVTTState::kBetweenBlocks;
                } else {
                    cue.AddText(line.mText);
                }
                break;
            case WebVTTState::kSkipping:
                if (kind == WebVTTLine::kBlank) state = WebVTTState::kBetweenBlocks;
                break;
        }
    }
    if (state == WebVTTState::kAfterIdentifier) {
        AddCueTextNote(outFile, lines.back().mNumber, "cue identifier without a timing line, cue skipped");
        ++outFile.mSkippedCues;
    }
    cue.Finish();
}

bool ReadWebVTTFile(const std::u16string& inPath, CaptionCueFile& outFile) {
    std::string text;
    if (!ReadWholeTextFile(inPath, text)) return false;
    ReadWebVTTText(text, outFile);
    return true;
}

}  // namespace krocaptioning
