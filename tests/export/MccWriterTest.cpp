// The MCC writer: header, one line per frame, CDPs laid out for the rate,
// 708 payloads as stored, and what it refuses.
#include "payload/HexCodec.h"
#include "support/Bytes.h"
#include "support/Files.h"
#include "support/Tracks.h"

#include "payload/PayloadReaders.h"
#include "payload/CdpBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kro_export_test {
namespace {

using namespace kro_test;

using namespace kromediatypes;

// The decoded payload of a caption line ("HH:MM:SS:FF<tab>hex").
BinaryData LinePayload(const std::string& inLine) {
    BinaryData bytes;
    const auto tab = inLine.find('\t');
    // EXPECT_NE lets the test go on when there is no tab. npos + 1 then wraps to 0, so the whole
    // line is decoded and later comparisons fail as well.
    EXPECT_NE(tab, std::string::npos) << inLine;
    DecodeMCCHex(krocore::AsciiToUTF16(inLine.substr(tab + 1)), bytes);
    return bytes;
}

// Pins the values that otherwise differ from one export to the next (UUID, date and time), so that
// two texts written with the same options can be compared byte for byte.
CaptionExportOptions FixedOptions(TimeDisplay inDisplay) {
    CaptionExportOptions options;
    options.mTimeDisplay = inDisplay;
    options.mUUID = u"01234567-89AB-4CDE-8F01-23456789ABCD";
    options.mCreationDate = u"Monday, January 1, 2024";
    options.mCreationTime = u"12:00:00";
    return options;
}

TEST(MccWriter, HeaderLinesAndDefaults) {
    const DataPtr track = MakeTrack(Data::kDataFormat_608, {{0, BinaryData({0xC1, 0xC2})}}, kNtscFrameTicks);
    std::string text;
    CaptionExportReport report;
    ASSERT_TRUE(WriteMCCText(*track, FixedOptions(kTimeDisplay_30DropTimecode), text, report)) << report.mError;
    // rfind with position 0 can match only at the start, so this is a test of the prefix.
    EXPECT_EQ(text.rfind("File Format=MacCaption_MCC V2.0\n\n////", 0), 0u);
    // The line breaks around each string make it match a whole line. The leading one also tells
    // the real Time Code Rate line from the comment line that lists the rates, and the last string
    // pins the blank line between header and captions.
    for (const char* line : {"\n//     Time Code Rate=[24, 25, 30, 30DF, 50, 60, 60DF]\n",
                             "\nUUID=01234567-89AB-4CDE-8F01-23456789ABCD\n", "\nCreation Program=krocaptioning 4.0.0\n",
                             "\nCreation Date=Monday, January 1, 2024\n", "\nCreation Time=12:00:00\n",
                             "\nTime Code Rate=30DF\n\n00:00:00:00\t"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }

    // A header value stays on its line.
    CaptionExportOptions broken = FixedOptions(kTimeDisplay_30DropTimecode);
    // Each line break character becomes one space: the \n between the words, and the \r at the
    // end, which leaves a space before the real end of the line.
    broken.mCreationProgram = u"two\nlines\r";
    ASSERT_TRUE(WriteMCCText(*track, broken, text, report));
    EXPECT_NE(text.find("\nCreation Program=two lines \nCreation Date="), std::string::npos);

    // Defaults: a new GUID each time, today's date.
    std::string again;
    ASSERT_TRUE(WriteMCCText(*track, CaptionExportOptions(), text, report));
    ASSERT_TRUE(WriteMCCText(*track, CaptionExportOptions(), again, report));
    // Cuts out the text between "\nUUID=", six characters long, and the next line break. The
    // second search starts at at + 1 to step over the break that opens the match.
    const auto uuidOf = [](const std::string& inText) {
        const auto at = inText.find("\nUUID=");
        return inText.substr(at + 6, inText.find('\n', at + 1) - at - 6);
    };
    EXPECT_EQ(uuidOf(text).size(), 36u);
    EXPECT_NE(uuidOf(text), uuidOf(again));
    // Groups of 8 and 4 digits, each with its hyphen, take up indices 0 to 13, so index 14 is the
    // first digit of the third group, where a GUID keeps its version.
    EXPECT_EQ(uuidOf(text)[14], '4');  // version 4
}

TEST(MccWriter, CommentBlockAsCorpusFilesHaveIt) {
    const std::filesystem::path corpus = kro_test::SharedPath("corpus/FFmpeg/sub-mcc-remux.mcc");
    KRO_SKIP_WITHOUT(corpus);
    const std::string original = ReadFile(corpus);
    // The block ends before the UUID line, so the default options can be used below: the new UUID
    // and the current date come after the part compared.
    const std::string block = original.substr(0, original.find("\nUUID="));
    const DataPtr track = MakeTrack(Data::kDataFormat_608, {{0, BinaryData({0xC1, 0xC2})}}, kNtscFrameTicks);
    std::string text;
    CaptionExportReport report;
    ASSERT_TRUE(WriteMCCText(*track, CaptionExportOptions(), text, report));
    EXPECT_EQ(text.substr(0, block.size()), block);
}

// One row per Time Code Rate name, used both for the CDP layout and for the name lookup. mRateCode
// is the upper half of the CDP's frame rate byte, and mFrameTicks is the spacing at which the test
// track is built.
struct RateCase {
    const char* mName;
    TimeDisplay mDisplay;
    const char* mRateLine;
    std::uint8_t mRateCode;
    std::uint8_t mCcCount;
    std::int64_t mFrameTicks;
    const char* mFrame40;  // timecode of frame 40
};

// In each row the cc_count times the nominal rate is 600 triplets a second, as 25 x 24 or 10 x 60.
// The rows 30 and 30DF share their ticks, as do 60 and 60DF: they differ in counting only, and
// frame 40 lies before the first minute, where drop-frame counting starts to skip numbers.
const RateCase kRates[] = {
    {"Rate24", kTimeDisplay_24Timecode, "24", 2, 25, 1125000, "00:00:01:16"},
    {"Rate25", kTimeDisplay_25Timecode, "25", 3, 24, 1080000, "00:00:01:15"},
    {"Rate30", kTimeDisplay_30Timecode, "30", 4, 20, 900900, "00:00:01:10"},
    {"Rate30DF", kTimeDisplay_30DropTimecode, "30DF", 4, 20, 900900, "00:00:01:10"},
    {"Rate50", kTimeDisplay_50Timecode, "50", 6, 12, 540000, "00:00:00:40"},
    {"Rate60", kTimeDisplay_60Timecode, "60", 7, 10, 450450, "00:00:00:40"},
    {"Rate60DF", kTimeDisplay_60DropTimecode, "60DF", 7, 10, 450450, "00:00:00:40"},
};

class MccRates : public ::testing::TestWithParam<RateCase> {};

// A 608 track: a line per chunk, the chunk's two pairs in a CDP of the
// rate's code and cc_count, numbered from 0; no line for the frames between.
TEST_P(MccRates, Cdp608LaidOutForRate) {
    const RateCase& c = GetParam();
    // Frames 38 and 39 have no chunk, so exactly two lines show that gaps are not filled.
    const DataPtr track = MakeTrack(Data::kDataFormat_608, {{37, BinaryData({0x94, 0x2C})}, {40, BinaryData({0xC1, 0xC2})}},
                                        c.mFrameTicks);
    std::string text;
    CaptionExportReport report;
    ASSERT_TRUE(WriteMCCText(*track, FixedOptions(c.mDisplay), text, report)) << report.mError;
    // The line break at the end is needed to tell 30 from 30DF and 60 from 60DF.
    EXPECT_NE(text.find(std::string("\nTime Code Rate=") + c.mRateLine + "\n"), std::string::npos);
    const std::vector<std::string> lines = CaptionLines(text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, 12), std::string(c.mFrame40) + "\t");
    EXPECT_EQ(report.mCaptionLines, 2);

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const BinaryData payload = LinePayload(lines[i]);
        ASSERT_GE(payload.size(), 12u + 3 * c.mCcCount) << lines[i];
        EXPECT_EQ(payload[0], 0x61);
        EXPECT_EQ(payload[1], 0x01);
        // The count leaves out the three bytes before the CDP and the checksum after it. The CDP
        // fills all of the rest, which is why its own length byte, cdp[2], has the same value.
        EXPECT_EQ(payload[2], payload.size() - 4);  // data count
        EXPECT_EQ(ByteSum(payload.data(), payload.data() + payload.size() - 1), payload.back());  // ANC checksum
        const std::uint8_t* cdp = payload.data() + 3;
        EXPECT_EQ(cdp[0], 0x96);
        EXPECT_EQ(cdp[1], 0x69);
        EXPECT_EQ(cdp[2], payload.size() - 4);
        // For 30DF this is 4 << 4 | 0x0F = 0x4F, and the cc_count byte below is 0xE0 | 20 = 0xF4.
        EXPECT_EQ(cdp[3], static_cast<std::uint8_t>(c.mRateCode << 4 | 0x0F));
        EXPECT_EQ(cdp[8], static_cast<std::uint8_t>(0xE0 | c.mCcCount));  // 111 marker bits, cc_count
        // The range takes in the CDP's own checksum byte, which brings the sum to zero, and stops
        // before the ANC checksum that ends the payload.
        EXPECT_EQ(ByteSum(cdp, payload.data() + payload.size() - 1), 0);       // CDP checksum
        EXPECT_EQ(cdp[5], 0);                                               // sequence i, from 0
        EXPECT_EQ(cdp[6], i);
        // The footer is expected right after the triplets: with a cc_count of 20 it starts at
        // cdp[9 + 60], and its first byte is followed by the two sequence bytes at 70 and 71.
        EXPECT_EQ(cdp[5], cdp[9 + 3 * c.mCcCount + 1]);                    // sequence in header and footer
        EXPECT_EQ(cdp[6], cdp[9 + 3 * c.mCcCount + 2]);
    }
    BinaryData field1;
    BinaryData field2;
    EXPECT_TRUE(Extract608FieldFromPayload(LinePayload(lines[0]), 1, field1));
    EXPECT_EQ(field1, BinaryData({0x94, 0x2C}));
    EXPECT_TRUE(Extract608FieldFromPayload(LinePayload(lines[0]), 2, field2));
    // The chunk holds a single pair, which belongs to field 1. Field 2 still reads back as 80 80,
    // the null pair with odd parity.
    EXPECT_EQ(field2, BinaryData({0x80, 0x80}));
    EXPECT_TRUE(Extract608FieldFromPayload(LinePayload(lines[1]), 1, field1));
    // field1 still held the first line's pair, so this also requires the extraction to replace its
    // output, not to append to it.
    EXPECT_EQ(field1, BinaryData({0xC1, 0xC2}));
}

INSTANTIATE_TEST_SUITE_P(Cases, MccRates, ::testing::ValuesIn(kRates),
                         [](const ::testing::TestParamInfo<RateCase>& inInfo) { return std::string(inInfo.param.mName); });

TEST(MccWriter, Payloads708AsStoredAndLetterUAsMCCFilesDefineIt) {
    // cc_data holding E1 00 00 00 (U in an MCC file) and E1 00 00 00 00 once more.
    BinaryData withE1;
    // The first E1 has three zero bytes after it, running from the second triplet into the third,
    // so the letter U follows the bytes and not the triplet borders. The second E1 has two zeros
    // after it in this list and is expected spelled out, with a Z for each zero.
    BuildCdpPayload(BinaryData({0xFF, 0x02, 0x21, 0xFE, 0xE1, 0x00, 0x00, 0x00, 0xFE, 0xE1, 0x00, 0x00}),
                    kHostPacketLayout, withE1);
    BinaryData other;
    Wrap608DataIn708Packet(BinaryData({0x94, 0x20, 0x80, 0x80}), other);
    const DataPtr track = MakeTrack(Data::kDataFormat_708, {{0, withE1}, {2, other}}, kNtscFrameTicks);
    std::string text;
    CaptionExportReport report;
    ASSERT_TRUE(WriteMCCText(*track, FixedOptions(kTimeDisplay_30DropTimecode), text, report));
    const std::vector<std::string> lines = CaptionLines(text);
    ASSERT_EQ(lines.size(), 2u);  // nothing for the frame between
    EXPECT_NE(lines[0].find("FEU"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("FEE1ZZ"), std::string::npos) << lines[0];
    // Equality covers sequence numbers and checksums too: a 708 payload alone in its frame is not
    // renumbered, unlike the CDPs built for a 608 track.
    EXPECT_EQ(LinePayload(lines[0]), withE1);
    EXPECT_EQ(lines[1].substr(0, 12), "00:00:00:02\t");
    EXPECT_EQ(LinePayload(lines[1]), other);
}

TEST(MccWriter, ChunksSharingAFrameAreNoted) {
    // Two 608 chunks a third of a frame apart land on one frame.
    const DataPtr track = MakeTrack(Data::kDataFormat_608, {{0, BinaryData({0xC1, 0xC2})}, {1, BinaryData({0xC3, 0xC4})}},
                                        kNtscFrameTicks / 3);
    std::string text;
    CaptionExportReport report;
    ASSERT_TRUE(WriteMCCText(*track, FixedOptions(kTimeDisplay_30DropTimecode), text, report));
    const std::vector<std::string> lines = CaptionLines(text);
    ASSERT_EQ(lines.size(), 1u);
    BinaryData field1;
    EXPECT_TRUE(Extract608FieldFromPayload(LinePayload(lines[0]), 1, field1));
    // Both pairs are field 1 data and stay so, in time order. The second must not slip into field
    // 2 because it comes second in the frame.
    EXPECT_EQ(field1, BinaryData({0xC1, 0xC2, 0xC3, 0xC4}));
    EXPECT_EQ(report.mSharedFrames, 1);
    EXPECT_EQ(report.mNotes.size(), 1u);
}

TEST(MccWriter, RefusesRateWithoutTimeCodeRateAndTrackWithoutFormat) {
    const DataPtr track = MakeTrack(Data::kDataFormat_608, {{0, BinaryData({0xC1, 0xC2})}}, kNtscFrameTicks);
    std::string text;
    CaptionExportReport report;
    EXPECT_FALSE(WriteMCCText(*track, FixedOptions(static_cast<TimeDisplay>(103)), text, report));
    EXPECT_NE(report.mError.find("24, 25, 30, 30DF, 50, 60 and 60DF"), std::string::npos) << report.mError;
    EXPECT_TRUE(text.empty());
    // The rate is a valid one here, so the refusal can come only from the track, a Data that was
    // never given a format.
    EXPECT_FALSE(WriteMCCText(Data(), FixedOptions(kTimeDisplay_30DropTimecode), text, report));
    EXPECT_NE(report.mError.find("no data format"), std::string::npos);
}

// A track cut into slices gives, piece by piece, the text the whole track
// gives: the same lines at the same frames, CDPs numbered on across the cuts,
// a frame's chunks gathered across a cut, and the notes once.
TEST(MccWriter, SlicesGiveTheWholeTrackText) {
    struct SliceCase {
        const char* mName;
        Data::DataFormat mFormat;
        std::int64_t mFrameTicks;
    };
    // The last case sets chunks 450450 ticks apart, half a frame at 30DF, so that neighbours can
    // meet in one line.
    const SliceCase cases[] = {{"708 payloads", Data::kDataFormat_708, kNtscFrameTicks},
                               {"608 pairs", Data::kDataFormat_608, kNtscFrameTicks},
                               {"608 pairs, two a frame", Data::kDataFormat_608, kNtscFrameTicks / 2}};
    for (const SliceCase& c : cases) {
        SCOPED_TRACE(c.mName);
        std::vector<std::pair<std::int64_t, BinaryData>> frames;
        for (const std::int64_t frame : {0, 1, 2, 7, 8, 20, 21, 22, 40, 41}) {
            // The second byte differs for each chunk (0x20 to 0x49), so a chunk lost, doubled or
            // out of order changes the text.
            const BinaryData pairs({0x94, static_cast<std::uint8_t>(0x20 + frame), 0x80, 0x80});
            BinaryData payload;
            // Payloads are wrapped once and used for both the whole track and the slices. Wrapping
            // takes its sequence numbers from a process-wide counter, so a second wrap would give
            // other bytes and the texts could not match.
            if (c.mFormat == Data::kDataFormat_708) Wrap608DataIn708Packet(pairs, payload);
            frames.push_back({frame, c.mFormat == Data::kDataFormat_708 ? payload : pairs});
        }
        const DataPtr whole = MakeTrack(c.mFormat, frames, c.mFrameTicks);
        const CaptionExportOptions options = FixedOptions(kTimeDisplay_30DropTimecode);
        std::string expected;
        CaptionExportReport wholeReport;
        ASSERT_TRUE(WriteMCCText(*whole, options, expected, wholeReport));

        // Slices of three chunks, and an empty one after the first.
        std::size_t next = 0;
        std::int32_t calls = 0;
        std::int32_t pieces = 0;
        std::string text;
        CaptionExportReport report;
        ASSERT_TRUE(WriteMCCTextInSlices(
            [&](Data& outSlice) {
                // Only false ends the track; an empty slice with true does not. The ten chunks
                // come as 3, 0, 3, 3 and 1, and the sixth call returns false.
                if (next >= frames.size()) return false;
                const std::size_t count = ++calls == 2 ? 0 : std::min<std::size_t>(3, frames.size() - next);
                const std::vector<std::pair<std::int64_t, BinaryData>> part(
                    frames.begin() + static_cast<std::ptrdiff_t>(next),
                    frames.begin() + static_cast<std::ptrdiff_t>(next + count));
                next += count;
                // Each slice keeps the frame numbers of the whole track, so its times are not
                // relative to the cut. The empty call leaves outSlice as it was handed in.
                if (count > 0) outSlice = *MakeTrack(c.mFormat, part, c.mFrameTicks);
                return true;
            },
            options, [&](const std::string& inText) { text += inText; ++pieces; }, report))
            << report.mError;
        // Text has to arrive while slices are still being read, not in one piece at the end. The
        // exact number of pieces is left open.
        EXPECT_GT(pieces, 3);
        EXPECT_EQ(text, expected);
        EXPECT_EQ(report.mNotes, wholeReport.mNotes);
        EXPECT_EQ(report.mSharedFrames, wholeReport.mSharedFrames);
    }

    // Refused options write nothing.
    std::string text;
    CaptionExportReport report;
    EXPECT_FALSE(WriteMCCTextInSlices([](Data&) { return false; }, FixedOptions(static_cast<TimeDisplay>(103)),
                                      [&](const std::string& inText) { text += inText; }, report));
    // The callback only appends, so an empty text means that not even the header was passed on
    // before the refusal.
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(report.mError.empty());
}

TEST(MccWriter, RateNamesBothWays) {
    for (const RateCase& c : kRates) {
        TimeDisplay display = kTimeDisplay_24Timecode;
        std::u16string name = krocore::AsciiToUTF16(c.mRateLine);
        EXPECT_TRUE(LookUpTimeCodeRateName(name, display)) << c.mRateLine;
        EXPECT_EQ(display, c.mDisplay);
        // The name has to come back exactly as it was looked up. Lookup itself is looser and takes
        // "60df" below in lower case.
        EXPECT_EQ(GetTimeCodeRateName(c.mDisplay), name);
    }
    TimeDisplay display = kTimeDisplay_24Timecode;
    EXPECT_TRUE(LookUpTimeCodeRateName(u"60df", display));
    EXPECT_EQ(display, kTimeDisplay_60DropTimecode);
    EXPECT_FALSE(LookUpTimeCodeRateName(u"29.97", display));
    EXPECT_EQ(GetTimeCodeRateName(static_cast<TimeDisplay>(103)), u"");
}

}  // namespace
}  // namespace kro_export_test
