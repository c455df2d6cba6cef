// Timed text cues for the encoder tests: frames at 29.97, styled spans and
// cues of plain lines.
#pragma once

#include <krocaptioning/CaptionEncode>

#include <cstdint>
#include <string>
#include <vector>

namespace kro_test {

constexpr std::int64_t kFrameTicks2997 = 900900;  // one frame at 29.97

inline kromediatypes::TickTime Frame2997(std::int64_t inFrame) {
    return kromediatypes::TickTime::TicksToTime(inFrame * kFrameTicks2997);
}

inline krocaptioning::CaptionCueSpan Span(const std::u16string& inText, bool inItalic = false, bool inUnderline = false,
                                          krocaptioning::CaptionCueColor inColor = krocaptioning::kCaptionCueColor_White) {
    krocaptioning::CaptionCueSpan span;
    span.mText = inText;
    span.mItalic = inItalic;
    span.mUnderline = inUnderline;
    span.mColor = inColor;
    return span;
}

// A cue of plain lines from frame inStart to frame inEnd at 29.97.
inline krocaptioning::CaptionCue Cue(std::int64_t inStart, std::int64_t inEnd, const std::vector<std::u16string>& inLines,
                                     const krocaptioning::CaptionCuePlacement& inPlacement = {}) {
    krocaptioning::CaptionCue cue;
    cue.mStart = Frame2997(inStart);
    cue.mEnd = Frame2997(inEnd);
    for (const std::u16string& line : inLines) cue.mLines.push_back(krocaptioning::CaptionCueLine{Span(line)});
    cue.mPlacement = inPlacement;
    return cue;
}

}  // namespace kro_test
