// Cues encoded as 608 and decoded back by our decoder on the cue frames: the
// text stands where it was asked, in its styles, at the right frames.
#include <krocaptioning/Captioning>

#include "decode608/CharacterSets.h"
#include "support/ModelDump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krocaptioning {
namespace {

using kromediatypes::kFrameRate_NTSC2997;
constexpr std::int64_t kFrameTicks = 900900;  // one frame at 29.97

TickTime Frame(std::int64_t inFrame) { return TickTime::TicksToTime(inFrame * kFrameTicks); }

CaptionCueSpan Span(const std::u16string& inText, bool inItalic = false, bool inUnderline = false,
                    CaptionCueColor inColor = kCaptionCueColor_White) {
    CaptionCueSpan span;
    span.mText = inText;
    span.mItalic = inItalic;
    span.mUnderline = inUnderline;
    span.mColor = inColor;
    return span;
}

CaptionCue Cue(std::int64_t inStart, std::int64_t inEnd, const std::vector<std::u16string>& inLines) {
    CaptionCue cue;
    cue.mStart = Frame(inStart);
    cue.mEnd = Frame(inEnd);
    for (const std::u16string& line : inLines) cue.mLines.push_back(CaptionCueLine{Span(line)});
    return cue;
}

struct Encoded {
    Data mTrack;
    CaptionEncodeReport mReport;
    DecodeStream::Decode608Stream mStream = DecodeStream::kDecode608Stream_CC1;

    CaptioningModelPtr ModelAt(std::int64_t inFrame) const {
        CaptioningModelPtr model;
        GetModelFromData(mTrack, kromediatypes::kTime_Zero, Frame(inFrame),
                         DecodeStream(mStream, DecodeStream::kDecode708Stream_None), model);
        return model;
    }
    std::vector<std::string> ScreenAt(std::int64_t inFrame) const { return kro_test::Screen(ModelAt(inFrame)); }
};

Encoded Encode(const std::vector<CaptionCue>& inCues,
               Caption608EncodeOptions::Style inStyle = Caption608EncodeOptions::kStyle_PopOn,
               DecodeStream::Decode608Stream inStream = DecodeStream::kDecode608Stream_CC1) {
    Encoded encoded;
    Caption608EncodeOptions options;
    options.mStyle = inStyle;
    options.mStream = inStream;
    encoded.mStream = inStream;
    EXPECT_TRUE(Encode608Track(inCues, options, encoded.mTrack, encoded.mReport)) << encoded.mReport.mError;
    return encoded;
}

using Screen = std::vector<std::string>;

TEST(Encode608Test, PopOnShowsEachCueCentredAtTheBottomFromItsStartToItsEnd) {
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
    EXPECT_EQ(encoded.mReport.mDelayedCaptions, 0);
}

// The style of every cell that is not a space, one letter per cell: '.'
// plain white, else the colour's letter (g b c r y m k, w for white), then i
// and u where set, cells separated by spaces.
std::string CellStyles(const CaptioningModelPtr& inModel, std::int32_t inRow) {
    constexpr struct {
        std::uint8_t mRaw;
        char mLetter;
    } kColors[] = {{0x3F, 'w'}, {0x0C, 'g'}, {0x03, 'b'}, {0x0F, 'c'}, {0x30, 'r'}, {0x3C, 'y'}, {0x33, 'm'}, {0x00, 'k'}};
    std::vector<std::int32_t> order;
    inModel->GetWindowRenderOrder(order);
    std::string text;
    for (const std::int32_t id : order) {
        const CaptioningModelWindowPtr window = inModel->GetWindow(id);
        if (!window || !window->GetVisible()) continue;
        for (std::int32_t column = 0; column < 32; ++column) {
            const CaptioningModelCellPtr cell = kro_test::CellAt(inModel, id, inRow - 1, column);
            if (!cell || cell->GetCharacter() == u' ') continue;
            const TextAttributes attributes = cell->GetTextAttributes();
            std::string style;
            for (const auto& color : kColors) {
                if ((attributes.GetForegroundColor().GetRawColor() & 0x3F) == color.mRaw) style = color.mLetter;
            }
            if (attributes.IsItalic()) style += 'i';
            if (attributes.IsUnderlined()) style += 'u';
            if (!text.empty()) text += ' ';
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
        CaptionCue cue = Cue(30, 90, {});
        cue.mLines.push_back(c.mLine);
        const Encoded encoded = Encode({cue});
        const CaptioningModelPtr model = encoded.ModelAt(30);
        EXPECT_EQ(kro_test::Screen(model), Screen{c.mScreen});
        EXPECT_EQ(CellStyles(model, 15), c.mStyles);
    }
}

TEST(Encode608Test, EveryCharacterOfThe608SetsSurvivesTextToBytesToScreen) {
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
    // One cue of a full row after another, each shown for a second.
    std::vector<CaptionCue> cues;
    std::vector<std::u16string> rows;
    for (std::size_t at = 0; at < all.size(); at += 32) {
        rows.push_back(all.substr(at, 32));
        const std::int64_t start = 150 * static_cast<std::int64_t>(cues.size() + 1);
        cues.push_back(Cue(start, start + 30, {rows.back()}));
    }
    const Encoded encoded = Encode(cues);
    EXPECT_EQ(encoded.mReport.mReplacedCharacters, 0);
    EXPECT_EQ(encoded.mReport.mDelayedCaptions, 0);
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const CaptioningModelPtr model = encoded.ModelAt(150 * static_cast<std::int64_t>(i + 1));
        std::u16string shown;
        for (std::int32_t window = 0; window < 2; ++window) {
            if (model->GetWindow(window) && model->GetWindow(window)->GetVisible()) {
                shown = kro_test::PresentCells(*model, window, 14);
            }
        }
        EXPECT_EQ(krocore::UTF16to8(shown), krocore::UTF16to8(rows[i])) << "cue " << i;
    }
}

}  // namespace
}  // namespace krocaptioning
