// The import report: line numbers as a reader of the file counts them, the
// notes the conversion adds (CDP checksums, times already held) and how they
// merge, the reason texts and the copy of a FileData.
#include "support/CaptionPackets.h"
#include "support/ImportValues.h"
#include "support/Files.h"

#include <krocaptioning/CaptionImport>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace krocaptioning {
namespace {

using namespace kro_test;

struct LineEndCase {
    const char* mName;
    const char* mBreak;
};

// Line 1 header, 2 blank, 3 caption, 4 and 5 blank, 6 unknown, 7 comment, 8
// unknown: every line break counts, blank lines included.
TEST(ImportNotes, LinesAreNumberedAsInTheFile) {
    const LineEndCase cases[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};
    for (const LineEndCase& c : cases) {
        SCOPED_TRACE(c.mName);
        const std::string b = c.mBreak;
        const std::string text = "Scenarist_SCC V1.0" + b + b + "00:00:01;00\t9420" + b + b + "  " + b +
                                 "garbage" + b + "// comment" + b + "more garbage" + b;
        TemporaryDirectory directory;
        FileData data;
        ASSERT_TRUE(ImportCaptionFile(directory.Write("a.scc", text), data));
        ASSERT_EQ(data.mEntries.size(), 1u);
        EXPECT_EQ(data.mEntries[0].mLine, 3);
        EXPECT_EQ(ValuesOf(data.mNotes), (std::vector<NoteValues>{{ImportNote::kKind_LinesIgnored, 2, 6, 0}}));
        ASSERT_EQ(data.mNotes.size(), 1u);
        EXPECT_TRUE(data.mNotes[0].mReason == GetImportNoteReason(ImportNote::kKind_LinesIgnored));
    }
}

// The file is read in blocks of 64 KiB: a CR LF pair split over two blocks
// still ends one line.
TEST(ImportNotes, LineBreakSplitOverTwoBlocksCountsOnce) {
    const std::size_t block = 64 * 1024;
    std::string text = "Scenarist_SCC V1.0\r\n00:00:01;00 9420";
    while (text.size() < block - 1) text += " 8080";
    text.resize(block - 1, '0');
    text += "\r\ngarbage\r\n";
    ASSERT_EQ(text[block - 1], '\r');
    ASSERT_EQ(text[block], '\n');
    TemporaryDirectory directory;
    FileData data;
    ASSERT_TRUE(ImportCaptionFile(directory.Write("a.scc", text), data));
    // The filler's last word, cut to fit the block, is not four hex digits.
    EXPECT_EQ(ValuesOf(data.mNotes), (std::vector<NoteValues>{{ImportNote::kKind_LinesIgnored, 1, 3, 0},
                                                              {ImportNote::kKind_SCCWordsMalformed, 1, 2, 0}}));
}

// Words that are not four hex digits (a letter past f, too short, too long)
// take their frames without data and are noted with the first line.
TEST(ImportNotes, MalformedSCCWordsAreFramesWithoutData) {
    TemporaryDirectory directory;
    FileData data;
    ASSERT_TRUE(ImportCaptionFile(directory.Write("a.scc", "Scenarist_SCC V1.0\n\n00:00:01;00\t9420 94g0 942 94200 942F\n"
                                                           "\n00:00:02;00\t94x\n"),
                                  data));
    ASSERT_EQ(data.mEntries.size(), 2u);
    EXPECT_EQ(data.mEntries[0].mText, u"9420");
    EXPECT_EQ(data.mEntries[1].mText, u"942F");
    const TickTime frame = TickTime::FrameDuration(kromediatypes::kFrameRate_NTSC2997);
    EXPECT_EQ((data.mEntries[1].mTime - data.mEntries[0].mTime).GetTicks(), 4 * frame.GetTicks());
    EXPECT_EQ(ValuesOf(data.mNotes), (std::vector<NoteValues>{{ImportNote::kKind_SCCWordsMalformed, 4, 3, 0}}));
}

// A caption line repeated byte for byte (a copy at the same time, blank lines
// between) is read once and needs no note; a repeat with other words is placed
// after the words before it, as any line.
TEST(ImportNotes, ALineRepeatedByteForByteIsReadOnce) {
    TemporaryDirectory directory;
    FileData data;
    ASSERT_TRUE(ImportCaptionFile(
        directory.Write("a.scc", "Scenarist_SCC V1.0\n\n00:00:01;00\t9420 c1c2\n\n00:00:01;00\t9420 c1c2 \n"
                                 "00:00:01;00\t9420 c1c3\n"),
        data));
    ASSERT_EQ(data.mEntries.size(), 4u);
    EXPECT_EQ(data.mEntries[2].mLine, 6);
    EXPECT_EQ(ValuesOf(data.mNotes), (std::vector<NoteValues>{{ImportNote::kKind_SCCLinesDelayed, 1, 6, 2}}));
    FileData mcc;
    const std::string line = "00:00:01;00\t" + std::string("6101") + "\n";
    ASSERT_TRUE(ImportCaptionFile(directory.Write("a.mcc", "File Format=MacCaption_MCC V1.0\n\nTime Code Rate=30DF\n\n" +
                                                               line + line),
                                  mcc));
    EXPECT_EQ(mcc.mEntries.size(), 1u);
    EXPECT_TRUE(mcc.mNotes.empty());
}

TEST(ImportNotes, EveryKindHasItsOwnReason) {
    std::set<std::u16string> reasons;
    for (std::int32_t kind = ImportNote::kKind_SCCLinesDelayed; kind <= ImportNote::kKind_CdpFrameRatesIgnored; ++kind) {
        const std::u16string reason = GetImportNoteReason(static_cast<ImportNote::Kind>(kind));
        EXPECT_FALSE(reason.empty()) << kind;
        reasons.insert(reason);
    }
    EXPECT_EQ(reasons.size(), static_cast<std::size_t>(ImportNote::kKind_CdpFrameRatesIgnored + 1));
    EXPECT_TRUE(GetImportNoteReason(static_cast<ImportNote::Kind>(-1)).empty());
    EXPECT_TRUE(GetImportNoteReason(static_cast<ImportNote::Kind>(ImportNote::kKind_CdpFrameRatesIgnored + 1)).empty());
}

TEST(ImportNotes, CopyOfFileDataKeepsTheNotes) {
    TemporaryDirectory directory;
    FileData data;
    ASSERT_TRUE(ImportCaptionFile(
        directory.Write("a.scc", "Scenarist_SCC V1.0\n00:00:01;00 9420 942c\n00:00:01;00 942f\n"), data));
    const FileData copy(data);
    EXPECT_EQ(ValuesOf(copy.mNotes), (std::vector<NoteValues>{{ImportNote::kKind_SCCLinesDelayed, 1, 3, 2}}));
    EXPECT_EQ(copy.mEntries[2].mLine, 3);
}

TEST(ImportNotes, ANewImportReplacesTheNotes) {
    TemporaryDirectory directory;
    FileData data;
    ASSERT_TRUE(ImportCaptionFile(directory.Write("a.scc", "garbage\n"), data));
    ASSERT_EQ(data.mNotes.size(), 1u);
    ASSERT_TRUE(ImportCaptionFile(directory.Write("b.scc", "Scenarist_SCC V1.0\n"), data));
    EXPECT_TRUE(data.mNotes.empty());
}

// CDP variants: a whole one, one whose checksum byte is missing (cdp_length
// and the ANC data count equal to the bytes that are there), one whose
// checksum does not add up.
BinaryData CdpWithoutChecksum(const BinaryData& inCdp) {
    BinaryData cut(inCdp.begin(), inCdp.end() - 1);
    cut[2] = static_cast<std::uint8_t>(cut.size());
    return cut;
}

BinaryData CdpWithWrongChecksum(const BinaryData& inCdp) {
    BinaryData wrong = inCdp;
    wrong.back() = static_cast<std::uint8_t>(wrong.back() + 1);
    return wrong;
}

struct ChecksumCase {
    const char* mName;
    BinaryData (*mChange)(const BinaryData&);
    std::vector<NoteValues> mNotes;
};

BinaryData Unchanged(const BinaryData& inCdp) { return inCdp; }

TEST(ImportNotes, CdpsWithABadOrMissingChecksumAreReadAndNoted) {
    const ChecksumCase cases[] = {
        {"whole", &Unchanged, {}},
        {"checksum missing", &CdpWithoutChecksum, {{ImportNote::kKind_CdpChecksumMissing, 2, 3, 0}}},
        {"checksum wrong", &CdpWithWrongChecksum, {{ImportNote::kKind_CdpChecksumWrong, 2, 3, 0}}},
    };
    for (const ChecksumCase& c : cases) {
        SCOPED_TRACE(c.mName);
        std::string text = "File Format=MacCaption_MCC V2.0\nTime Code Rate=30DF\n";
        // Field 1 94 20 and field 2 15 20 (CC3 resume caption loading) in one
        // frame, field 1 94 2F in the next.
        const BinaryData first = Anc(c.mChange(Cdp(CcDataSection(
            {{kMarkerField1, 0x94, 0x20}, {kMarkerField2, 0x15, 0x20}}))));
        const BinaryData second = Anc(c.mChange(Cdp(CcDataSection({{kMarkerField1, 0x94, 0x2F}}))));
        for (const BinaryData* payload : {&first, &second}) {
            std::u16string hex;
            EncodeCompressedHex(*payload, hex);
            text += (payload == &first ? "00:00:01;00\t" : "00:00:01;01\t") + krocore::UTF16to8(hex) + "\n";
        }
        TemporaryDirectory directory;
        FileData data;
        ASSERT_TRUE(ImportCaptionFile(directory.Write("a.mcc", text), data));
        EXPECT_TRUE(data.mNotes.empty());

        Data track;
        std::vector<ImportNote> notes;
        ConvertFileDataToCaptionData(data, track, kromediatypes::kTime_Zero, notes);
        EXPECT_EQ(ValuesOf(notes), c.mNotes);
        EXPECT_EQ(track.Get708Flavor(), Data::kDataFormat708Flavor_608Only);
        BinaryData pairs;
        TickTime time = TickTime::TicksToTime(-1);
        ASSERT_TRUE(GetNext608Data(track, time, pairs));
        EXPECT_EQ(pairs, BinaryData({0x94, 0x20, 0x15, 0x20}));
        // The overload without notes stores the same.
        Data plain;
        ConvertFileDataToCaptionData(data, plain, kromediatypes::kTime_Zero);
        EXPECT_EQ(plain.GetChunkCount(), track.GetChunkCount());
        EXPECT_EQ(plain.Get708Flavor(), track.Get708Flavor());
    }
}

TEST(ImportNotes, ChunksAtTimesAlreadyHeldAreCountedIntoOneNote) {
    TemporaryDirectory directory;
    FileData data;
    ASSERT_TRUE(ImportCaptionFile(
        directory.Write("a.scc", "Scenarist_SCC V1.0\n\n00:00:01;00 9420 942c\n00:00:02;00 942f\n"), data));
    ASSERT_TRUE(data.mNotes.empty());
    Data track;
    std::vector<ImportNote> notes;
    ConvertFileDataToCaptionData(data, track, kromediatypes::kTime_Zero, notes);
    EXPECT_TRUE(notes.empty());
    // The same file again: every time is held already; a third time counts
    // into the same note.
    ConvertFileDataToCaptionData(data, track, kromediatypes::kTime_Zero, notes);
    EXPECT_EQ(ValuesOf(notes), (std::vector<NoteValues>{{ImportNote::kKind_TimesAlreadyHeld, 3, 3, 0}}));
    ConvertFileDataToCaptionData(data, track, kromediatypes::kTime_Zero, notes);
    EXPECT_EQ(ValuesOf(notes), (std::vector<NoteValues>{{ImportNote::kKind_TimesAlreadyHeld, 6, 3, 0}}));
    EXPECT_EQ(track.GetChunkCount(), 3u);
    // Shifted by a start time nothing collides.
    std::vector<ImportNote> shiftedNotes;
    ConvertFileDataToCaptionData(data, track, TickTime::TicksToTime(27000000 * 10), shiftedNotes);
    EXPECT_TRUE(shiftedNotes.empty());
}

TEST(ImportNotes, ConversionNotesJoinTheFileNotesInKindOrder) {
    TemporaryDirectory directory;
    FileData data;
    ASSERT_TRUE(ImportCaptionFile(directory.Write("a.txt", "Scenarist_SCC V1.0\n00:00:01;00 9420\n"), data));
    std::vector<ImportNote> notes = data.mNotes;
    Data track;
    ConvertFileDataToCaptionData(data, track, kromediatypes::kTime_Zero, notes);
    ConvertFileDataToCaptionData(data, track, kromediatypes::kTime_Zero, notes);
    EXPECT_EQ(ValuesOf(notes), (std::vector<NoteValues>{{ImportNote::kKind_ReadAsSCCByHeader, 1, 1, 0},
                                                        {ImportNote::kKind_TimesAlreadyHeld, 1, 2, 0}}));
}

}  // namespace
}  // namespace krocaptioning
