// MCC timecodes count frames; the CDPs' frame rate, where they agree and fit
// the Time Code Rate, says how long a frame lasts. Every import path times
// the file alike.
#include "support/CaptionPackets.h"
#include "support/Tracks.h"
#include "support/Files.h"
#include "support/ImportValues.h"

#include <krocaptioning/CaptionImport>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krocaptioning {
namespace {

using namespace kro_test;
using kromediatypes::FrameRate;

// One row of the table: the header rate and the CDP rate codes go into the file that FileOf
// writes, and the other fields are what each import path must report for it.
struct ClockCase {
    const char* mName;
    const char* mTimeCodeRate;
    std::vector<std::uint8_t> mRateCodes;  // one CDP line per code, a frame apart
    // In ticks of 1/27000000 s. A rate of 24000/1001 gives 27000000 * 1001 / 24000 = 1126125.
    std::int64_t mFrameTicks;              // how long each frame lasts
    FrameRate mRate;                       // FileData::mFrameRate
    // Checked after the import to file data and after the import straight to a track. The list is
    // empty in the cases where the CDPs' rate is used.
    std::vector<NoteValues> mNotes;
};

// cdp_frame_rate codes: 1 23.976, 2 24, 3 25, 4 29.97, 5 30, 6 50, 7 59.94, 8 60.
const ClockCase kCases[] = {
    {"23.976 under 24", "24", {1, 1, 1}, 1126125, {24000, 1001}, {}},
    {"24 under 24", "24", {2, 2}, 1125000, {24, 1}, {}},
    {"25 under 25", "25", {3, 3}, 1080000, {25, 1}, {}},
    {"29.97 under 30", "30", {4, 4}, 900900, {30000, 1001}, {}},
    {"30.000 under 30", "30", {5, 5, 5}, 900000, {30, 1}, {}},
    {"60.000 under 60", "60", {8, 8}, 450000, {60, 1}, {}},
    // The line after the first names another rate: the whole file is read
    // again by the Time Code Rate.
    {"CDPs that disagree", "24", {1, 2, 1}, 1125000, {24, 1}, {{ImportNote::kKind_CdpFrameRatesIgnored, 2, 3, 0}}},
    {"a rate of another timecode", "30DF", {7, 7}, 900900, {30000, 1001},
     {{ImportNote::kKind_CdpFrameRatesIgnored, 2, 3, 0}}},
};

std::string FileOf(const ClockCase& inCase) {
    std::string text = "File Format=MacCaption_MCC V2.0\nTime Code Rate=" + std::string(inCase.mTimeCodeRate) + "\n";
    for (std::size_t i = 0; i < inCase.mRateCodes.size(); ++i) {
        // The index also goes in as the CDP's sequence number, so the lines of one case differ
        // even where their rate codes are equal.
        const BinaryData payload =
            Anc(Cdp(CcDataSection({{kMarkerField1, 0x94, 0x20}}), static_cast<std::uint16_t>(i), inCase.mRateCodes[i]));
        std::u16string hex;
        EncodeCompressedHex(payload, hex);
        // Frame 10 of second 1, then the frames after it.
        text += "00:00:01:1" + std::to_string(i) + "\t" + krocore::UTF16to8(hex) + "\n";
    }
    return text;
}

class MCCClock : public ::testing::TestWithParam<ClockCase> {};

// Entry times, rate and notes of the first import are held against the table. The track made from
// it then serves as the measure for the chunk times of the direct and the sliced import.
TEST_P(MCCClock, FramesLastWhatTheCdpsSay) {
    const ClockCase& c = GetParam();
    TemporaryDirectory directory;
    const std::u16string path = directory.Write("clock.mcc", FileOf(c));
    // Rounded to the nearest whole number, as a timecode counts whole frames per second: for
    // 24000/1001 this is (24000 + 500) / 1001 = 24, where plain division would give 23.
    const std::int64_t nominal = (c.mRate.GetNumerator() + c.mRate.GetDenominator() / 2) / c.mRate.GetDenominator();

    FileData data;
    ASSERT_TRUE(ImportCaptionFile(path, data));
    ASSERT_EQ(data.mEntries.size(), c.mRateCodes.size());
    for (std::size_t i = 0; i < data.mEntries.size(); ++i) {
        // Second 1 is worth the nominal count of frames, and the lines start at frame 10. The
        // first entry of the first case is thus frame 24 + 10 = 34, at 34 * 1126125 = 38288250
        // ticks. Drop-frame counting changes nothing here, since it skips no numbers before the
        // first full minute.
        EXPECT_EQ(data.mEntries[i].mTime.GetTicks(), (nominal + 10 + static_cast<std::int64_t>(i)) * c.mFrameTicks)
            << "line " << i;
    }
    EXPECT_EQ(data.mFrameRate, c.mRate);
    EXPECT_EQ(ValuesOf(data.mNotes), c.mNotes);

    Data whole;
    // With a start time of zero the chunks keep the file's own times, so the three tracks can be
    // compared without an offset.
    ConvertFileDataToCaptionData(data, whole, kromediatypes::kTime_Zero);
    FileData headers;
    Data direct;
    ASSERT_TRUE(ImportCaptionFileToTrack(path, kromediatypes::kTime_Zero, headers, direct));
    EXPECT_EQ(headers.mFrameRate, c.mRate);
    EXPECT_EQ(ValuesOf(headers.mNotes), c.mNotes);
    SlicedImport slices;
    ASSERT_TRUE(slices.Open(path, kromediatypes::kTime_Zero, 1));
    // Asked before the first slice is taken, so the rate must be settled by Open, even where only
    // a later line shows that the CDPs disagree.
    EXPECT_EQ(slices.GetHeaders().mFrameRate, c.mRate);
    std::vector<std::int64_t> sliced;
    while (slices.HasNextSlice()) {
        Data slice;
        ASSERT_TRUE(slices.NextSlice(slice));
        const TrackChunks& chunks = slice.GetChunks();
        // Chunks before the slice's first time are passed over. If they were collected too, the
        // list would hold times that do not belong to this slice and would no longer match the
        // whole track.
        for (auto chunk = chunks.lower_bound(slices.GetFirstTime()); chunk != chunks.end(); ++chunk) {
            sliced.push_back(chunk.Time().GetTicks());
        }
    }
    std::vector<std::int64_t> wholeTimes;
    std::vector<std::int64_t> directTimes;
    for (const auto& chunk : kro_test::ChunkBytesOf(whole)) wholeTimes.push_back(chunk.first.GetTicks());
    for (const auto& chunk : kro_test::ChunkBytesOf(direct)) directTimes.push_back(chunk.first.GetTicks());
    // Comparing whole vectors checks count and order too, so a chunk lost or read twice fails as
    // well as a shifted one. Only times are compared here, not bytes.
    EXPECT_EQ(directTimes, wholeTimes);
    EXPECT_EQ(sliced, wholeTimes);
}

INSTANTIATE_TEST_SUITE_P(Cases, MCCClock, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ClockCase>& inInfo) {
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter name, so "23.976 under 24" becomes "23_976_under_24". The
                             // names must stay distinct after this change, as duplicates are
                             // refused.
                             std::string name = inInfo.param.mName;
                             for (char& character : name) {
                                 // The cast matters because isalnum is undefined for negative
                                 // values, which a plain char can have.
                                 if (!std::isalnum(static_cast<unsigned char>(character))) character = '_';
                             }
                             return name;
                         });

// MCC files define U as E1 00 00 00; a track text keeps U as E1 00 00.
TEST(MCCLetters, UIsFourBytesInAnMCCFile) {
    TemporaryDirectory directory;
    FileData data;
    // T stands for 61 01 in both halves of this test, so the two results differ only in the length
    // of U: six bytes from the file, five from the track text.
    ASSERT_TRUE(ImportCaptionFile(directory.Write("u.mcc", "File Format=MacCaption_MCC V2.0\n00:00:01:00\tTU\n"), data));
    ASSERT_EQ(data.mEntries.size(), 1u);
    Data track;
    ConvertFileDataToCaptionData(data, track, kromediatypes::kTime_Zero);
    ASSERT_EQ(track.GetChunkCount(), 1u);
    EXPECT_EQ(kro_test::ChunkBytesOf(track).begin()->second, BinaryData({0x61, 0x01, 0xE1, 0x00, 0x00, 0x00}));

    Data text;
    text.SerializeInFromString(u"708;0;0=TU");
    ASSERT_EQ(text.GetChunkCount(), 1u);
    EXPECT_EQ(kro_test::ChunkBytesOf(text).begin()->second, BinaryData({0x61, 0x01, 0xE1, 0x00, 0x00}));
}

// A zero byte ends a line's text early: the rest is dropped, and noted.
TEST(ImportNotes, ZeroBytesThatCutLinesShortAreNoted) {
    TemporaryDirectory directory;
    FileData data;
    // Built by count, since a string made from a "\0" literal would be empty. Joined as a
    // std::string, the zero byte survives into the file.
    const std::string zero(1, '\0');
    const std::string text = "Scenarist_SCC V1.0\n\n00:00:01;00 9420" + zero + " 942c\n00:00:02;00 9421\n\n" +
                             "00:00:03;00 942c" + zero + " 942f\n";
    ASSERT_TRUE(ImportCaptionFile(directory.Write("zero.scc", text), data));
    ASSERT_EQ(data.mEntries.size(), 3u);
    EXPECT_TRUE(data.mEntries[0].mText == u"9420");
    EXPECT_TRUE(data.mEntries[1].mText == u"9421");
    EXPECT_TRUE(data.mEntries[2].mText == u"942c");
    // Both cut lines, 3 and 6, count into one note that keeps the first line number.
    EXPECT_EQ(ValuesOf(data.mNotes), (std::vector<NoteValues>{{ImportNote::kKind_LinesCutShort, 2, 3, 0}}));
}

}  // namespace
}  // namespace krocaptioning
