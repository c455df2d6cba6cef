// Cues encoded as 608 and decoded back by our decoder on the cue frames: the
// text stands where it was asked, in its styles, at the right frames.
#include <krocaptioning/Captioning>

#include "decode608/CharacterSets.h"
#include "support/Cues.h"
#include "support/Tracks.h"
#include "support/ModelDump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krocaptioning {
namespace {

using kromediatypes::kFrameRate_NTSC2997;
using kro_test::Cue;
using kro_test::Span;

// Checks caption encoding by round trip: a test builds cues, Encode() turns them into a track and
// a report, and Encoded decodes that track up to a chosen frame so that the rows, and in places
// the cell styles, can be compared with what the cues asked for. Cue times are mostly given as
// frame numbers at 29.97, with the start frame shown and the end frame not. The report's counters
// are checked beside the screen, so a late, cut, split, skipped or replaced text must be both
// shown and counted correctly. Tests of refused options or of another rate call Encode608Track
// directly, because Encode() expects success and keeps the default rate.
TickTime Frame(std::int64_t inFrame) { return kro_test::Frame2997(inFrame); }

struct Encoded {
    Data mTrack;
    CaptionEncodeReport mReport;
    // The channel that ModelAt() reads. A test may change it after encoding, to read the same
    // track as if it were another channel.
    DecodeStream::Decode608Stream mStream = DecodeStream::kDecode608Stream_CC1;

    // Each call starts with a null model and decodes again from time zero, so nothing carries over
    // between checks and frames can be asked for in any order. The 708 side is None, which leaves
    // just the 608 channel in mStream to be read.
    CaptioningModelPtr ModelAt(std::int64_t inFrame) const {
        CaptioningModelPtr model;
        GetModelFromData(mTrack, kromediatypes::kTime_Zero, Frame(inFrame),
                         DecodeStream(mStream, DecodeStream::kDecode708Stream_None), model);
        return model;
    }
    // Gives one string for each row with text: the row number counted from 1, a colon, then the
    // row with its leading spaces. Column 0 follows the colon directly, so 13 spaces mean that the
    // text starts at column 13. A blank screen is an empty list.
    std::vector<std::string> ScreenAt(std::int64_t inFrame) const { return kro_test::Screen(ModelAt(inFrame)); }
};

// Uses EXPECT_TRUE because the fatal ASSERT macros of GoogleTest work only in functions that
// return void. After a failed encoding the test therefore goes on with whatever the track holds,
// and the encoder's error text is in the failure message.
Encoded Encode(const std::vector<CaptionCue>& inCues,
               Caption608EncodeOptions::Style inStyle = Caption608EncodeOptions::kStyle_PopOn,
               DecodeStream::Decode608Stream inStream = DecodeStream::kDecode608Stream_CC1) {
    Encoded encoded;
    Caption608EncodeOptions options;
    options.mStyle = inStyle;
    options.mStream = inStream;
    // Keeps the reading side on the channel just written; without it a track for CC3 would be read
    // as CC1 and look blank.
    encoded.mStream = inStream;
    EXPECT_TRUE(Encode608Track(inCues, options, encoded.mTrack, encoded.mReport)) << encoded.mReport.mError;
    return encoded;
}

using Screen = std::vector<std::string>;

TEST(Encode608Test, PopOnShowsEachCueCentredAtTheBottomFromItsStartToItsEnd) {
    // A row has 32 columns and each row is centred by its own width. "Hello" leaves 27 free
    // columns, so 13 go to its left and the odd one to its right; "Two lines" leaves 23 and starts
    // at column 11.
    const Encoded encoded = Encode({Cue(60, 120, {u"Hello"}), Cue(120, 150, {u"Two lines", u"of text"}),
                                    Cue(200, 230, {u"Last"})});
    EXPECT_EQ(encoded.ScreenAt(59), Screen{});
    EXPECT_EQ(encoded.ScreenAt(60), Screen{"15:             Hello"});
    EXPECT_EQ(encoded.ScreenAt(119), Screen{"15:             Hello"});
    // The next cue replaces it on the frame it starts.
    EXPECT_EQ(encoded.ScreenAt(120), (Screen{"14:           Two lines", "15:            of text"}));
    EXPECT_EQ(encoded.ScreenAt(149), (Screen{"14:           Two lines", "15:            of text"}));
    EXPECT_EQ(encoded.ScreenAt(150), Screen{});
    EXPECT_EQ(encoded.ScreenAt(200), Screen{"15:              Last"});
    EXPECT_EQ(encoded.ScreenAt(229), Screen{"15:              Last"});
    EXPECT_EQ(encoded.ScreenAt(230), Screen{});
    // Pop-on text is loaded into hidden memory and then flipped on, so the second cue's text has
    // to be sent while the first is still up. Zero means that all three were ready by their start
    // frames.
    EXPECT_EQ(encoded.mReport.mDelayedCaptions, 0);
}

// The style of every cell that is not a space, one letter per cell: '.'
// plain white, else the colour's letter (g b c r y m k, w for white), then i
// and u where set, cells separated by spaces.
std::string CellStyles(const CaptioningModelPtr& inModel, std::int32_t inRow) {
    // The raw colour holds two bits each for red, green and blue, from high to low: 0x30 is full
    // red, 0x0C full green, 0x03 full blue, and yellow is red and green together, 0x3C.
    constexpr struct {
        std::uint8_t mRaw;
        char mLetter;
    } kColors[] = {{0x3F, 'w'}, {0x0C, 'g'}, {0x03, 'b'}, {0x0F, 'c'}, {0x30, 'r'}, {0x3C, 'y'}, {0x33, 'm'}, {0x00, 'k'}};
    std::vector<std::int32_t> order;
    inModel->GetWindowRenderOrder(order);
    std::string text;
    for (const std::int32_t id : order) {
        const CaptioningModelWindowPtr window = inModel->GetWindow(id);
        // Pop-on keeps a second, hidden caption memory. Its text must not be mixed into the styles
        // of what is on screen.
        if (!window || !window->GetVisible()) continue;
        for (std::int32_t column = 0; column < 32; ++column) {
            // inRow counts from 1 like the row numbers in Screen(), while the cells are addressed
            // from 0, so row 15 is read at index 14.
            const CaptioningModelCellPtr cell = kro_test::CellAt(inModel, id, inRow - 1, column);
            if (!cell || cell->GetCharacter() == u' ') continue;
            const TextAttributes attributes = cell->GetTextAttributes();
            std::string style;
            for (const auto& color : kColors) {
                // The mask compares the six colour bits and ignores the two above them. The
                // table's values are all different, so at most one entry matches; a colour outside
                // the table leaves no letter, and the expected string then fails to match.
                if ((attributes.GetForegroundColor().GetRawColor() & 0x3F) == color.mRaw) style = color.mLetter;
            }
            if (attributes.IsItalic()) style += 'i';
            if (attributes.IsUnderlined()) style += 'u';
            if (!text.empty()) text += ' ';
            // Only a style that is exactly "w" becomes a dot. White italic stays "wi", so an
            // attribute on white text is still visible in the result.
            text += style == "w" ? "." : style;
        }
    }
    return text;
}

TEST(Encode608Test, StylesComeBackCellByCell) {
    struct Case {
        const char* mName;
        CaptionCueLine mLine;
        const char* mScreen;
        const char* mStyles;
    };
    // A style change inside a row is sent as a mid-row code, which takes up a cell of its own.
    // That is why "R" and "G", adjacent in the cue, are expected with a blank between them, and
    // why the case with black text expects two blanks where the cue has one space.
    const Case cases[] = {
        {"italic word then plain", {Span(u"Hi", true), Span(u" there")}, "15:            Hi there", "wi wi . . . . ."},
        {"plain then underlined", {Span(u"a "), Span(u"b", false, true)}, "15:              a b", ". wu"},
        {"colours without spaces", {Span(u"R", false, false, kCaptionCueColor_Red), Span(u"G", false, false, kCaptionCueColor_Green)},
         "15:               R G", "r g"},
        {"yellow italic underlined", {Span(u"yes", true, true, kCaptionCueColor_Yellow)}, "15:               yes",
         "yiu yiu yiu"},
        {"black after italic", {Span(u"a", true), Span(u" "), Span(u"b", false, false, kCaptionCueColor_Black)},
         "15:              a  b", "wi k"},
        {"white italic underlined at the start", {Span(u"x", true, true), Span(u" y")}, "15:               x y", "wiu ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // The cue is made without lines and the styled line is added afterwards, since the lines
        // passed to Cue() elsewhere are plain strings without spans.
        CaptionCue cue = Cue(30, 90, {});
        cue.mLines.push_back(c.mLine);
        const Encoded encoded = Encode({cue});
        const CaptioningModelPtr model = encoded.ModelAt(30);
        EXPECT_EQ(kro_test::Screen(model), Screen{c.mScreen});
        EXPECT_EQ(CellStyles(model, 15), c.mStyles);
    }
}

TEST(Encode608Test, EveryCharacterOfThe608SetsSurvivesTextToBytesToScreen) {
    // Collects the characters from the decoder's own tables: 95 basic ones from 0x21 to 0x7F, the
    // special ones for which the lookup returns true, and 32 from each of the two extended sets.
    std::u16string all;
    for (int byte = 0x21; byte < 0x80; ++byte) all += Basic608Character(static_cast<std::uint8_t>(byte));
    for (int second = 0x30; second < 0x40; ++second) {
        char16_t unit = 0;
        if (Special608Character(static_cast<std::uint8_t>(second), unit)) all += unit;
    }
    for (int second = 0x20; second < 0x40; ++second) {
        all += Extended608Character(false, static_cast<std::uint8_t>(second));
        all += Extended608Character(true, static_cast<std::uint8_t>(second));
    }
    // One cue of a row of 30 after another, each shown for a second.
    std::vector<CaptionCue> cues;
    std::vector<std::u16string> rows;
    // Rows of 30 fit the 32 columns without wrapping, so each cue can be compared with a single
    // row. The first cue runs from frame 150 to 180 and the second starts at 300, which leaves 120
    // frames between them for sending the next row.
    for (std::size_t at = 0; at < all.size(); at += 30) {
        rows.push_back(all.substr(at, 30));
        const std::int64_t start = 150 * static_cast<std::int64_t>(cues.size() + 1);
        cues.push_back(Cue(start, start + 30, {rows.back()}));
    }
    const Encoded encoded = Encode(cues);
    EXPECT_EQ(encoded.mReport.mReplacedCharacters, 0);
    EXPECT_EQ(encoded.mReport.mDelayedCaptions, 0);
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const CaptioningModelPtr model = encoded.ModelAt(150 * static_cast<std::int64_t>(i + 1));
        std::u16string shown;
        // Which of the two memories is on display changes with each pop-on flip, so both are tried
        // and the visible one is taken. Index 14 is the bottom row, where a one-row cue stands by
        // default.
        for (std::int32_t window = 0; window < 2; ++window) {
            if (model->GetWindow(window) && model->GetWindow(window)->GetVisible()) {
                shown = kro_test::PresentCells(*model, window, 14);
            }
        }
        EXPECT_EQ(krocore::UTF16to8(shown), krocore::UTF16to8(rows[i])) << "cue " << i;
    }
}

TEST(Encode608Test, LongLinesWrapAtSpacesAndLongWordsAreCut) {
    // "The quick brown fox jumps over" is 30 characters, and " the" would make it 34, so the break
    // falls before "the". The long word has 33 letters: 32 fill row 14 and the last one goes to
    // row 15 with the next word.
    const Encoded encoded =
        Encode({Cue(90, 180, {u"The quick brown fox jumps over the lazy dog again"}),
                Cue(240, 330, {u"Antidisestablishmentarianismistic word"})});
    EXPECT_EQ(encoded.ScreenAt(90), (Screen{"14: The quick brown fox jumps over", "15:       the lazy dog again"}));
    EXPECT_EQ(encoded.ScreenAt(240), (Screen{"14:Antidisestablishmentarianismisti", "15:             c word"}));
    EXPECT_EQ(encoded.mReport.mCutWords, 1);
    EXPECT_EQ(encoded.mReport.mSplitCues, 0);
}

TEST(Encode608Test, ACueOfMoreThanFourRowsBecomesConsecutiveCaptions) {
    // Six rows of equal length: two captions of three rows, half the time each.
    const Encoded encoded = Encode({Cue(30, 330, {u"one", u"two", u"six", u"ten", u"red", u"sky"})});
    EXPECT_EQ(encoded.mReport.mSplitCues, 1);
    EXPECT_EQ(encoded.ScreenAt(30), (Screen{"13:              one", "14:              two", "15:              six"}));
    EXPECT_EQ(encoded.ScreenAt(179), (Screen{"13:              one", "14:              two", "15:              six"}));
    EXPECT_EQ(encoded.ScreenAt(180), (Screen{"13:              ten", "14:              red", "15:              sky"}));
    EXPECT_EQ(encoded.ScreenAt(329), (Screen{"13:              ten", "14:              red", "15:              sky"}));
    EXPECT_EQ(encoded.ScreenAt(330), Screen{});
}

TEST(Encode608Test, CuesStandWhereTheyArePlaced) {
    using P = CaptionCuePlacement;
    struct Case {
        const char* mName;
        P::Vertical mVertical;
        // Counts from 0 at the top, or from -1 at the bottom. A negative line holds the cue's last
        // row: with -3 the second row stands on row 13 and the first on row 12 above it.
        std::int32_t mLine;
        // Share of the 15 rows. With the centre edge, 50 puts a two-row cue on rows 8 and 9, with
        // seven rows above it and six below.
        double mPercent;
        P::Edge mLineEdge;
        // Share of the 32 columns, so 25 means column 8. A value of -1 leaves the place to the
        // alignment: left edge, centre or right edge. At 100 the text would start past the last
        // column, so it is moved back to column 30, where its two characters fit.
        double mPosition;
        P::Edge mAlign;
        Screen mScreen;
    };
    const Case cases[] = {
        {"top line", P::kVertical_Line, 0, 0, P::kEdge_Start, -1, P::kEdge_Center, {"1:               ab", "2:               cd"}},
        {"third line from the bottom", P::kVertical_Line, -3, 0, P::kEdge_Start, -1, P::kEdge_Center,
         {"12:               ab", "13:               cd"}},
        {"middle by percent", P::kVertical_Percent, 0, 50, P::kEdge_Center, -1, P::kEdge_Center,
         {"8:               ab", "9:               cd"}},
        {"left", P::kVertical_Bottom, 0, 0, P::kEdge_Start, -1, P::kEdge_Start, {"14:ab", "15:cd"}},
        {"right", P::kVertical_Bottom, 0, 0, P::kEdge_Start, -1, P::kEdge_End,
         {"14:                              ab", "15:                              cd"}},
        {"a quarter in, from the left", P::kVertical_Bottom, 0, 0, P::kEdge_Start, 25, P::kEdge_Start,
         {"14:        ab", "15:        cd"}},
        {"past the right edge stays on screen", P::kVertical_Bottom, 0, 0, P::kEdge_Start, 100, P::kEdge_Start,
         {"14:                              ab", "15:                              cd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        CaptionCue cue = Cue(30, 90, {u"ab", u"cd"});
        cue.mPlacement.mVertical = c.mVertical;
        cue.mPlacement.mLine = c.mLine;
        cue.mPlacement.mLinePercent = c.mPercent;
        cue.mPlacement.mLineEdge = c.mLineEdge;
        cue.mPlacement.mPositionPercent = c.mPosition;
        cue.mPlacement.mAlign = c.mAlign;
        EXPECT_EQ(Encode({cue}).ScreenAt(30), c.mScreen);
    }
}

TEST(Encode608Test, RollUpLinesAreCompleteAtTheirStartAndScrollUp) {
    // Roll-up text goes straight to the display, so letters may be seen while they arrive; the
    // checks therefore look at the start frame and not at the frame before it. The first cue ends
    // at 120 but stays on row 14, because the next line pushes it up instead of erasing it. The
    // two-line cue at 180 fills both rows and pushes "second" off.
    const Encoded encoded = Encode({Cue(60, 120, {u"first"}), Cue(120, 180, {u"second"}), Cue(180, 240, {u"third", u"fourth"}),
                                    Cue(300, 330, {u"alone"})},
                                   Caption608EncodeOptions::kStyle_RollUp2);
    EXPECT_EQ(encoded.ScreenAt(60), Screen{"15:             first"});
    EXPECT_EQ(encoded.ScreenAt(120), (Screen{"14:             first", "15:             second"}));
    EXPECT_EQ(encoded.ScreenAt(180), (Screen{"14:             third", "15:             fourth"}));
    EXPECT_EQ(encoded.ScreenAt(240), Screen{});  // erased: no cue follows at once
    EXPECT_EQ(encoded.ScreenAt(300), Screen{"15:             alone"});
    EXPECT_EQ(encoded.ScreenAt(330), Screen{});
    EXPECT_EQ(encoded.mReport.mDelayedCaptions, 0);
}

TEST(Encode608Test, RollUpDepthsKeepThatManyRows) {
    const Caption608EncodeOptions::Style styles[] = {Caption608EncodeOptions::kStyle_RollUp2,
                                                     Caption608EncodeOptions::kStyle_RollUp3,
                                                     Caption608EncodeOptions::kStyle_RollUp4};
    for (int depth = 2; depth <= 4; ++depth) {
        std::vector<CaptionCue> cues;
        // Each cue starts on the frame where the one before it ends, so no erase comes between
        // them. The fifth starts at 60 + 60 * 4 = 300, and by then a depth of 3, for example, has
        // kept "c", "d" and "e".
        for (int i = 0; i < 5; ++i) cues.push_back(Cue(60 + 60 * i, 120 + 60 * i, {std::u16string(1, u'a' + i)}));
        const Encoded encoded = Encode(cues, styles[depth - 2]);
        EXPECT_EQ(encoded.ScreenAt(300).size(), static_cast<std::size_t>(depth)) << depth;
        EXPECT_EQ(encoded.ScreenAt(300).back(), "15:               e") << depth;
    }
}

TEST(Encode608Test, PaintOnCaptionsAreCompleteAtTheirStartAndErasedAtTheirEnd) {
    // Paint-on also writes to the visible screen, so again the start frames are checked and not
    // the frames before them. At 120 row 14 has to be empty: the old two-row caption must be gone
    // by the time the new single row is complete.
    const Encoded encoded =
        Encode({Cue(60, 120, {u"painted", u"here"}), Cue(120, 150, {u"next"}), Cue(200, 230, {u"later"})},
               Caption608EncodeOptions::kStyle_PaintOn);
    EXPECT_EQ(encoded.ScreenAt(60), (Screen{"14:            painted", "15:              here"}));
    EXPECT_EQ(encoded.ScreenAt(120), Screen{"15:              next"});
    EXPECT_EQ(encoded.ScreenAt(150), Screen{});
    EXPECT_EQ(encoded.ScreenAt(200), Screen{"15:             later"});
    EXPECT_EQ(encoded.ScreenAt(230), Screen{});
}

TEST(Encode608Test, CaptionsThatCannotLoadInTimeAppearAsEarlyAsTheDataAllowsAndAreReported) {
    // Four full rows need far more than the 10 frames before the first cue.
    const std::u16string row(30, u'x');
    // One field carries two characters per frame, so 120 characters need at least 60 frames, not
    // counting the control codes. The second cue starts at 200, late enough for the delay of the
    // first not to reach it.
    const Encoded encoded = Encode({Cue(10, 200, {row, row, row, row}), Cue(200, 300, {u"on time"})});
    EXPECT_EQ(encoded.mReport.mDelayedCaptions, 1);
    EXPECT_GT(encoded.mReport.mLargestDelayFrames, 0);
    // Works back from the report to the frame where the caption must appear, so the reported delay
    // has to be exact: blank one frame earlier, all four rows on that frame.
    const std::int64_t shown = 10 + encoded.mReport.mLargestDelayFrames;
    EXPECT_EQ(encoded.ScreenAt(shown - 1), Screen{});
    EXPECT_EQ(encoded.ScreenAt(shown).size(), 4u);
    EXPECT_EQ(encoded.ScreenAt(200), Screen{"15:            on time"});
}

TEST(Encode608Test, EachChannelCarriesItsOwnCaptions) {
    const DecodeStream::Decode608Stream streams[] = {DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode608Stream_CC2,
                                                     DecodeStream::kDecode608Stream_CC3, DecodeStream::kDecode608Stream_CC4};
    for (const auto stream : streams) {
        for (const auto style : {Caption608EncodeOptions::kStyle_PopOn, Caption608EncodeOptions::kStyle_RollUp3}) {
            Encoded encoded = Encode({Cue(30, 90, {u"channel"})}, style, stream);
            // Reads one track as all four channels. CC1 and CC2 share a field, as do CC3 and CC4,
            // so a blank result on the neighbour shows that the channel itself is told apart and
            // not just the field.
            for (const auto other : streams) {
                encoded.mStream = other;
                EXPECT_EQ(encoded.ScreenAt(30), other == stream ? Screen{"15:            channel"} : Screen{})
                    << stream << " read as " << other << " style " << style;
            }
        }
    }
}

TEST(Encode608Test, CharactersWithout608CodesAreReplacedAndReported) {
    // Here the macron letter becomes "a", the dash "-" and the emoji a blank, which explains the
    // two blanks before the exclamation mark. The emoji is two UTF-16 units in the cue but counts
    // as one replaced character and takes one cell.
    const Encoded encoded = Encode({Cue(30, 90, {u"na\u0101ve \u2013 \u201Cok\u201D \U0001F600!"})});
    // The curly quotes have extended codes; a with macron, the en dash and the
    // emoji do not.
    EXPECT_EQ(encoded.ScreenAt(30), Screen{"15:        na" "a" "ve - \u201Cok\u201D  !"});
    EXPECT_EQ(encoded.mReport.mReplacedCharacters, 3);
    EXPECT_EQ(encoded.mReport.mReplacedExamples.size(), 3u);
}

TEST(Encode608Test, OptionsWithoutACaptionChannelOrARateAreRefused) {
    Data track;
    CaptionEncodeReport report;
    Caption608EncodeOptions options;
    options.mStream = DecodeStream::kDecode608Stream_T1;
    EXPECT_FALSE(Encode608Track({Cue(30, 60, {u"x"})}, options, track, report));
    EXPECT_FALSE(report.mError.empty());
    // Starts again from the defaults, so that each call has exactly one option that must be
    // refused.
    options = Caption608EncodeOptions();
    options.mFrameRate = kromediatypes::kFrameRate_Zero;
    EXPECT_FALSE(Encode608Track({Cue(30, 60, {u"x"})}, options, track, report));
    options = Caption608EncodeOptions();
    options.mStyle = static_cast<Caption608EncodeOptions::Style>(9);
    EXPECT_FALSE(Encode608Track({Cue(30, 60, {u"x"})}, options, track, report));
    // The same track went through all three refused calls, so this shows that none of them left
    // chunks in it.
    EXPECT_EQ(track.GetChunkCount(), 0u);
}

TEST(Encode608Test, EmptyAndBackwardCuesAreSkippedAndOverlapsCutShort) {
    // The first cue is cut from 90 to 60, where the second starts. The two skipped ones are the
    // cue that ends at 140 before its start at 150, and the cue that holds nothing but spaces.
    const Encoded encoded = Encode({Cue(30, 90, {u"first"}), Cue(60, 120, {u"second"}), Cue(150, 140, {u"back"}),
                                    Cue(200, 260, {u"   "})});
    EXPECT_EQ(encoded.mReport.mSkippedCues, 2);
    EXPECT_EQ(encoded.ScreenAt(59), Screen{"15:             first"});
    EXPECT_EQ(encoded.ScreenAt(60), Screen{"15:             second"});
    EXPECT_EQ(encoded.ScreenAt(120), Screen{});
}

TEST(Encode608Test, OtherFrameRatesPutEveryPairOnAFrameOfTheRate) {
    // Times are given in seconds here because Frame() counts frames at 29.97 and would not fall on
    // the frames of this rate.
    Caption608EncodeOptions options;
    options.mFrameRate = kromediatypes::kFrameRate_PAL25;
    Encoded encoded;
    CaptionCue cue;
    cue.mStart = TickTime::SecondsToTime(2.0);
    cue.mEnd = TickTime::SecondsToTime(4.0);
    cue.mLines.push_back(CaptionCueLine{Span(u"PAL")});
    ASSERT_TRUE(Encode608Track({cue}, options, encoded.mTrack, encoded.mReport));
    for (const auto& entry : kro_test::ChunkBytesOf(encoded.mTrack)) EXPECT_EQ(entry.first.GetTicks() % 1080000, 0);
    CaptioningModelPtr model;
    const DecodeStream stream(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_None);
    // At 25 frames a second a frame lasts 0.04 s, so 1.96 is the last frame before the cue starts
    // at 2.0.
    GetModelFromData(encoded.mTrack, kromediatypes::kTime_Zero, TickTime::SecondsToTime(1.96), stream, model);
    EXPECT_EQ(kro_test::Screen(model), Screen{});
    model = nullptr;
    GetModelFromData(encoded.mTrack, kromediatypes::kTime_Zero, TickTime::SecondsToTime(2.0), stream, model);
    EXPECT_EQ(kro_test::Screen(model), Screen{"15:              PAL"});
}

// A note sent twice arrives as four equal pairs: the first is shown, the second dropped as its
// copy, the third shown, the fourth dropped. Sent as two pairs, the two notes would come back as
// one. The cue mixes the special set, with the music note, and the extended set.
TEST(Encode608Test, TheSameSpecialOrExtendedCharacterTwiceIsShownTwice) {
    // Each is a doubled control code: the second pair of a code is taken as
    // its copy, a third as the next character.
    const Encoded encoded = Encode({Cue(60, 120, {u"\u266A\u266A \u00A1\u00A1 \u00DC\u00DC"})});
    EXPECT_EQ(encoded.ScreenAt(60), Screen{"15:           \u266A\u266A \u00A1\u00A1 \u00DC\u00DC"});
}

TEST(Encode608Test, SubtitlesReadAndEncodedStandWhereTheFileSays) {
    CaptionCueFile file;
    // The times are whole frames at 29.97: 2.002 s is frame 60 and 5.005 s is frame 150, so the
    // checks below can use frame numbers.
    ReadWebVTTText("WEBVTT\n\n"
                   "00:02.002 --> 00:04.004 line:0 position:25% align:start\nTop, a quarter in\n\n"
                   "00:05.005 --> 00:07.007 line:50%,center align:end\n<i>middle</i>\nright\n",
                   file);
    ASSERT_EQ(file.mCues.size(), 2u);
    const Encoded encoded = Encode(file.mCues);
    EXPECT_EQ(encoded.ScreenAt(60), Screen{"1:        Top, a quarter in"});
    // With align:end and no position the rows end at the right edge, so "middle" starts at column
    // 26 and "right" at 27.
    EXPECT_EQ(encoded.ScreenAt(150), (Screen{"8:                          middle", "9:                           right"}));
    EXPECT_EQ(CellStyles(encoded.ModelAt(150), 8), "wi wi wi wi wi wi");
}

}  // namespace
}  // namespace krocaptioning
