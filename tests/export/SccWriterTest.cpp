// The SCC writer: lines of runs of frames, doubled control codes written back,
// fields, rates and what it refuses.
#include "support/Files.h"
#include "support/Tracks.h"

#include "payload/CdpBuilder.h"

#include <gtest/gtest.h>

namespace kro_export_test {
namespace {

using namespace kro_test;

using kromediatypes::kTimeDisplay_24Timecode;
using kromediatypes::kTimeDisplay_30DropTimecode;
using kromediatypes::kTimeDisplay_30Timecode;

struct SccCase {
    const char* mName;
    std::vector<std::pair<std::int64_t, BinaryData>> mFrames;  // 608 payloads, one pair per frame, as imported
    std::vector<std::string> mLines;                           // expected caption lines
};

const SccCase kSccCases[] = {
    // 94 20 twice: the track keeps the first and blanks the copy; both go out.
    {"DoubledCodeWrittenTwice",
     {{0, BinaryData({0x94, 0x20})}, {1, BinaryData({0x94, 0x20})}, {2, BinaryData({0xC1, 0xC2})}},
     {"00:00:00;00\t9420 9420 c1c2"}},
    // A code sent once before a null pair gains its copy in that frame.
    {"SingleCodeBeforeNullGainsCopy",
     {{0, BinaryData({0x94, 0x2C})}, {1, BinaryData({0x80, 0x80})}, {2, BinaryData({0xC1, 0xC2})}},
     {"00:00:00;00\t942c 942c c1c2"}},
    // A code followed at once by text stays single: no timing moves.
    {"CodeBeforeTextStaysSingle",
     {{0, BinaryData({0x94, 0x2F})}, {1, BinaryData({0xC1, 0xC2})}},
     {"00:00:00;00\t942f c1c2"}},
    // A code at the end of a run has no frame for a copy.
    {"CodeAtRunEndStaysSingle",
     {{0, BinaryData({0xC1, 0xC2})}, {1, BinaryData({0x94, 0x2F})}, {5, BinaryData({0xC1, 0xC2})}},
     {"00:00:00;00\tc1c2 942f", "00:00:00;05\tc1c2"}},
    // Null pairs at the ends of a run are left out, inside a run they stay;
    // a frame without a chunk starts a new line.
    {"NullsTrimmedAtRunEnds",
     {{0, BinaryData({0x80, 0x80})}, {1, BinaryData({0xC1, 0xC2})}, {2, BinaryData({0x80, 0x80})}, {3, BinaryData({0xC3, 0xC4})},
      {4, BinaryData({0x80, 0x80})}, {8, BinaryData({0xC5, 0xC6})}},
     {"00:00:00;01\tc1c2 8080 c3c4", "00:00:00;08\tc5c6"}},
    // The track's last frame stays even when null: the last caption ends there.
    {"LastNullFrameKept",
     {{0, BinaryData({0xC1, 0xC2})}, {40, BinaryData()}},
     {"00:00:00;00\tc1c2", "00:00:01;10\t8080"}},
    // A code that opens a caption starts a new line inside a run, without
    // the null pairs before it; every pair keeps its frame.
    {"NewLineAtCaptionStart",
     {{0, BinaryData({0x94, 0x20})}, {1, BinaryData({0x94, 0x20})}, {2, BinaryData({0xC1, 0xC2})}, {3, BinaryData({0x94, 0x2F})},
      {4, BinaryData({0x94, 0x2F})}, {5, BinaryData({0x80, 0x80})}, {6, BinaryData({0x1C, 0x25})}, {7, BinaryData({0x1C, 0x25})},
      {8, BinaryData({0xC3, 0xC4})}},
     {"00:00:00;00\t9420 9420 c1c2 942f 942f", "00:00:00;06\t1c25 1c25 c3c4"}},
    // Parity is written as stored (41 42 without parity bits).
    {"ParityAsStored", {{3, BinaryData({0x41, 0x42})}}, {"00:00:00;03\t4142"}},
    // Drop-frame counting: frame 1800 of 29.97 is 00:01:00;02.
    {"DropFrameTimecode", {{1800, BinaryData({0xC1, 0xC2})}}, {"00:01:00;02\tc1c2"}},
};

class SccWriterCases : public ::testing::TestWithParam<SccCase> {};

TEST_P(SccWriterCases, WritesExpectedLines) {
    const SccCase& c = GetParam();
    const DataPtr track = MakeTrack(Data::kDataFormat_608, c.mFrames, kNtscFrameTicks);
    std::string text;
    CaptionExportReport report;
    ASSERT_TRUE(WriteSCCText(*track, CaptionExportOptions(), text, report)) << report.mError;
    EXPECT_EQ(text.rfind("Scenarist_SCC V1.0\n\n", 0), 0u) << text;
    EXPECT_EQ(CaptionLines(text), c.mLines) << text;
    EXPECT_EQ(report.mCaptionLines, static_cast<std::int64_t>(c.mLines.size()));
    EXPECT_TRUE(report.mNotes.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SccWriterCases, ::testing::ValuesIn(kSccCases),
                         [](const ::testing::TestParamInfo<SccCase>& inInfo) { return std::string(inInfo.param.mName); });

TEST(SccWriter, BlankLineBetweenLinesAndNonDropColons) {
    const DataPtr track = MakeTrack(Data::kDataFormat_608, {{1800, BinaryData({0xC1, 0xC2})}, {1900, BinaryData({0xC3, 0xC4})}}, kNtscFrameTicks);
    CaptionExportOptions options;
    options.mTimeDisplay = kTimeDisplay_30Timecode;
    std::string text;
    CaptionExportReport report;
    ASSERT_TRUE(WriteSCCText(*track, options, text, report));
    EXPECT_EQ(text, "Scenarist_SCC V1.0\n\n00:01:00:00\tc1c2\n\n00:01:03:10\tc3c4\n");
}

TEST(SccWriter, TimeOffsetAppliedAndNegativeTimesLeftOut) {
    const DataPtr track = MakeTrack(Data::kDataFormat_608, {{0, BinaryData({0xC1, 0xC2})}, {40, BinaryData({0xC3, 0xC4})}}, kNtscFrameTicks);
    track->SetTimeOffset(NtscFrame(10));  // caller time = track time - 10 frames
    std::string text;
    CaptionExportReport report;
    ASSERT_TRUE(WriteSCCText(*track, CaptionExportOptions(), text, report));
    EXPECT_EQ(CaptionLines(text), std::vector<std::string>({"00:00:01;00\tc3c4"}));
    EXPECT_EQ(report.mChunksBeforeZero, 1);
    ASSERT_EQ(report.mNotes.size(), 1u);
    EXPECT_NE(report.mNotes[0].find("1 chunks before time zero"), std::string::npos) << report.mNotes[0];
}

TEST(SccWriter, Field2DataCountedAndRestWritten) {
    // 15 20 (field 2 resume caption loading) moves the pairs after it into
    // field 2 until 14 2F (field 1) comes.
    const DataPtr track = MakeTrack(Data::kDataFormat_608, {{0, BinaryData({0xC1, 0xC2})},
                                                                {1, BinaryData({0x15, 0x20})},
                                                                {2, BinaryData({0xC3, 0xC4})},
                                                                {3, BinaryData({0x94, 0x2F})}}, kNtscFrameTicks);
    std::string text;
    CaptionExportReport report;
    ASSERT_TRUE(WriteSCCText(*track, CaptionExportOptions(), text, report));
    EXPECT_EQ(CaptionLines(text), std::vector<std::string>({"00:00:00;00\tc1c2 8080 8080 942f"}));
    EXPECT_EQ(report.mOtherFieldPairs, 2);
    ASSERT_EQ(report.mNotes.size(), 1u);
    EXPECT_NE(report.mNotes[0].find("2 field-2 pairs (CC3/CC4) left out"), std::string::npos);

    // Field 2 asked for: its pairs become the file's single field.
    CaptionExportOptions field2;
    field2.mSCCField = 2;
    ASSERT_TRUE(WriteSCCText(*track, field2, text, report));
    EXPECT_EQ(CaptionLines(text), std::vector<std::string>({"00:00:00;01\t1520 c3c4", "00:00:00;03\t8080"}));
    EXPECT_EQ(report.mOtherFieldPairs, 2);  // c1c2 and 942f of field 1
}

TEST(SccWriter, PairsOf708TrackWrittenByField) {
    BinaryData first;
    BinaryData second;
    Wrap608DataIn708Packet(BinaryData({0x94, 0x2C, 0x15, 0x20}), first);  // field 1 94 2C, field 2 15 20
    Wrap608DataIn708Packet(BinaryData({0xC1, 0xC2, 0x80, 0x80}), second);
    const DataPtr track = MakeTrack(Data::kDataFormat_708, {{0, first}, {1, second}}, kNtscFrameTicks);
    std::string text;
    CaptionExportReport report;
    ASSERT_TRUE(WriteSCCText(*track, CaptionExportOptions(), text, report));
    EXPECT_EQ(CaptionLines(text), std::vector<std::string>({"00:00:00;00\t942c c1c2"}));
    EXPECT_EQ(report.mOtherFieldPairs, 1);
}

TEST(SccWriter, BothCopiesOf708TrackGetNoThird) {
    // A 708 track keeps both copies of a doubled code; the null pair after
    // them must stay null, or a receiver acts on the code a second time.
    const auto wrap = [](std::initializer_list<std::uint8_t> inPairs) {
        BinaryData payload;
        Wrap608DataIn708Packet(BinaryData(inPairs), payload);
        return payload;
    };
    const DataPtr track = MakeTrack(Data::kDataFormat_708, {{0, wrap({0xC1, 0xC2, 0x80, 0x80})},
                                                                {1, wrap({0x94, 0x2F, 0x80, 0x80})},
                                                                {2, wrap({0x94, 0x2F, 0x80, 0x80})},
                                                                {3, wrap({0x80, 0x80, 0x80, 0x80})},
                                                                {4, wrap({0xC3, 0xC4, 0x80, 0x80})}}, kNtscFrameTicks);
    std::string text;
    CaptionExportReport report;
    ASSERT_TRUE(WriteSCCText(*track, CaptionExportOptions(), text, report));
    EXPECT_EQ(CaptionLines(text), std::vector<std::string>({"00:00:00;00\tc1c2 942f 942f 8080 c3c4"}));
}

TEST(SccWriter, SeveralPairsInOneFrameMoveOnInOrder) {
    // 24 frames per second carries some frames with two field-1 pairs.
    BinaryData payload;
    Wrap608DataIn708Packet(BinaryData({0xC1, 0xC2, 0x80, 0x80}), payload);
    BinaryData two = payload;
    // The second triplet (field 2 null) becomes a second field-1 pair C3 C4.
    const std::size_t secondTriplet = 3 + 8 + 1 + 3;
    two[secondTriplet] = 0xFC;
    two[secondTriplet + 1] = 0xC3;
    two[secondTriplet + 2] = 0xC4;
    const DataPtr track = MakeTrack(Data::kDataFormat_708, {{0, two}, {1, payload}}, kNtscFrameTicks);
    std::string text;
    CaptionExportReport report;
    ASSERT_TRUE(WriteSCCText(*track, CaptionExportOptions(), text, report));
    EXPECT_EQ(CaptionLines(text), std::vector<std::string>({"00:00:00;00\tc1c2 c3c4 c1c2"}));
    EXPECT_EQ(report.mMovedPairs, 2);
}

struct RefusalCase {
    const char* mName;
    Data::DataFormat mFormat;
    kromediatypes::TimeDisplay mDisplay;
    bool mOnly708;
    const char* mWhy;
};

const RefusalCase kRefusals[] = {
    {"Rate24", Data::kDataFormat_608, kTimeDisplay_24Timecode, false, "29.97"},
    {"Only708Data", Data::kDataFormat_708, kTimeDisplay_30DropTimecode, true, "708 caption data only"},
    {"NoFormat", static_cast<Data::DataFormat>(0), kTimeDisplay_30DropTimecode, false, "no data format"},
};

class SccRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SccRefusals, FalseWithReasonAndNoText) {
    const RefusalCase& c = GetParam();
    DataPtr track(new Data);
    if (c.mOnly708) {
        // A caption channel packet start and its data: cc_type 3 and 2.
        BinaryData payload;
        BuildCdpPayload(BinaryData({0xFF, 0x02, 0x21, 0xFE, 0x41, 0x00}), kHostPacketLayout, payload);
        track = MakeTrack(c.mFormat, {{0, payload}}, kNtscFrameTicks);
        ASSERT_EQ(track->Get708Flavor(), Data::kDataFormat708Flavor_708Only);
    } else if (c.mFormat == Data::kDataFormat_608) {
        track = MakeTrack(c.mFormat, {{0, BinaryData({0xC1, 0xC2})}}, kNtscFrameTicks);
    }
    CaptionExportOptions options;
    options.mTimeDisplay = c.mDisplay;
    std::string text = "old";
    CaptionExportReport report;
    EXPECT_FALSE(WriteSCCText(*track, options, text, report));
    EXPECT_TRUE(text.empty());
    EXPECT_NE(report.mError.find(c.mWhy), std::string::npos) << report.mError;
    EXPECT_FALSE(report.mFileProblem);
}

INSTANTIATE_TEST_SUITE_P(Cases, SccRefusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& inInfo) { return std::string(inInfo.param.mName); });

}  // namespace
}  // namespace kro_export_test

namespace kro_export_test {
namespace {

// A track with nothing for the field written gives no file: null pairs only,
// or captions in the other field only (named in the reason).
TEST(SccWriter, TrackWithoutCaptionsOfTheFieldIsRefused) {
    struct Case {
        const char* mName;
        BinaryData mPayload;  // a 608 chunk: field 1 pair, field 2 pair
        std::int32_t mField;
        const char* mWhy;
    };
    const Case cases[] = {
        {"NullPairsOnly", BinaryData({0x80, 0x80, 0x80, 0x80}), 1, "no 608 captions in field 1 (CC1/CC2)"},
        {"Field2Only", BinaryData({0x80, 0x80, 0x15, 0x20}), 1, "; field 2 holds 608 pairs: "},
        {"Field1Only", BinaryData({0x94, 0x20, 0x80, 0x80}), 2, "no 608 captions in field 2 (CC3/CC4)"},
    };
    for (const Case& c : cases) {
        const DataPtr track = MakeTrack(Data::kDataFormat_608, {{0, c.mPayload}, {1, c.mPayload}}, kNtscFrameTicks);
        CaptionExportOptions options;
        options.mSCCField = c.mField;
        std::string text = "old";
        CaptionExportReport report;
        EXPECT_FALSE(WriteSCCText(*track, options, text, report)) << c.mName;
        EXPECT_TRUE(text.empty()) << c.mName;
        EXPECT_NE(report.mError.find(c.mWhy), std::string::npos) << c.mName << ": " << report.mError;
        EXPECT_FALSE(report.mOptionsProblem) << c.mName;
    }
}

}  // namespace
}  // namespace kro_export_test
