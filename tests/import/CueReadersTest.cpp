// The SRT and WebVTT readers: timing, markup, entities, placement, and what
// they do with bad input.
#include <krocaptioning/CaptionEncode>

#include "support/Files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krocaptioning {
namespace {

// Indexed with a span's mColor, so the order has to follow the values of the colour enum. A colour
// added there needs a name here too, or Describe would read past the end of the array.
const char* const kColorNames[] = {"white", "green", "blue", "cyan", "red", "yellow", "magenta", "black"};

// A cue as one line of text: "start-end|line|line", times in milliseconds,
// each styled span as {i,u,colour}text (white plain spans as their text).
std::string Describe(const CaptionCue& inCue) {
    // A millisecond is 27,000 ticks, and the division drops any remainder. A cue from 1 s to 2.5 s
    // starts its text with "1000-2500".
    std::string text = std::to_string(inCue.mStart.GetTicks() / 27000) + "-" +
                       std::to_string(inCue.mEnd.GetTicks() / 27000);
    // A cue without lines adds nothing here, so it is described by its times alone, such as
    // "1000-2000".
    for (const CaptionCueLine& line : inCue.mLines) {
        text += "|";
        for (const CaptionCueSpan& span : line) {
            // Each style adds its name and a comma, and the last comma is cut off with substr.
            // Italic yellow text builds "i,yellow," and comes out as {i,yellow}. A plain white
            // span leaves the style empty and gets no braces.
            std::string style;
            if (span.mItalic) style += "i,";
            if (span.mUnderline) style += "u,";
            if (span.mColor != kCaptionCueColor_White) style += std::string(kColorNames[span.mColor]) + ",";
            if (!style.empty()) text += "{" + style.substr(0, style.size() - 1) + "}";
            text += krocore::UTF16to8(span.mText);
        }
    }
    return text;
}

std::vector<std::string> DescribeAll(const CaptionCueFile& inFile) {
    std::vector<std::string> cues;
    for (const CaptionCue& cue : inFile.mCues) cues.push_back(Describe(cue));
    return cues;
}

// mNoteLines holds the line numbers of the notes in order, counted from 1, and mSkipped the number
// of cues given up. The two are independent: a note can stand for a problem that cost no cue.
struct ReaderCase {
    const char* mName;
    const char* mText;
    std::vector<std::string> mCues;
    std::vector<std::int32_t> mNoteLines;
    std::int32_t mSkipped;
};

// The reader comes in as a function pointer, so the SRT and WebVTT tables share the same checks.
// Each case gets a fresh file, and the checks do not abort, so one failing case does not hide the
// next.
void CheckCases(const std::vector<ReaderCase>& inCases, void (*inRead)(const std::string&, CaptionCueFile&)) {
    for (const ReaderCase& c : inCases) {
        SCOPED_TRACE(c.mName);
        CaptionCueFile file;
        inRead(c.mText, file);
        EXPECT_EQ(DescribeAll(file), c.mCues);
        std::vector<std::int32_t> lines;
        for (const CaptionTextNote& note : file.mNotes) lines.push_back(note.mLine);
        EXPECT_EQ(lines, c.mNoteLines);
        EXPECT_EQ(file.mSkippedCues, c.mSkipped);
    }
}

TEST(CueReadersTest, SRTCuesAndMarkup) {
    // An italic tag stays open across a line break until it is closed. Colours are matched by
    // name, by six digits or by three, so #f00 is red. &lrm; disappears, &nbsp; becomes C2 A0 in
    // UTF-8, and an unknown entity or a lone ampersand stays as written.
    CheckCases(
        {
            {"two cues", "1\n00:00:01,000 --> 00:00:02,500\nHello\nworld\n\n2\n00:00:03,000 --> 00:00:04,000\nBye\n",
             {"1000-2500|Hello|world", "3000-4000|Bye"}, {}, 0},
            {"CRLF, BOM, hours past 99", "\xEF\xBB\xBF" "1\r\n100:00:00,040 --> 100:00:01,000\r\nA\r\n",
             {"360000040-360001000|A"}, {}, 0},
            {"tags across lines", "1\n00:00:01,000 --> 00:00:02,000\n<i>one\ntwo</i> <u>three</u>\n",
             {"1000-2000|{i}one|{i}two {u}three"}, {}, 0},
            {"bold is kept as plain text", "1\n00:00:01,000 --> 00:00:02,000\n<b>bold</b> text\n",
             {"1000-2000|bold text"}, {}, 0},
            {"font colours by name and by value",
             "1\n00:00:01,000 --> 00:00:02,000\n<font color=\"yellow\">a</font><font color=#00FFFF>b</font>"
             "<font color='#f00'>c</font>\n",
             {"1000-2000|{yellow}a{cyan}b{red}c"}, {}, 0},
            {"entities", "1\n00:00:01,000 --> 00:00:02,000\nR&amp;B &lt;3 &gt; &#233;&#x263A;&lrm;&nbsp;&bogus; &\n",
             {"1000-2000|R&B <3 > \xC3\xA9\xE2\x98\xBA\xC2\xA0&bogus; &"}, {}, 0},
            {"override blocks dropped", "1\n00:00:01,000 --> 00:00:02,000\n{\\an8}{\\i1}Top\n",
             {"1000-2000|Top"}, {}, 0},
            {"unreadable timing skipped, the rest read",
             "1\n00:00:01,000 --> 00:0x:02,000\nLost\n\n2\n00:00:03,000 --> 00:00:04,000\nKept\n",
             {"3000-4000|Kept"}, {2}, 1},
            {"end before start skipped", "1\n00:00:05,000 --> 00:00:04,000\nBackwards\n", {}, {2}, 1},
            {"hours past any tick count skipped",
             "1\n00:00:01,000 --> 111111100:00:01,085\nLost\n\n2\n00:00:03,000 --> 00:00:04,000\nKept\n",
             {"3000-4000|Kept"}, {2}, 1},
            {"number without timing", "1\nno timing here\n\n2\n00:00:03,000 --> 00:00:04,000\nKept\n",
             {"3000-4000|Kept"}, {2}, 1},
            {"missing blank line between cues",
             "1\n00:00:01,000 --> 00:00:02,000\nFirst\n2\n00:00:03,000 --> 00:00:04,000\nSecond\n",
             {"1000-2000|First", "3000-4000|Second"}, {5}, 0},
            {"stray text between cues", "stray\n\n1\n00:00:01,000 --> 00:00:02,000\nA\n", {"1000-2000|A"}, {1}, 0},
            {"a cue without text", "1\n00:00:01,000 --> 00:00:02,000\n\n", {"1000-2000"}, {}, 0},
            {"empty input", "", {}, {}, 0},
        },
        ReadSRTText);
}

TEST(CueReadersTest, SRTPlacementByKeypadNumber) {
    struct Case {
        const char* mTag;
        CaptionCuePlacement::Vertical mVertical;
        CaptionCuePlacement::Edge mAlign;
    };
    // The digit is read as on a numeric keypad: the row gives the height and the column the
    // alignment. 1 and 2 are in the bottom row, 6 is at the right of the middle row, and 7 and 9
    // are at the two ends of the top row.
    const Case cases[] = {
        {"{\\an1}", CaptionCuePlacement::kVertical_Bottom, CaptionCuePlacement::kEdge_Start},
        {"{\\an2}", CaptionCuePlacement::kVertical_Bottom, CaptionCuePlacement::kEdge_Center},
        {"{\\an6}", CaptionCuePlacement::kVertical_Percent, CaptionCuePlacement::kEdge_End},
        {"{\\an7}", CaptionCuePlacement::kVertical_Line, CaptionCuePlacement::kEdge_Start},
        {"{\\an9}", CaptionCuePlacement::kVertical_Line, CaptionCuePlacement::kEdge_End},
    };
    for (const Case& c : cases) {
        CaptionCueFile file;
        ReadSRTText(std::string("1\n00:00:01,000 --> 00:00:02,000\n") + c.mTag + "Text\n", file);
        ASSERT_EQ(file.mCues.size(), 1u) << c.mTag;
        const CaptionCuePlacement& placement = file.mCues[0].mPlacement;
        EXPECT_EQ(placement.mVertical, c.mVertical) << c.mTag;
        EXPECT_EQ(placement.mAlign, c.mAlign) << c.mTag;
        // Only the top row is placed by line number, where 0 is the first line.
        if (c.mVertical == CaptionCuePlacement::kVertical_Line) {
            EXPECT_EQ(placement.mLine, 0) << c.mTag;
        }
        // The tag has to be used up by the placement and must not show in the text.
        EXPECT_EQ(Describe(file.mCues[0]), "1000-2000|Text") << c.mTag;
    }
}

// Timings may leave out the hours, and a fraction is read as a decimal: 1.5 is 1500 ms and 2.25 is
// 2250 ms, not 5 or 25 ms past the second. 00:61.000 has a seconds field above 59, so that cue is
// skipped. A missing header or a bad setting costs a note but no cue.
TEST(CueReadersTest, WebVTTCuesAndMarkup) {
    CheckCases(
        {
            {"header, note, style, identifiers",
             "WEBVTT - a title\nKind: captions\n\nNOTE a comment\nwith two lines\n\nSTYLE\n::cue { color: red }\n\n"
             "intro\n00:01.000 --> 00:02.000\nHello\n\n00:00:03.500 --> 00:00:04.000 align:left\nBye\n",
             {"1000-2000|Hello", "3500-4000|Bye"}, {}, 0},
            {"classes, voices, timestamps, ruby",
             "WEBVTT\n\n00:01.000 --> 00:02.000\n<v Anna>Hi <c.yellow.bg_black>there</c></v> "
             "<00:01.500>now <ruby>kan<rt>ka</rt></ruby>\n",
             {"1000-2000|Hi {yellow}there now kan"}, {}, 0},
            {"no header", "00:01.000 --> 00:02.000\nA\n", {"1000-2000|A"}, {1}, 0},
            {"bad setting noted, cue kept", "WEBVTT\n\n00:01.000 --> 00:02.000 line:abc\nA\n", {"1000-2000|A"}, {3}, 0},
            {"minutes out of range skipped", "WEBVTT\n\n00:61.000 --> 00:62.000\nA\n\n00:03.000 --> 00:04.000\nB\n",
             {"3000-4000|B"}, {3}, 1},
            {"one-digit fraction", "WEBVTT\n\n00:01.5 --> 00:02.25\nA\n", {"1500-2250|A"}, {}, 0},
            {"identifier without timing", "WEBVTT\n\nlonely\n\n00:03.000 --> 00:04.000\nB\n", {"3000-4000|B"}, {4}, 1},
        },
        ReadWebVTTText);
}

TEST(CueReadersTest, WebVTTCueSettingsPlaceTheCue) {
    struct Case {
        const char* mSettings;
        CaptionCuePlacement mExpected;
    };
    // Takes every field, so each case below spells out the defaults it expects to be untouched:
    // line -1, 100 percent, line edge start, position -1 and centred text.
    auto placement = [](CaptionCuePlacement::Vertical inVertical, std::int32_t inLine, double inPercent,
                        CaptionCuePlacement::Edge inLineEdge, double inPosition, CaptionCuePlacement::Edge inAlign) {
        CaptionCuePlacement p;
        p.mVertical = inVertical;
        p.mLine = inLine;
        p.mLinePercent = inPercent;
        p.mLineEdge = inLineEdge;
        p.mPositionPercent = inPosition;
        p.mAlign = inAlign;
        return p;
    };
    using P = CaptionCuePlacement;
    // A plain line number gives a line placement and a percentage a percent placement, with the
    // edge after the comma kept. "left" and "right" map to the start and end edges. In the case
    // with line-right, the alignment given with the position wins over align:left, so the result
    // is the end edge. Size and vertical change nothing.
    const Case cases[] = {
        {"", P()},
        {"line:0", placement(P::kVertical_Line, 0, 100.0, P::kEdge_Start, -1.0, P::kEdge_Center)},
        {"line:-2", placement(P::kVertical_Line, -2, 100.0, P::kEdge_Start, -1.0, P::kEdge_Center)},
        {"line:10%,end", placement(P::kVertical_Percent, -1, 10.0, P::kEdge_End, -1.0, P::kEdge_Center)},
        {"align:start position:20%", placement(P::kVertical_Bottom, -1, 100.0, P::kEdge_Start, 20.0, P::kEdge_Start)},
        {"align:right", placement(P::kVertical_Bottom, -1, 100.0, P::kEdge_Start, -1.0, P::kEdge_End)},
        {"position:70%,line-right align:left",
         placement(P::kVertical_Bottom, -1, 100.0, P::kEdge_Start, 70.0, P::kEdge_End)},
        {"size:50% vertical:rl", P()},
    };
    for (const Case& c : cases) {
        CaptionCueFile file;
        ReadWebVTTText(std::string("WEBVTT\n\n00:01.000 --> 00:02.000 ") + c.mSettings + "\nA\n", file);
        ASSERT_EQ(file.mCues.size(), 1u) << c.mSettings;
        EXPECT_TRUE(file.mCues[0].mPlacement == c.mExpected) << c.mSettings;
        // Settings without effect, such as size and vertical, must also pass silently, unlike a
        // value that cannot be read.
        EXPECT_TRUE(file.mNotes.empty()) << c.mSettings;
    }
}

TEST(CueReadersTest, FilesAreReadWholeAndMissingOnesRefused) {
    kro_test::TemporaryDirectory directory;
    const std::u16string srt = directory.Write("a.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n");
    const std::u16string vtt = directory.Write("a.vtt", "WEBVTT\n\n00:01.000 --> 00:02.000\nB\n");
    // One object serves both reads. The second result holds only cue B, so a read replaces the
    // cues of the one before it instead of adding to them.
    CaptionCueFile file;
    ASSERT_TRUE(ReadSRTFile(srt, file));
    EXPECT_EQ(DescribeAll(file), std::vector<std::string>{"1000-2000|A"});
    ASSERT_TRUE(ReadWebVTTFile(vtt, file));
    EXPECT_EQ(DescribeAll(file), std::vector<std::string>{"1000-2000|B"});
    // A value that neither successful read would leave behind, so it shows whether a failed read
    // touches the caller's object.
    file.mSkippedCues = 7;
    EXPECT_FALSE(ReadSRTFile(kro_test::ToPath16(directory.GetPath() / "missing.srt"), file));
    // On some platforms a directory can be opened like a file and fails only when read, so this
    // takes a different path from the missing file.
    EXPECT_FALSE(ReadWebVTTFile(kro_test::ToPath16(directory.GetPath()), file));  // a directory
    EXPECT_EQ(file.mSkippedCues, 7);  // unchanged
}

}  // namespace
}  // namespace krocaptioning
