// Cues encoded as a 708 service and decoded back by our 708 decoder on the
// cue frames: each cue's text stands on the caption grid where its placement
// asked, in its styles, from its start frame up to its end frame.
#include <krocaptioning/Captioning>

#include "support/CaptionGrid.h"
#include "support/Tracks.h"
#include "support/Cues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krocaptioning {
namespace {

using kro_test::Cue;
using kro_test::Span;

// Checks 708 encoding by round trip: Encode() writes cues into one service of a track, optionally
// beside existing 608 pairs, and Encoded decodes that service up to a frame and gives it as a grid
// or as text. Expected screens are built with GridWith() in the same text form, so a comparison
// covers the whole grid, including the places that must stay empty. Rows and columns count from 0
// here. Further tests check what the report counts, that refused options leave the track as it
// was, and that encoding in slices gives the same data as encoding in one go.
TickTime Frame(std::int64_t inFrame) { return kro_test::Frame2997(inFrame); }

struct Encoded {
    Data mTrack;
    CaptionEncodeReport mReport;
    DecodeStream::Decode708Stream mService = DecodeStream::kDecode708Stream_Service1;

    kro_test::CaptionGrid GridAt(std::int64_t inFrame) const {
        CaptioningModelPtr model;
        GetModelFromData(mTrack, kromediatypes::kTime_Zero, Frame(inFrame),
                         DecodeStream(DecodeStream::kDecode608Stream_None, mService), model);
        // Without a model the result is an empty grid, so a frame with nothing decoded can be
        // compared like any other.
        return model ? kro_test::Grid708(*model) : kro_test::CaptionGrid();
    }
    std::string TextAt(std::int64_t inFrame) const { return kro_test::GridText(GridAt(inFrame)); }
};

// Without in608 the track is built from an empty Data, so it gets no 608 pairs to carry along.
Encoded Encode(const std::vector<CaptionCue>& inCues, std::int32_t inService = 1, const Data& in608 = Data()) {
    Encoded encoded;
    Caption708EncodeOptions options;
    options.mService = inService;
    // Services are numbered from 1 in the options but from 0 in the decoder's enum, so service 3
    // is read as value 2.
    encoded.mService = static_cast<DecodeStream::Decode708Stream>(inService - 1);
    EXPECT_TRUE(Encode708Track(inCues, in608, options, encoded.mTrack, encoded.mReport)) << encoded.mReport.mError;
    return encoded;
}

// The grid's text with inLines standing at their rows and columns.
struct Placed {
    // Must be 0 to 14, because it is used as an index into the 15 rows without a check.
    std::int32_t mRow;
    // The number of spaces put before the text, so column 0 is the left edge.
    std::int32_t mColumn;
    std::string mText;
};
// Each of the 15 rows ends with a newline even when empty, so an empty list gives 15 newlines,
// which is the text of a blank screen. Rows get no trailing spaces. Two entries for the same row
// do not combine: the later one replaces the earlier.
std::string GridWith(const std::vector<Placed>& inLines) {
    std::vector<std::string> rows(15);
    for (const Placed& line : inLines) rows[static_cast<std::size_t>(line.mRow)] = std::string(static_cast<std::size_t>(line.mColumn), ' ') + line.mText;
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

// Sets everything but the line edge, which keeps its default. A position of -1 leaves the
// horizontal place to the alignment, as the "middle_percent" case does.
CaptionCuePlacement Placement(CaptionCuePlacement::Vertical inVertical, std::int32_t inLine, double inPercent,
                              double inPosition, CaptionCuePlacement::Edge inAlign) {
    CaptionCuePlacement placement;
    placement.mVertical = inVertical;
    placement.mLine = inLine;
    placement.mLinePercent = inPercent;
    placement.mPositionPercent = inPosition;
    placement.mAlign = inAlign;
    return placement;
}

struct PlacementCase {
    // Becomes part of the GoogleTest test name, so it has to be unique among the cases and made of
    // letters, digits and underscores, without spaces.
    const char* mName;
    CaptionCuePlacement mPlacement;
    std::vector<std::u16string> mLines;
    std::vector<Placed> mExpected;
};

class CuePlacement708 : public ::testing::TestWithParam<PlacementCase> {};

// Looks at the frames on both sides of each change: blank at 59, complete at 60, still complete at
// 149 and blank at 150. Text that comes a frame early or stays a frame late fails.
TEST_P(CuePlacement708, TextStandsWhereAskedFromStartToEnd) {
    const PlacementCase& c = GetParam();
    const Encoded encoded = Encode({Cue(60, 150, c.mLines, c.mPlacement)});
    EXPECT_EQ(encoded.mReport.mDelayedCaptions, 0);
    const std::string empty = GridWith({});
    EXPECT_EQ(encoded.TextAt(59), empty);
    EXPECT_EQ(encoded.TextAt(60), GridWith(c.mExpected));
    EXPECT_EQ(encoded.TextAt(149), GridWith(c.mExpected));
    EXPECT_EQ(encoded.TextAt(150), empty);
}

using P = CaptionCuePlacement;
// The columns follow from the 32-column row: 11 characters centred leave 21, so the text starts at
// 10, and 14 characters start at 9. Line -3 is row 15 - 3 = 12, and five characters ending at the
// right edge start at 27. The long line breaks into two rows of 31, since one more word would pass
// 32 in the first; with one column left over, both start at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CuePlacement708,
    ::testing::Values(
        PlacementCase{"bottom_centred", P(), {u"Hello there", u"General Kenobi"},
                      {{13, 10, "Hello there"}, {14, 9, "General Kenobi"}}},
        PlacementCase{"top_left", Placement(P::kVertical_Line, 0, 0, 0, P::kEdge_Start), {u"Top", u"left corner"},
                      {{0, 0, "Top"}, {1, 0, "left corner"}}},
        PlacementCase{"line_from_bottom_right", Placement(P::kVertical_Line, -3, 0, 100, P::kEdge_End), {u"Right"},
                      {{12, 27, "Right"}}},
        PlacementCase{"middle_percent", Placement(P::kVertical_Percent, 0, 50, -1, P::kEdge_Center), {u"Middle"},
                      {{7, 13, "Middle"}}},
        PlacementCase{"wrapped_at_32", P(),
                      {u"A line that is much longer than the thirty-two columns of a row"},
                      {{13, 0, "A line that is much longer than"}, {14, 0, "the thirty-two columns of a row"}}}),
    [](const ::testing::TestParamInfo<PlacementCase>& inInfo) { return std::string(inInfo.param.mName); });

TEST(Encode708, StylesBecomePenAttributesAndColours) {
    CaptionCue cue = Cue(30, 90, {});
    cue.mLines.push_back({Span(u"plain "), Span(u"italic", true), Span(u" "), Span(u"under", false, true),
                          Span(u" "), Span(u"yellow", false, false, kCaptionCueColor_Yellow)});
    const Encoded encoded = Encode({cue});
    const kro_test::CaptionGrid grid = encoded.GridAt(30);
    // "plain italic under yellow" (25 columns) centred on the bottom row.
    const std::size_t first = 16 - 13;
    // Samples the first and last cells of the italic and yellow runs, where a style that begins or
    // ends a cell off would show. The offsets count the cue's own characters: pen changes take no
    // cell here, so "italic" starts at 6, right after "plain" and its space.
    const struct {
        std::size_t mOffset;
        char16_t mCharacter;
        bool mItalic;
        bool mUnderline;
        std::uint8_t mForeground;
    } cells[] = {{0, u'p', false, false, 0x3F}, {6, u'i', true, false, 0x3F}, {11, u'c', true, false, 0x3F},
                 {13, u'u', false, true, 0x3F}, {19, u'y', false, false, 0x3C}, {24, u'w', false, false, 0x3C}};
    for (const auto& cell : cells) {
        const auto& shown = grid[14][first + cell.mOffset];
        // Stops here if the cell is empty, since the lines below read through the optional.
        ASSERT_TRUE(shown.has_value()) << cell.mOffset;
        EXPECT_EQ(shown->mCharacter, cell.mCharacter) << cell.mOffset;
        EXPECT_EQ(shown->mAttributes.IsItalic(), cell.mItalic) << cell.mOffset;
        EXPECT_EQ(shown->mAttributes.IsUnderlined(), cell.mUnderline) << cell.mOffset;
        EXPECT_EQ(shown->mAttributes.GetForegroundColor().GetRawColor(), cell.mForeground) << cell.mOffset;
    }
}

TEST(Encode708, BackToBackCuesSwapOnTheirFrames) {
    // The third cue lasts a single frame, so its text must come on at 150 and be gone at 151. The
    // second has another number of rows than its neighbours, so a leftover row from either swap
    // would show up in the text.
    const Encoded encoded = Encode({Cue(30, 90, {u"First"}), Cue(90, 150, {u"Second", u"two rows"}),
                                    Cue(150, 151, {u"One frame"}), Cue(200, 260, {u"After a gap"})});
    EXPECT_EQ(encoded.mReport.mDelayedCaptions, 0);
    const std::string first = GridWith({{14, 13, "First"}});
    const std::string second = GridWith({{13, 13, "Second"}, {14, 12, "two rows"}});
    EXPECT_EQ(encoded.TextAt(29), GridWith({}));
    EXPECT_EQ(encoded.TextAt(30), first);
    EXPECT_EQ(encoded.TextAt(89), first);
    EXPECT_EQ(encoded.TextAt(90), second);
    EXPECT_EQ(encoded.TextAt(149), second);
    EXPECT_EQ(encoded.TextAt(150), GridWith({{14, 11, "One frame"}}));
    EXPECT_EQ(encoded.TextAt(151), GridWith({}));
    EXPECT_EQ(encoded.TextAt(200), GridWith({{14, 10, "After a gap"}}));
    EXPECT_EQ(encoded.TextAt(260), GridWith({}));
}

// Every character of G0, G1 and G2 (and the G3 icon) goes through text,
// bytes and screen unchanged.
TEST(Encode708, EveryCharacterOfTheCodeSetsSurvives) {
    std::u16string characters;
    // Adds 94 characters; with the music note, the 96 from 0xA0 to 0xFF and the 24 listed below
    // them, the total is 215.
    for (char16_t unit = 0x21; unit <= 0x7E; ++unit) characters += unit;
    characters += u'\u266A';
    for (char16_t unit = 0xA0; unit <= 0xFF; ++unit) characters += unit;
    characters += u"\u2026\u0160\u0152\u2588\u2018\u2019\u201C\u201D\u2022\u2122\u0161\u0153\u2120\u0178"
                  u"\u215B\u215C\u215D\u215E\u2309\u230A\u2014\u230B\u2308\u263A";
    std::vector<CaptionCue> cues;
    std::vector<std::u16string> expected;
    // Takes 90 characters per cue, as three rows of 30, which is short enough not to wrap. The 215
    // characters make three cues of 90, 90 and 35, the last one with rows of 30 and 5, starting at
    // frames 60, 120 and 180.
    for (std::size_t at = 0; at < characters.size(); at += 90) {
        std::vector<std::u16string> lines;
        for (std::size_t line = at; line < std::min(characters.size(), at + 90); line += 30) {
            lines.push_back(characters.substr(line, std::min<std::size_t>(30, characters.size() - line)));
        }
        expected.push_back(std::u16string());
        for (const std::u16string& line : lines) expected.back() += line;
        cues.push_back(Cue(static_cast<std::int64_t>(60 + 60 * cues.size()), static_cast<std::int64_t>(110 + 60 * cues.size()), lines));
    }
    const Encoded encoded = Encode(cues);
    EXPECT_EQ(encoded.mReport.mReplacedCharacters, 0);
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const kro_test::CaptionGrid grid = encoded.GridAt(60 + 60 * static_cast<std::int64_t>(i));
        std::u16string shown;
        // Reads the cells from top to bottom and left to right and skips the empty ones, so the
        // rows join up in the order in which expected was built, wherever the caption stands.
        for (const auto& row : grid) {
            for (const auto& cell : row) {
                if (cell) shown += cell->mCharacter;
            }
        }
        EXPECT_EQ(krocore::UTF16to8(shown), krocore::UTF16to8(expected[i])) << "cue " << i;
    }
}

TEST(Encode708, ReplacedSplitAndSkippedCuesAreReported) {
    std::vector<std::u16string> many;
    for (int row = 0; row < 20; ++row) many.push_back(u"row " + krocore::UTF8to16(std::to_string(row)));
    // The last two cues are the skipped ones: one ends at 390 before its start at 400, the other
    // has no lines.
    const Encoded encoded = Encode({Cue(30, 90, {u"\u0101 and \u4E00"}), Cue(100, 300, many), Cue(400, 390, {u"ends first"}),
                                    Cue(500, 560, {})});
    EXPECT_EQ(encoded.mReport.mReplacedCharacters, 2);
    EXPECT_EQ(encoded.mReport.mReplacedExamples, u"\u0101\u4E00");
    EXPECT_EQ(encoded.mReport.mSplitCues, 1);
    EXPECT_EQ(encoded.mReport.mSkippedCues, 2);
    // The first character falls back to "a" and the last to a blank. The blank at the end does not
    // count for the centring: five characters start at column 13, while seven would start at 12.
    EXPECT_EQ(encoded.TextAt(30), GridWith({{14, 13, "a and"}}));
    // Twenty rows: ten in each of two captions sharing the cue's frames.
    std::vector<Placed> firstTen;
    for (int row = 0; row < 10; ++row) firstTen.push_back({5 + row, 13, "row " + std::to_string(row)});
    EXPECT_EQ(encoded.TextAt(100), GridWith(firstTen));
    // Shows only that the first caption has been replaced before the cue's last frame. The cue's
    // 200 frames are shared by two captions, and the screen is blank from 300 on.
    EXPECT_NE(encoded.TextAt(299), GridWith(firstTen));
    EXPECT_EQ(encoded.TextAt(300), GridWith({}));
}

TEST(Encode708, ServicesAndThe608PairsBesideThem) {
    const std::vector<CaptionCue> cues = {Cue(30, 90, {u"Both kinds"})};
    Caption608EncodeOptions options608;
    Data track608;
    CaptionEncodeReport report608;
    ASSERT_TRUE(Encode608Track(cues, options608, track608, report608));
    // Uses service 3 so that a mix-up with the default service 1 would be noticed, both when the
    // text is read back and in the list of streams below.
    const Encoded encoded = Encode(cues, 3, track608);
    EXPECT_EQ(encoded.mTrack.Get708Flavor(), Data::kDataFormat708Flavor_Both);
    EXPECT_EQ(encoded.TextAt(30), GridWith({{14, 11, "Both kinds"}}));
    std::vector<DecodeStream> streams;
    GetStreamsWithCaptions(encoded.mTrack, streams);
    // Stops here on another count, since the next two lines index the list. The 608 channel is
    // expected before the 708 service.
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].GetDecode608Stream(), DecodeStream::kDecode608Stream_CC1);
    EXPECT_EQ(streams[1].GetDecode708Stream(), DecodeStream::kDecode708Stream_Service3);
    // The 608 pairs of every frame, as the 608 track holds them.
    const DecodeStream cc1(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_None);
    // Goes through the times of the 608 track and asks both tracks for CC1 at each one, so a pair
    // that was dropped, moved to another frame or altered fails.
    for (const auto& [time, chunk] : kro_test::ChunkBytesOf(track608)) {
        BinaryData before;
        BinaryData after;
        ASSERT_TRUE(GetStreamDataAt(track608, cc1, time, before));
        ASSERT_TRUE(GetStreamDataAt(encoded.mTrack, cc1, time, after)) << time.GetTicks();
        EXPECT_EQ(before, after) << time.GetTicks();
    }
}

TEST(Encode708, RefusesServicesAndRatesItCannotWrite) {
    const std::vector<CaptionCue> cues = {Cue(30, 90, {u"x"})};
    // Service numbers run from 1 to 63, so 0 and 64 are the nearest values outside on either side.
    // The third entry has a valid service and differs in its rate alone.
    const struct {
        std::int32_t mService;
        kromediatypes::FrameRate mRate;
    } refused[] = {{0, kromediatypes::kFrameRate_NTSC2997},
                   {64, kromediatypes::kFrameRate_NTSC2997},
                   {1, kromediatypes::kFrameRate_Zero}};
    for (const auto& r : refused) {
        Caption708EncodeOptions options;
        options.mService = r.mService;
        options.mFrameRate = r.mRate;
        Data track;
        // Gives the track content of its own before the call. A refusal must leave its format and
        // its one chunk in place, which an empty track could not show.
        track.SetData(Data::kDataFormat_608, {DataChunkPtr(new DataChunk(Frame(1), BinaryData{0x80, 0x80}))});
        CaptionEncodeReport report;
        EXPECT_FALSE(Encode708Track(cues, Data(), options, track, report)) << r.mService;
        EXPECT_FALSE(report.mError.empty());
        EXPECT_EQ(track.GetFormat(), Data::kDataFormat_608);
        EXPECT_EQ(track.GetChunkCount(), 1u);
        // The conversion from 608 gets the same bad options and has to refuse them too, here with
        // one track as both source and output.
        EXPECT_FALSE(UpConvert608To708(track, DecodeStream::kDecode608Stream_CC1, options, track, report));
        EXPECT_FALSE(report.mError.empty());
    }
}

}  // namespace
}  // namespace krocaptioning

namespace krocaptioning {
namespace {

// The slices, beside slices of 608 pairs, hold what the whole encoding holds:
// the same frames with the same 608 pairs and service blocks.
TEST(Sliced708Encoding, SlicesHoldTheWholeEncoding) {
    // Cues of 40 frames with gaps of 5 between them. The last runs from frame 1785 to 1825, which
    // makes the encoding long enough to be cut into several slices.
    std::vector<CaptionCue> cues;
    for (std::int64_t i = 0; i < 40; ++i) {
        cues.push_back(Cue(30 + 45 * i, 70 + 45 * i, {u"Cue number " + krocore::UTF8to16(std::to_string(i)), u"second row"}));
    }
    Caption608EncodeOptions options608;
    Data whole608;
    CaptionEncodeReport report608;
    ASSERT_TRUE(Encode608Track(cues, options608, whole608, report608));
    Caption708EncodeOptions options708;
    const Encoded whole = Encode(cues, 1, whole608);

    Sliced608Encoding pairs(cues, options608, 100);
    // The 708 side draws its 608 pairs through this callback, one slice at a time, and nothing
    // else here may take slices from pairs. The lambda holds a reference, so pairs has to be
    // declared first in order to outlive service.
    Sliced708Encoding service(cues, options708, [&](Data& outSlice) { return pairs.NextSlice(outSlice); });
    DataChunkList chunks;
    std::int32_t slices = 0;
    // The list is the same for all slices, so GetData has to append to it; the chunk count below
    // would not match if just the last slice were kept.
    for (Data slice; service.NextSlice(slice); ++slices) slice.GetData(chunks);
    EXPECT_FALSE(service.HasNextSlice());
    // Makes sure that the work really was divided. With a single slice the comparison below would
    // say nothing about the joins.
    EXPECT_GT(slices, 3);
    EXPECT_EQ(service.GetReport().mDelayedCaptions, whole.mReport.mDelayedCaptions);
    Data joined;
    joined.SetData(Data::kDataFormat_708, chunks);
    // Compares the counts first, because the loop below goes through the times of the whole
    // encoding and would not notice extra chunks in the joined one.
    ASSERT_EQ(joined.GetChunkCount(), whole.mTrack.GetChunkCount());
    const DecodeStream streams[] = {
        DecodeStream(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_None),
        DecodeStream(DecodeStream::kDecode608Stream_None, DecodeStream::kDecode708Stream_Service1)};
    for (const auto& [time, chunk] : kro_test::ChunkBytesOf(whole.mTrack)) {
        for (const DecodeStream& stream : streams) {
            BinaryData expected;
            BinaryData got;
            // Compares the return values as well, so a time without data for the stream must be
            // without it in both tracks. The same calls fill the two buffers that the next line
            // compares.
            EXPECT_EQ(GetStreamDataAt(whole.mTrack, stream, time, expected), GetStreamDataAt(joined, stream, time, got));
            EXPECT_EQ(expected, got) << time.GetTicks();
        }
    }
}

}  // namespace
}  // namespace krocaptioning
