// MCC caption lines as real files write them: timecodes with ".F" and ",L"
// suffixes, ANC packets that are not caption data at a caption frame, whole
// caption packets twice at one time. Files are written at run time.
#include "support/CaptionPackets.h"
#include "import/CaptionFileParser.h"
#include "support/CaptionFileLines.h"
#include "support/ImportValues.h"
#include "support/Files.h"

#include <krocaptioning/CaptionImport>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krocaptioning {
namespace {

using namespace kro_test;

constexpr std::int64_t kTicksPerFrame2997 = 900900;  // 1001/30000 s

// The MCC text of a caption payload carrying one field-1 pair.
std::string CaptionText(std::uint8_t inFirst, std::uint8_t inSecond) {
    // The text holds the whole payload in compressed hex, not just the two bytes, so it can stand
    // after a timecode as it is.
    std::u16string text;
    EncodeCompressedHex(MakeCdpPayload({{kMarkerField1, inFirst, inSecond}}), text);
    return krocore::UTF16to8(text);
}

// An ANC packet of another kind (DID 41, SDID 01, four data words, sum), as
// written beside the caption packets of a transport stream remux.
const std::string kOtherAnc = "410104890A83015D";

// The four lines written ahead of inLines, two of them blank, fix the value of kFirstLine: adding
// or removing one means changing both. The rate 30DF likewise goes with kTicksPerFrame2997.
std::string MCCFile(const std::vector<std::string>& inLines) {
    std::string text = "File Format=MacCaption_MCC V2.0\n\nTime Code Rate=30DF\n\n";
    for (const std::string& line : inLines) text += line + "\n";
    return text;
}

// The first line of inLines is line 5 of the file.
constexpr std::int32_t kFirstLine = 5;

struct SuffixCase {
    const char* mTimecode;
    bool mCaption;  // read as a caption line at 00:00:01;00
};

// The cases mark the limits of the suffixes: ".F" takes the single digit 0 or 1, ",L" takes at
// least one digit and at most four, and ".F" must come before ",L". Each line is tried on the
// classifier alone and then through a whole import, so the two cannot drift apart.
TEST(MCCTimecodeSuffixes, SuffixesAreReadPastAndIgnored) {
    const SuffixCase cases[] = {
        {"00:00:01;00", true},       {"00:00:01;00.0", true},      {"00:00:01;00.1", true},
        {"00:00:01;00,11", true},    {"00:00:01;00.0,11", true},   {"00:00:01;00.1,10", true},
        {"00:00:01;00.1,1125", true}, {"00:00:01;00.2", false},     {"00:00:01;00.1,", false},
        {"00:00:01;00.1,12345", false}, {"00:00:01;00,1.0", false}, {"00:00:01;00.01", false},
        {"00:00:01;00x", false},
    };
    const std::string payload = CaptionText(0x94, 0x20);
    for (const SuffixCase& c : cases) {
        SCOPED_TRACE(c.mTimecode);
        const std::u16string line = krocore::UTF8to16(std::string(c.mTimecode) + " " + payload);
        // The flag selects the MCC rules. Without it only the bare timecode passes, which the
        // check below tells by its length: "00:00:01;00" has 11 characters, and the other cases
        // are longer.
        EXPECT_EQ(ClassifyCaptionFileLine(line, true), c.mCaption ? kLineKind_Caption : kLineKind_Ignored);
        // SCC files know no suffixes.
        EXPECT_EQ(ClassifyCaptionFileLine(line, false),
                  std::string(c.mTimecode).size() == 11 ? kLineKind_Caption : kLineKind_Ignored);

        TemporaryDirectory directory;
        FileData data;
        ASSERT_TRUE(ImportCaptionFile(directory.Write("a.mcc", MCCFile({krocore::UTF16to8(line)})), data));
        if (c.mCaption) {
            ASSERT_EQ(data.mEntries.size(), 1u);
            // The same time is wanted whatever the suffix: second 1, frame 0 is frame 30, at 30 *
            // 900900 = 27027000 ticks.
            EXPECT_EQ(data.mEntries[0].mTime.GetTicks(), 30 * kTicksPerFrame2997);
            EXPECT_TRUE(data.mEntries[0].mText == krocore::UTF8to16(payload));
            EXPECT_EQ(data.mEntries[0].mLine, kFirstLine);
            EXPECT_TRUE(data.mNotes.empty());
        } else {
            // A refused suffix drops the whole line. It is not read as a caption with the suffix
            // cut off, and the note is the one trace it leaves.
            EXPECT_TRUE(data.mEntries.empty());
            EXPECT_EQ(ValuesOf(data.mNotes),
                      (std::vector<NoteValues>{{ImportNote::kKind_LinesIgnored, 1, kFirstLine, 0}}));
        }
    }
}

// The plain line after the refused one must still be read, so a suffix costs an SCC file that line
// and no more.
TEST(MCCTimecodeSuffixes, SCCLineWithASuffixIsIgnoredAndNoted) {
    TemporaryDirectory directory;
    FileData data;
    ASSERT_TRUE(ImportCaptionFile(
        directory.Write("a.scc", "Scenarist_SCC V1.0\n\n00:00:01;00.1 9420\n00:00:02;00 942c\n"), data));
    ASSERT_EQ(data.mEntries.size(), 1u);
    EXPECT_TRUE(data.mEntries[0].mText == u"942c");
    EXPECT_EQ(ValuesOf(data.mNotes), (std::vector<NoteValues>{{ImportNote::kKind_LinesIgnored, 1, 3, 0}}));
}

// The frame is counted from 00:00:00;00 at 30 a second, so 00:00:01;01 is 31. For a packet joined
// from several lines, the line number is that of its first piece.
struct ExpectedEntry {
    std::int64_t mFrame;
    std::string mText;
    std::int32_t mLine;
};

struct AncCase {
    const char* mName;
    std::vector<std::string> mLines;
    // Must be in time order and without gaps between frames, because the wanted chunk count is
    // worked out as last frame minus first plus one: frames 30 and 31 give 2, frame 30 twice gives
    // 1.
    std::vector<ExpectedEntry> mEntries;
    std::vector<NoteValues> mNotes;  // of the import and the conversion
};

TEST(MCCAncPackets, OnlyCaptionPacketsTakeAFrame) {
    // The two captions carry different pairs, so a comparison of text or bytes shows which of them
    // was kept.
    const std::string caption = CaptionText(0x94, 0x20);
    const std::string other = CaptionText(0x94, 0x2C);
    // Neither piece is a whole packet, which is what makes the import join them. The cut at ten
    // characters needs a caption text longer than that, or nothing would be left for the second
    // line.
    const std::string half = caption.substr(0, 10);
    const std::string rest = caption.substr(10);
    const AncCase cases[] = {
        {"another packet before the caption packet",
         {"00:00:01;00.0,10 " + kOtherAnc, "00:00:01;00.1,10 " + kOtherAnc, "00:00:01;00 " + caption},
         {{30, caption, kFirstLine + 2}},
         {{ImportNote::kKind_AncPacketsSkipped, 2, kFirstLine, 0}}},
        {"another packet after the caption packet",
         {"00:00:01;00 " + caption, "00:00:01;00.0,10 " + kOtherAnc, "00:00:01;01 " + other},
         {{30, caption, kFirstLine}, {31, other, kFirstLine + 2}},
         {{ImportNote::kKind_AncPacketsSkipped, 1, kFirstLine + 1, 0}}},
        {"a frame of other packets only",
         {"00:00:01;00 " + kOtherAnc, "00:00:01;00.1,10 " + kOtherAnc},
         {},
         {{ImportNote::kKind_AncPacketsSkipped, 2, kFirstLine, 0}}},
        {"a caption packet over two lines is joined",
         {"00:00:01;00 " + half, "00:00:01;00 " + rest},
         {{30, caption, kFirstLine}},
         {}},
        {"text that is no ANC packet is kept as it was",
         {"00:00:01;00 9420 942c"},
         {{30, "9420 942c", kFirstLine}},
         {}},
        {"a second whole caption packet at one time is not stored",
         {"00:00:01;00 " + caption, "00:00:01;00 " + other},
         {{30, caption, kFirstLine}, {30, other, kFirstLine + 1}},
         {{ImportNote::kKind_TimesAlreadyHeld, 1, kFirstLine + 1, 0}}},
    };
    for (const AncCase& c : cases) {
        SCOPED_TRACE(c.mName);
        TemporaryDirectory directory;
        FileData data;
        ASSERT_TRUE(ImportCaptionFile(directory.Write("a.mcc", MCCFile(c.mLines)), data));
        // Fatal on purpose: the loops below index both lists by the same number.
        ASSERT_EQ(data.mEntries.size(), c.mEntries.size());
        for (std::size_t i = 0; i < c.mEntries.size(); ++i) {
            EXPECT_EQ(data.mEntries[i].mTime.GetTicks(), c.mEntries[i].mFrame * kTicksPerFrame2997) << i;
            EXPECT_EQ(krocore::UTF16to8(data.mEntries[i].mText), c.mEntries[i].mText) << i;
            EXPECT_EQ(data.mEntries[i].mLine, c.mEntries[i].mLine) << i;
        }
        // The conversion adds to a copy of the import's notes, so one list covers both steps. The
        // note on a time already held comes from the conversion, as both entries are still present
        // in the file data.
        std::vector<ImportNote> notes = data.mNotes;
        Data track;
        ConvertFileDataToCaptionData(data, track, kromediatypes::kTime_Zero, notes);
        EXPECT_EQ(ValuesOf(notes), c.mNotes);
        // Each frame holds the first entry of its time.
        EXPECT_EQ(track.GetChunkCount(), c.mEntries.empty() ? 0u : static_cast<std::size_t>(
                                                                        c.mEntries.back().mFrame - c.mEntries.front().mFrame + 1));
        for (std::size_t i = 0; i < c.mEntries.size(); ++i) {
            // The later entry of a shared time is not in the track. Looking it up would find the
            // first entry's chunk and compare it with the wrong bytes.
            if (i > 0 && c.mEntries[i - 1].mFrame == c.mEntries[i].mFrame) continue;
            DataChunkPtr chunk;
            // The lookup must succeed before the chunk is dereferenced, hence the fatal check.
            ASSERT_TRUE(track.GetDataChunk(TickTime::TicksToTime(c.mEntries[i].mFrame * kTicksPerFrame2997), chunk));
            BinaryData expected;
            // The chunk has to hold the decoded bytes of the complete entry text. This applies to
            // the joined packet and also to the text that is no ANC packet.
            DecodeCompressedHex(krocore::UTF8to16(c.mEntries[i].mText), expected);
            EXPECT_EQ(chunk->mData, expected) << i;
        }
    }
}

}  // namespace
}  // namespace krocaptioning
