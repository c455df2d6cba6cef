// The cue being read by the SRT and WebVTT readers.
#include "import/CueText.h"

namespace krocaptioning {

// Closes the cue before, so its text is stored even when this timing line fails. After a false
// return no cue is open, and Finish adds nothing.
bool PendingCue::Start(const CueTextLine& inTiming) {
    Finish();
    mCue = CaptionCue();
    mText.clear();
    std::string_view rest;
    if (!ReadCueTiming(inTiming.mText, mCue.mStart, mCue.mEnd, rest)) {
        AddCueTextNote(mFile, inTiming.mNumber, "timing line not readable, cue skipped");
        ++mFile.mSkippedCues;
        return false;
    }
    // Equal times are refused too: a cue from 5 s to 5 s is skipped.
    if (mCue.mEnd <= mCue.mStart) {
        AddCueTextNote(mFile, inTiming.mNumber, "cue ends before it starts, skipped");
        ++mFile.mSkippedCues;
        return false;
    }
    if (mDialect == kCueMarkupDialect_WebVTT) {
        std::vector<std::string> problems;
        ReadWebVTTCueSettings(rest, mCue.mPlacement, problems);
        // A bad setting costs a note, not the cue.
        for (std::string& problem : problems) AddCueTextNote(mFile, inTiming.mNumber, std::move(problem));
    }
    mOpen = true;
    return true;
}

// Stores the open cue once; clearing mOpen makes a repeated call harmless.
void PendingCue::Finish() {
    if (!mOpen) return;
    ReadCueMarkup(mText, mDialect, mCue);
    mFile.mCues.push_back(std::move(mCue));
    mCue = CaptionCue();
    mText.clear();
    mOpen = false;
}

// Blanks may follow the digits but not precede them: "12 " is a number, " 12" is not.
bool IsCueNumberLine(std::string_view inLine) {
    std::size_t end = inLine.size();
    while (end > 0 && (inLine[end - 1] == ' ' || inLine[end - 1] == '\t')) --end;
    if (end == 0) return false;
    for (std::size_t i = 0; i < end; ++i) {
        if (inLine[i] < '0' || inLine[i] > '9') return false;
    }
    return true;
}

bool IsBlankCueLine(std::string_view inLine) {
    return inLine.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace krocaptioning
