// The MCC writer at another rate than the track's: chunks that meet in one
// frame go into one CDP of the rate, every valid triplet kept in order and
// within one frame of where it was; more data than the rate carries is
// refused; a file's size follows its data; each file numbers its CDPs from 0.
#include "support/Files.h"
#include "support/CdpCounter.h"
#include "support/Tracks.h"

#include "payload/CcDataTriplets.h"
#include "payload/CdpBuilder.h"
#include "payload/PayloadReaders.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace kro_export_test {
namespace {

using namespace kro_test;
using namespace kromediatypes;

CaptionExportOptions FixedOptions(TimeDisplay inDisplay) {
    CaptionExportOptions options;
    options.mTimeDisplay = inDisplay;
    options.mUUID = u"01234567-89AB-4CDE-8F01-23456789ABCD";
    options.mCreationDate = u"Monday, January 1, 2024";
    options.mCreationTime = u"12:00:00";
    return options;
}

// A triplet as the writer sees it: marker, two bytes.
using TripletBytes = std::vector<std::uint8_t>;

// The valid triplets of a payload, in order.
std::vector<TripletBytes> ValidTriplets(const BinaryData& inPayload) {
    std::vector<TripletBytes> triplets;
    BinaryData joined;
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    if (!LocatePayloadCcData(inPayload, joined, begin, end)) return triplets;
    ccdata::ForEachTriplet(begin, end, ccdata::kTypes608 | ccdata::kTypes708,
                           [&](std::uint8_t inType, std::uint8_t inFirst, std::uint8_t inSecond) {
                               triplets.push_back({static_cast<std::uint8_t>(0xFC | inType), inFirst, inSecond});
                               return true;
                           });
    return triplets;
}

// A payload of host layout (cc_count 20) holding inCount valid triplets:
// a 608 pair of field 1, then caption channel data numbered from inFirst.
BinaryData HostPayload(std::size_t inCount, std::uint8_t inFirst) {
    BinaryData triplets = {kTripletField1, 0x80, 0x80};
    for (std::size_t i = 1; i < inCount; ++i) {
        // 1111 1110: valid, cc_type 2 (packet data); the bytes count up.
        triplets.insert(triplets.end(), {0xFE, inFirst, static_cast<std::uint8_t>(i)});
    }
    BinaryData payload;
    BuildCdpPayload(triplets, kHostPacketLayout, payload);
    return payload;
}

struct FileLine {
    std::int64_t mFrame;
    BinaryData mPayload;
};

// The caption lines of an MCC text as frames of the rate and payloads.
std::vector<FileLine> ReadLines(const std::string& inText, TimeDisplay inDisplay) {
    const FrameRate rate = GetFrameRateForTimeDisplay(inDisplay, kFrameRate_Zero);
    std::vector<FileLine> lines;
    for (const std::string& line : CaptionLines(inText)) {
        const auto tab = line.find('\t');
        FileLine read;
        read.mFrame = TimecodeToTime(krocore::AsciiToUTF16(line.substr(0, tab)), rate, inDisplay, 0).GetTicks() /
                      TickTime::FrameDuration(rate).GetTicks();
        DecodeCompressedHex(krocore::AsciiToUTF16(line.substr(tab + 1)), read.mPayload);
        lines.push_back(read);
    }
    return lines;
}

struct RateChangeCase {
    const char* mName;
    std::int64_t mSourceFrameTicks;
    std::size_t mTripletsPerChunk;  // valid triplets in each source chunk
    TimeDisplay mTarget;
    std::size_t mTargetCcCount;
};

const RateChangeCase kRateChanges[] = {
    // 29.97 to 24: five frames into four, the caption channel full.
    {"Full2997To24", 900900, 20, kTimeDisplay_24Timecode, 25},
    {"Light2997To24", 900900, 3, kTimeDisplay_24Timecode, 25},
    {"Full5994To30", 450450, 10, kTimeDisplay_30DropTimecode, 20},
    {"Full25To24", 1080000, 19, kTimeDisplay_24Timecode, 25},
    {"Light5994To24", 450450, 4, kTimeDisplay_24Timecode, 25},
    {"Light24To60", 1125000, 8, kTimeDisplay_60Timecode, 10},
};

class MccRateChange : public ::testing::TestWithParam<RateChangeCase> {};

TEST_P(MccRateChange, KeepsEveryTripletInOrderWithinAFrame) {
    const RateChangeCase& c = GetParam();
    std::vector<std::pair<std::int64_t, BinaryData>> chunks;
    std::vector<TripletBytes> expected;
    std::vector<std::int64_t> expectedFrame;  // the target frame each triplet's chunk falls on
    const FrameRate rate = GetFrameRateForTimeDisplay(c.mTarget, kFrameRate_Zero);
    const std::int64_t targetTicks = TickTime::FrameDuration(rate).GetTicks();
    for (std::int64_t frame = 0; frame < 120; ++frame) {
        chunks.emplace_back(frame, HostPayload(c.mTripletsPerChunk, static_cast<std::uint8_t>(frame)));
        for (const TripletBytes& triplet : ValidTriplets(chunks.back().second)) {
            expected.push_back(triplet);
            expectedFrame.push_back((frame * c.mSourceFrameTicks + targetTicks / 2) / targetTicks);
        }
    }
    const DataPtr track = MakeTrack(Data::kDataFormat_708, chunks, c.mSourceFrameTicks);
    std::string text;
    CaptionExportReport report;
    ASSERT_TRUE(WriteMCCText(*track, FixedOptions(c.mTarget), text, report)) << report.mError;

    std::set<std::int64_t> frames;
    std::size_t next = 0;
    for (const FileLine& line : ReadLines(text, c.mTarget)) {
        EXPECT_TRUE(frames.insert(line.mFrame).second) << "two lines for frame " << line.mFrame;
        for (const TripletBytes& triplet : ValidTriplets(line.mPayload)) {
            ASSERT_LT(next, expected.size());
            ASSERT_EQ(triplet, expected[next]) << "triplet " << next << " at frame " << line.mFrame;
            EXPECT_GE(line.mFrame, expectedFrame[next] - 1) << "triplet " << next;
            EXPECT_LE(line.mFrame, expectedFrame[next] + 1) << "triplet " << next;
            ++next;
        }
    }
    EXPECT_EQ(next, expected.size());

    // The file reads back with the same triplets: no line is dropped.
    TemporaryDirectory folder;
    const std::filesystem::path path = folder.GetPath() / "copy.mcc";
    WriteFile(path, text);
    FileData file;
    ASSERT_TRUE(ImportCaptionFile(ToPath16(path), file));
    Data back;
    std::vector<ImportNote> notes = file.mNotes;
    ConvertFileDataToCaptionData(file, back, kTime_Zero, notes);
    // Payloads written as stored keep their CDPs' rate code, which a file of
    // another rate notes (it is timed by its Time Code Rate); nothing else.
    for (const ImportNote& note : notes) {
        EXPECT_EQ(note.mKind, ImportNote::kKind_CdpFrameRatesIgnored) << krocore::UTF16to8(note.mReason);
    }
    std::vector<TripletBytes> read;
    for (const auto& [time, chunk] : kro_test::ChunkBytesOf(back)) {
        for (const TripletBytes& triplet : ValidTriplets(chunk)) read.push_back(triplet);
    }
    EXPECT_EQ(read, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MccRateChange, ::testing::ValuesIn(kRateChanges),
                         [](const ::testing::TestParamInfo<RateChangeCase>& inInfo) { return std::string(inInfo.param.mName); });

TEST(MccRateChange, MergedFramesGetTheRatesLayout) {
    // 29.97 frames 2 and 3 meet in 24 frame 2: one CDP of rate code 2 and cc_count 25.
    const DataPtr track =
        MakeTrack(Data::kDataFormat_708, {{2, HostPayload(2, 1)}, {3, HostPayload(2, 2)}, {8, HostPayload(2, 3)}}, 900900);
    std::string text;
    CaptionExportReport report;
    ASSERT_TRUE(WriteMCCText(*track, FixedOptions(kTimeDisplay_24Timecode), text, report));
    const std::vector<FileLine> lines = ReadLines(text, kTimeDisplay_24Timecode);
    ASSERT_EQ(lines.size(), 2u);
    const BinaryData& merged = lines[0].mPayload;
    ASSERT_GT(merged.size(), 12u);
    EXPECT_EQ(merged[3 + 3], 0x2F);  // cdp_frame_rate: code 2 (24), reserved 1111
    EXPECT_EQ(merged[3 + 8], 0xE0 | 25);
    EXPECT_EQ(ValidTriplets(merged).size(), 4u);
    // A chunk alone in its frame goes out as stored.
    EXPECT_EQ(lines[1].mPayload, kro_test::ChunkBytesOf(*track).rbegin()->second);
    EXPECT_EQ(report.mSharedFrames, 1);
}

// A 708 payload with one 608 pair of a field (1 or 2).
BinaryData PairPayload(std::int32_t inField, std::uint8_t inFirst, std::uint8_t inSecond) {
    BinaryData payload;
    BuildCdpPayload(BinaryData({inField == 1 ? kTripletField1 : kTripletField2, inFirst, inSecond}), kHostPacketLayout,
                    payload);
    return payload;
}

// The second copy of a repeated control code stays within 50 ms of the
// first, so that the decoder still takes it for the copy.
TEST(MccRateChange, SecondCopyOfACodeStaysBesideTheFirst) {
    struct Case {
        const char* mName;
        std::int64_t mSourceTicks;
        std::vector<std::pair<std::int64_t, BinaryData>> mChunks;
        TimeDisplay mTarget;
        std::vector<std::int64_t> mLineFrames;  // the frames of the file's lines
    };
    const Case cases[] = {
        // 24 to 29.97: frames 2 and 3 fall on 2 and 4; the copy (EOC) goes to 3.
        {"Consecutive24To2997", 1125000,
         {{2, PairPayload(1, 0x94, 0x2F)}, {3, PairPayload(1, 0x94, 0x2F)}, {4, PairPayload(1, 0xC1, 0xC2)}},
         kTimeDisplay_30DropTimecode, {2, 3, 5}},
        // Characters are no copy: they keep their frames.
        {"CharactersKeepTheirFrames", 1125000,
         {{2, PairPayload(1, 0xC1, 0xC2)}, {3, PairPayload(1, 0xC1, 0xC2)}}, kTimeDisplay_30DropTimecode, {2, 4}},
        // 50 to 29.97, fields taking turns: 50 frames 4, 5 and 6 fall on 2, 3
        // and 4; the field 1 copy would be 66 ms from its first and joins
        // the field 2 pair in frame 3.
        {"FieldsInTurn50To2997", 540000,
         {{4, PairPayload(1, 0x94, 0x2F)}, {5, PairPayload(2, 0x15, 0x2F)}, {6, PairPayload(1, 0x94, 0x2F)}},
         kTimeDisplay_30DropTimecode, {2, 3}},
    };
    for (const Case& c : cases) {
        const DataPtr track = MakeTrack(Data::kDataFormat_708, c.mChunks, c.mSourceTicks);
        std::string text;
        CaptionExportReport report;
        ASSERT_TRUE(WriteMCCText(*track, FixedOptions(c.mTarget), text, report)) << c.mName << ": " << report.mError;
        std::vector<std::int64_t> frames;
        std::vector<TripletBytes> triplets;
        for (const FileLine& line : ReadLines(text, c.mTarget)) {
            frames.push_back(line.mFrame);
            for (const TripletBytes& triplet : ValidTriplets(line.mPayload)) triplets.push_back(triplet);
        }
        EXPECT_EQ(frames, c.mLineFrames) << c.mName;
        std::vector<TripletBytes> expected;
        for (const auto& chunk : c.mChunks) expected.push_back(ValidTriplets(chunk.second).front());
        EXPECT_EQ(triplets, expected) << c.mName;
    }
}

TEST(MccRateChange, MoreDataThanTheRateCarriesIsRefused) {
    // 59.94 chunks of 20 valid triplets: twice what 24 frames a second carry.
    std::vector<std::pair<std::int64_t, BinaryData>> chunks;
    for (std::int64_t frame = 0; frame < 60; ++frame) chunks.emplace_back(frame, HostPayload(20, 0));
    const DataPtr track = MakeTrack(Data::kDataFormat_708, chunks, 450450);
    std::string text = "old";
    CaptionExportReport report;
    EXPECT_FALSE(WriteMCCText(*track, FixedOptions(kTimeDisplay_24Timecode), text, report));
    EXPECT_TRUE(text.empty());
    EXPECT_NE(report.mError.find("25 cc_data triplets a frame"), std::string::npos) << report.mError;
    EXPECT_NE(report.mError.find("from 00:00:00:"), std::string::npos) << report.mError;
    EXPECT_FALSE(report.mOptionsProblem);
    // The same track at its own rate is written.
    EXPECT_TRUE(WriteMCCText(*track, FixedOptions(kTimeDisplay_60DropTimecode), text, report)) << report.mError;
}

TEST(MccRateChange, SizeFollowsTheDataNotTheTimeSpan) {
    // Two 608 chunks nearly 100 hours apart: two lines.
    const std::int64_t last = 10789200 - 1;  // 99:59:59;29 at 29.97 drop-frame
    const DataPtr track =
        MakeTrack(Data::kDataFormat_608, {{0, BinaryData({0x94, 0x20})}, {last, BinaryData({0x94, 0x2F})}}, 900900);
    for (const TimeDisplay display : {kTimeDisplay_30DropTimecode, kTimeDisplay_24Timecode}) {
        std::string text;
        CaptionExportReport report;
        ASSERT_TRUE(WriteMCCText(*track, FixedOptions(display), text, report)) << report.mError;
        EXPECT_EQ(CaptionLines(text).size(), 2u);
        EXPECT_LT(text.size(), 8000u);
    }
    std::string text;
    CaptionExportReport report;
    ASSERT_TRUE(WriteMCCText(*track, FixedOptions(kTimeDisplay_30DropTimecode), text, report));
    EXPECT_EQ(CaptionLines(text).back().substr(0, 12), "99:59:59:29\t");
}

TEST(MccRateChange, EachFileNumbersItsCdpsFromZero) {
    const DataPtr track = MakeTrack(Data::kDataFormat_608,
                                    {{0, BinaryData({0x94, 0x20})}, {1, BinaryData({0xC1, 0xC2})}, {3, BinaryData({0x94, 0x2F})}},
                                    900900);
    std::string first;
    std::string second;
    CaptionExportReport report;
    ASSERT_TRUE(WriteMCCText(*track, FixedOptions(kTimeDisplay_30DropTimecode), first, report));
    // Packaging between the two exports moves the process-wide counter only.
    BinaryData packet;
    const std::uint16_t before = kro_test::TakeCdpSequenceCounter();
    Wrap608DataIn708Packet(BinaryData({0x94, 0x20}), packet);
    EXPECT_EQ(kro_test::TakeCdpSequenceCounter(), static_cast<std::uint16_t>(before + 2));
    ASSERT_TRUE(WriteMCCText(*track, FixedOptions(kTimeDisplay_30DropTimecode), second, report));
    EXPECT_EQ(first, second);
    const std::vector<FileLine> lines = ReadLines(first, kTimeDisplay_30DropTimecode);
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].mPayload[3 + 5], 0) << i;  // cdp_hdr_sequence_cntr, high byte
        EXPECT_EQ(lines[i].mPayload[3 + 6], i) << i;
    }
}

TEST(MccRateChange, ExportsOnSeveralThreadsGiveTheSameFile) {
    std::vector<std::pair<std::int64_t, BinaryData>> chunks;
    for (std::int64_t frame = 0; frame < 300; ++frame) chunks.emplace_back(frame, BinaryData({0x94, 0x20, 0x80, 0x80}));
    const DataPtr track = MakeTrack(Data::kDataFormat_608, chunks, 900900);
    std::string expected;
    CaptionExportReport report;
    ASSERT_TRUE(WriteMCCText(*track, FixedOptions(kTimeDisplay_24Timecode), expected, report));
    std::vector<std::string> texts(4);
    std::vector<std::thread> threads;
    for (std::string& text : texts) {
        threads.emplace_back([&track, &text]() {
            CaptionExportReport own;
            WriteMCCText(*track, FixedOptions(kTimeDisplay_24Timecode), text, own);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const std::string& text : texts) EXPECT_EQ(text, expected);
}

// Times a timecode of two digits of hours cannot name: both writers refuse
// and name the first.
TEST(ExportLimits, HundredHoursRefusedWithTheFirstSuchTime) {
    // 100:00:00;00 is frame 10789200 at 29.97 drop-frame (17982 frames in ten minutes).
    const std::int64_t hundredHours = 10789200;
    const DataPtr track = MakeTrack(Data::kDataFormat_608,
                                    {{30, BinaryData({0x94, 0x20})},
                                     {hundredHours + 3, BinaryData({0x94, 0x2F})},
                                     {hundredHours + 40, BinaryData({0x94, 0x2C})}},
                                    900900);
    struct Writer {
        const char* mName;
        bool (*mWrite)(const Data&, const CaptionExportOptions&, std::string&, CaptionExportReport&);
        TimeDisplay mDisplay;
        const char* mFirst;
    };
    const Writer writers[] = {
        {"SCC", &WriteSCCText, kTimeDisplay_30DropTimecode, "100:00:00;03"},
        {"MCC 30DF", &WriteMCCText, kTimeDisplay_30DropTimecode, "100:00:00;03"},
        // At 24 the first of them still falls before 100 hours.
        {"MCC 24", &WriteMCCText, kTimeDisplay_24Timecode, "100:00:00:23"},
    };
    for (const Writer& writer : writers) {
        std::string text = "old";
        CaptionExportReport report;
        EXPECT_FALSE(writer.mWrite(*track, FixedOptions(writer.mDisplay), text, report)) << writer.mName;
        EXPECT_TRUE(text.empty()) << writer.mName;
        EXPECT_NE(report.mError.find(std::string("first such time is ") + writer.mFirst), std::string::npos)
            << writer.mName << ": " << report.mError;
    }
    // The last frame before 100 hours is written.
    const DataPtr inside = MakeTrack(Data::kDataFormat_608, {{hundredHours - 1, BinaryData({0x94, 0x2F})}}, 900900);
    std::string text;
    CaptionExportReport report;
    EXPECT_TRUE(WriteSCCText(*inside, FixedOptions(kTimeDisplay_30DropTimecode), text, report)) << report.mError;
    EXPECT_NE(text.find("99:59:59;29\t942f"), std::string::npos) << text;
}

TEST(ExportLimits, ImportLossesAreReportedOncePerKind) {
    const DataPtr track = MakeTrack(Data::kDataFormat_608, {{0, BinaryData({0x94, 0x20})}}, 900900);
    CaptionExportOptions options = FixedOptions(kTimeDisplay_30DropTimecode);
    ImportNote skipped;
    skipped.mKind = ImportNote::kKind_AncPacketsSkipped;
    skipped.mCount = 16;
    ImportNote delayed;  // moved, not lost: nothing to report
    delayed.mKind = ImportNote::kKind_SCCLinesDelayed;
    delayed.mCount = 3;
    options.mImportNotes = {skipped, delayed};
    for (const auto writer : {&WriteSCCText, &WriteMCCText}) {
        std::string text;
        CaptionExportReport report;
        ASSERT_TRUE(writer(*track, options, text, report)) << report.mError;
        ASSERT_EQ(report.mNotes.size(), 1u);
        EXPECT_EQ(report.mNotes[0].rfind("16 ANC packets of the input that are not caption data", 0), 0u) << report.mNotes[0];
    }
}

}  // namespace
}  // namespace kro_export_test
