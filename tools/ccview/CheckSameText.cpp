// ccview check: a track that carries 608 and 708 captions should say the
// same in both. The texts a viewer reads on CC1 and on S1 are compared in
// order, cue by cue, their spacing and row breaks aside.
#include "Check.h"

#include <algorithm>

namespace ccview {

using namespace krocaptioning;

namespace {

// Text that is being typed out passes through states shorter than this; a
// text that stays this long is read as it is.
constexpr double kTypingPauseSeconds = 0.4;

// The rows joined by single spaces, runs of blanks made one.
std::string Words(const CaptionText& inText) {
    std::string words;
    for (const std::string& row : inText.mPlain) {
        for (const char c : row) {
            if (c == ' ') {
                if (!words.empty() && words.back() != ' ') words += ' ';
            } else {
                words += c;
            }
        }
        if (!words.empty() && words.back() != ' ') words += ' ';
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    return words;
}

std::string Quoted(const std::string& inText) {
    return "\"" + inText + "\"";
}

}  // namespace

std::vector<ShownText> ShownTexts(Track& ioTrack, const Stream& inStream) {
    std::vector<ShownText> texts;
    ForwardDecoder decoder(ioTrack, inStream);
    std::uint64_t revision = decoder.Model()->GetRevision();
    CaptionText text;
    ShownText current;
    const TickTime pause = TickTime::SecondsToTime(kTypingPauseSeconds);
    const auto settle = [&](TickTime inEnd) {
        if (current.mText.empty() || inEnd - current.mStart < pause) return;
        if (texts.empty() || texts.back().mText != current.mText) texts.push_back(current);
    };
    TickTime last = kromediatypes::kTime_Zero;
    const auto visit = [&](const TickTime& inTime, const ChunkView&, bool inDecoded) {
        last = inTime;
        if (!inDecoded) return;
        const std::uint64_t now = decoder.Model()->GetRevision();
        if (now == revision) return;
        revision = now;
        VisibleText(*decoder.Model(), inStream, false, text);
        std::string words = Words(text);
        if (words == current.mText) return;
        settle(inTime);
        current.mStart = inTime;
        current.mText = std::move(words);
    };
    // A slice begins with chunks of the slice before, for the decoder.
    ForEachSlice(ioTrack, [&] { decoder.Run(ioTrack.SliceStart(), visit); });
    // The text on screen at the end is read however short the rest of the track.
    if (!current.mText.empty() && (texts.empty() || texts.back().mText != current.mText)) texts.push_back(current);
    return texts;
}

void CheckSameText(Track& ioTrack, const std::vector<Stream>& inStreams, std::vector<Finding>& ioFindings) {
    const auto has = [&inStreams](const char* inName) {
        return std::any_of(inStreams.begin(), inStreams.end(), [inName](const Stream& inStream) { return inStream.mName == inName; });
    };
    if (!has("CC1") || !has("S1")) return;
    const std::vector<ShownText> cc1 = ShownTexts(ioTrack, ParseStream("CC1"));
    const std::vector<ShownText> s1 = ShownTexts(ioTrack, ParseStream("S1"));
    const std::size_t common = std::min(cc1.size(), s1.size());
    std::size_t differing = std::max(cc1.size(), s1.size()) - common;
    std::size_t first = common;
    for (std::size_t i = 0; i < common; ++i) {
        if (cc1[i].mText == s1[i].mText) continue;
        if (differing++ == 0 || i < first) first = std::min(first, i);
    }
    if (differing == 0) return;
    Finding finding;
    finding.mStream = "CC1";
    finding.mKind = "608-708-differ";
    const std::string counts = std::to_string(differing) + " of " + std::to_string(std::max(cc1.size(), s1.size())) +
                               " cues differ between CC1 and S1";
    if (first < common) {
        finding.mTime = cc1[first].mStart;
        finding.mWhat = counts + ", first cue " + std::to_string(first + 1) + ": CC1 " + Quoted(cc1[first].mText) +
                        ", S1 " + Quoted(s1[first].mText);
    } else {
        const bool cc1Longer = cc1.size() > s1.size();
        const ShownText& extra = cc1Longer ? cc1[common] : s1[common];
        finding.mTime = extra.mStart;
        finding.mWhat = counts + ": " + (cc1Longer ? "CC1" : "S1") + " goes on with " + Quoted(extra.mText);
    }
    ioFindings.push_back(finding);
}

}  // namespace ccview
