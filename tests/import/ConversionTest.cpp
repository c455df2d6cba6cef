// ConvertFileDataToCaptionData: imported entries become chunks of a track.
#include "import/CaptionFileParser.h"

#include <krocaptioning/CaptionImport>

#include <gtest/gtest.h>

#include <vector>

namespace krocaptioning {
namespace {

// A second is 27,000,000 ticks, and 27,000,000 * 1001 / 30000 is 900,900.
constexpr std::int64_t kTicksPerFrame2997 = 900900;  // 1001/30000 s

// The file data an import of these lines would give.
FileData ParseToFileData(const std::vector<std::u16string>& inLines, bool inSCC) {
    // Lines go straight to the parser, so no file is needed. The mode is set before the first
    // line, and only format and entries are carried over; header texts and notes stay at their
    // defaults.
    CaptionFileParser parser;
    if (inSCC) parser.SetSCCMode();
    for (const std::u16string& line : inLines) parser.HandleLine(line);
    FileData data;
    data.mFormat = inSCC ? Data::kDataFormat_608 : Data::kDataFormat_708;
    data.mEntries = parser.mEntries;
    return data;
}

// The marker keeps a missing chunk apart from a stored chunk without bytes, which gives an empty
// vector. The tests for empty chunks depend on that difference.
std::vector<std::uint8_t> ChunkBytes(const Data& inTrack, std::int64_t inTicks) {
    DataChunkPtr chunk;
    if (!inTrack.GetDataChunk(TickTime::TicksToTime(inTicks), chunk)) return {0xEE, 0xEE};  // marks "no chunk"
    return std::vector<std::uint8_t>(chunk->mData.begin(), chunk->mData.end());
}

std::vector<std::int64_t> ChunkTimes(const Data& inTrack) {
    DataChunkList chunks;
    inTrack.GetData(chunks);
    std::vector<std::int64_t> times;
    for (const DataChunkPtr& chunk : chunks) times.push_back(chunk->mTime.GetTicks());
    return times;
}

TEST(ConvertFileDataToCaptionData, SCCWordsBecomeOnePairPerFrame) {
    const FileData fileData = ParseToFileData({u"00:00:01;00 9420 942c"}, true);
    Data track;
    ConvertFileDataToCaptionData(fileData, track, kromediatypes::kTime_Zero);
    EXPECT_EQ(track.GetFormat(), Data::kDataFormat_608);
    // 00:00:01;00 is frame 30, so the first word lands at 30 * 900,900 = 27,027,000 ticks and the
    // second word one frame later.
    const std::int64_t second = 30 * kTicksPerFrame2997;
    EXPECT_EQ(ChunkTimes(track), (std::vector<std::int64_t>{second, second + kTicksPerFrame2997}));
    // The word fills the first two bytes. The other two are 80 80, null bytes with odd parity.
    EXPECT_EQ(ChunkBytes(track, second), (std::vector<std::uint8_t>{0x94, 0x20, 0x80, 0x80}));
    EXPECT_EQ(ChunkBytes(track, second + kTicksPerFrame2997), (std::vector<std::uint8_t>{0x94, 0x2C, 0x80, 0x80}));
}

TEST(ConvertFileDataToCaptionData, MCCEntryIsDecodedAsCompressedHex) {
    // The two caption lines share one timecode and follow each other directly, so they are joined:
    // the single chunk ends with the 00 that Z stands for. The 30DF rate makes a frame 900,900
    // ticks long, as in the SCC case.
    const FileData fileData = ParseToFileData({u"Time Code Rate=30DF", u"00:00:01;00 T0203", u"00:00:01;00 Z"}, false);
    Data track;
    ConvertFileDataToCaptionData(fileData, track, kromediatypes::kTime_Zero);
    EXPECT_EQ(track.GetFormat(), Data::kDataFormat_708);
    // T is 61 01, Z is 00.
    EXPECT_EQ(ChunkBytes(track, 30 * kTicksPerFrame2997), (std::vector<std::uint8_t>{0x61, 0x01, 0x02, 0x03, 0x00}));
}

TEST(ConvertFileDataToCaptionData, FormatZeroGivesEmpty708Chunks) {
    // A default file data adds nothing and sets the format to 708.
    Data track;
    // Gives the track one 608 chunk first, so that the next conversion can show that it changes
    // the format but leaves stored chunks alone.
    ConvertFileDataToCaptionData(ParseToFileData({u"00:00:01;00 9420"}, true), track, kromediatypes::kTime_Zero);
    ASSERT_EQ(track.GetChunkCount(), 1u);
    ConvertFileDataToCaptionData(FileData(), track, kromediatypes::kTime_Zero);
    EXPECT_EQ(track.GetFormat(), Data::kDataFormat_708);
    EXPECT_EQ(track.GetChunkCount(), 1u);

    // Without a Time Code Rate line these timecodes count whole seconds of 27,000,000 ticks.
    // Clearing the format afterwards keeps the entries, so their times still produce chunks, but
    // their text is not decoded into bytes.
    FileData formatless = ParseToFileData({u"00:00:01:00 T0203", u"00:00:02:00 9420"}, false);
    formatless.mFormat = static_cast<Data::DataFormat>(0);
    Data other;
    ConvertFileDataToCaptionData(formatless, other, kromediatypes::kTime_Zero);
    EXPECT_EQ(other.GetFormat(), Data::kDataFormat_708);
    EXPECT_EQ(ChunkTimes(other), (std::vector<std::int64_t>{27000000, 54000000}));
    // An absent chunk would give EE EE here, so an empty result proves that the chunk exists.
    EXPECT_TRUE(ChunkBytes(other, 27000000).empty());
    EXPECT_TRUE(ChunkBytes(other, 54000000).empty());
}

TEST(ConvertFileDataToCaptionData, SameMCCDataTwiceStoresNothingNew) {
    const FileData fileData =
        ParseToFileData({u"Time Code Rate=30", u"00:00:01:00 T0203", u"00:00:01:01 T0405", u"00:00:01:02 T0607"}, false);
    Data track;
    ConvertFileDataToCaptionData(fileData, track, kromediatypes::kTime_Zero);
    const std::vector<std::int64_t> times = ChunkTimes(track);
    ASSERT_EQ(times.size(), 3u);
    DataChunkPtr before;
    ASSERT_TRUE(track.GetDataChunk(TickTime::TicksToTime(times[1]), before));

    // The second pass meets a taken time for every entry, so the list of times must not grow or
    // move.
    ConvertFileDataToCaptionData(fileData, track, kromediatypes::kTime_Zero);
    EXPECT_EQ(ChunkTimes(track), times);
    DataChunkPtr after;
    ASSERT_TRUE(track.GetDataChunk(TickTime::TicksToTime(times[1]), after));
    EXPECT_EQ(after->mData, before->mData);
}

// The third line returns to the time of the first, but another time lies between them, so the
// parser leaves them as separate entries. The conversion then finds the time taken and drops T03.
// T stands for 61 01, so T01 reads as 61 01 01.
TEST(ConvertFileDataToCaptionData, EqualTimesKeepTheFirstEntry) {
    // Entries at one time that were not joined: the first reaches the track.
    const FileData fileData = ParseToFileData({u"00:00:01:00 T01", u"00:00:01:01 T02", u"00:00:01:00 T03"}, false);
    Data track;
    ConvertFileDataToCaptionData(fileData, track, kromediatypes::kTime_Zero);
    EXPECT_EQ(ChunkBytes(track, 27000000), (std::vector<std::uint8_t>{0x61, 0x01, 0x01}));
}

TEST(ConvertFileDataToCaptionData, StartTimeIsSubtracted) {
    // An SCC line gives one entry per word, so index 1 is 942c, the first word of the second line,
    // at frame 60.
    const FileData fileData = ParseToFileData({u"00:00:01;00 9420", u"00:00:02;00 942c 942f"}, true);
    Data track;
    // With the second line's time as start, that line lands at zero and the
    // first line a second before it.
    ConvertFileDataToCaptionData(fileData, track, fileData.mEntries[1].mTime);
    // Frames 30, 60 and 61 less a start of 60 give -30, 0 and 1. A time before zero is kept, not
    // dropped or raised to zero.
    EXPECT_EQ(ChunkTimes(track), (std::vector<std::int64_t>{-30 * kTicksPerFrame2997, 0, kTicksPerFrame2997}));
    EXPECT_EQ(ChunkBytes(track, 0), (std::vector<std::uint8_t>{0x94, 0x2C, 0x80, 0x80}));
}

}  // namespace
}  // namespace krocaptioning
