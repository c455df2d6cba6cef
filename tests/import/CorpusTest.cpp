// Real caption files made by others: each imports, converts and decodes, and a
// few give literal results worked out from their first caption lines.
#include "support/ImportValues.h"
#include "support/Files.h"
#include "support/ModelDump.h"

#include <krocaptioning/CaptionImport>
#include <krocaptioning/CaptioningData>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace krocaptioning {
namespace {

using kro_test::ToPath16;

constexpr std::int64_t kTicksPerFrame2997 = 900900;  // 1001/30000 s

std::filesystem::path CorpusDirectory() { return kro_test::SharedPath("corpus"); }

// The SCC and MCC files below inFolder, sorted.
std::vector<std::filesystem::path> CaptionFilesIn(const std::filesystem::path& inFolder) {
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(inFolder)) {
        const std::string extension = item.path().extension().string();
        if (item.is_regular_file() && (extension == ".scc" || extension == ".mcc")) files.push_back(item.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

FileData ImportFrom(const std::filesystem::path& inFolder, const std::string& inName) {
    FileData data;
    EXPECT_TRUE(ImportCaptionFile(ToPath16(inFolder / inName), data)) << inName;
    return data;
}

// The characters of the visible windows, row by row, blanks at both ends
// removed; empty rows left out.
std::string VisibleText(const CaptioningModelPtr& inModel) {
    return inModel ? kro_test::VisibleText(inModel, "\n", "\n") : std::string();
}

CaptioningModelPtr ModelAt(const Data& inTrack, std::int64_t inTicks, const DecodeStream& inStream) {
    CaptioningModelPtr model;
    GetModelFromData(inTrack, kromediatypes::kTime_Zero, TickTime::TicksToTime(inTicks), inStream, model);
    return model;
}

class CorpusTest : public ::testing::Test {
protected:
    void SetUp() override {
        KRO_SKIP_WITHOUT(CorpusDirectory());
    }

    static FileData Import(const std::string& inName) { return ImportFrom(CorpusDirectory(), inName); }
};

// Each file imports as its kind, converts into a track of no more chunks than
// entries and decodes at its first, middle and last entry and after it.
void ExpectEachImportsConvertsAndDecodes(const std::vector<std::filesystem::path>& files) {
    const DecodeStream streams[] = {
        DecodeStream(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_Service1),
        DecodeStream(DecodeStream::kDecode608Stream_CC2, DecodeStream::kDecode708Stream_Service2),
    };
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.string());
        FileData fileData;
        ASSERT_TRUE(ImportCaptionFile(ToPath16(file), fileData));
        const bool isSCC = file.extension() == ".scc";
        EXPECT_EQ(fileData.mFormat, isSCC ? Data::kDataFormat_608 : Data::kDataFormat_708);
        if (isSCC) {
            EXPECT_FALSE(fileData.mEntries.empty());
            EXPECT_EQ(fileData.mFileFormat.rfind(u"Scenarist_SCC", 0), 0u);
        }

        Data track;
        ASSERT_NO_THROW(ConvertFileDataToCaptionData(fileData, track, kromediatypes::kTime_Zero));
        EXPECT_EQ(track.GetFormat(), fileData.mFormat);
        // Entries at times already taken are dropped, so never more chunks than entries.
        EXPECT_LE(track.GetChunkCount(), fileData.mEntries.size());
        if (fileData.mEntries.empty()) continue;
        EXPECT_GT(track.GetChunkCount(), 0u);

        const std::int64_t first = fileData.mEntries.front().mTime.GetTicks();
        const std::int64_t last = fileData.mEntries.back().mTime.GetTicks();
        for (const std::int64_t ticks : {first, first + (last - first) / 2, last, last + 27000000}) {
            for (const DecodeStream& stream : streams) {
                ASSERT_NO_THROW(ModelAt(track, ticks, stream)) << ticks;
            }
        }
    }
}

TEST_F(CorpusTest, EveryFileImportsConvertsAndDecodes) {
    const std::vector<std::filesystem::path> files = CaptionFilesIn(CorpusDirectory());
    ASSERT_GE(files.size(), 20u);
    ExpectEachImportsConvertsAndDecodes(files);
}

TEST(SampleFiles, EveryFileImportsConvertsAndDecodes) {
    const std::vector<std::filesystem::path> files = CaptionFilesIn(kro_test::SamplesDir());
    ASSERT_GE(files.size(), 6u);
    ExpectEachImportsConvertsAndDecodes(files);
}

struct CorpusExpectation {
    const char* mName;
    Data::DataFormat mFormat;
    std::size_t mEntryCount;
    std::int64_t mFirstTicks;
    const char16_t* mFirstText;
};

// Each file's format, its number of entries and its first entry.
void ExpectEntries(const std::filesystem::path& inFolder, const std::vector<CorpusExpectation>& expectations) {
    for (const CorpusExpectation& expected : expectations) {
        SCOPED_TRACE(expected.mName);
        const FileData data = ImportFrom(inFolder, expected.mName);
        EXPECT_EQ(data.mFormat, expected.mFormat);
        ASSERT_EQ(data.mEntries.size(), expected.mEntryCount);
        if (expected.mEntryCount == 0) continue;
        EXPECT_EQ(data.mEntries.front().mTime.GetTicks(), expected.mFirstTicks);
        EXPECT_TRUE(data.mEntries.front().mText == expected.mFirstText);
    }
}

TEST_F(CorpusTest, EntryCountsAndFirstEntries) {
    ExpectEntries(CorpusDirectory(), {
        // 00:00:01;19 drop-frame: frame 49.
        {"dvrescue/many_attributes.dv.dvrescue.scc", Data::kDataFormat_608, 10, 49 * kTicksPerFrame2997, u"9420"},
        // 00:00:22:10: frame 670.
        {"libcaption/tos.scc", Data::kDataFormat_608, 1438, 670 * kTicksPerFrame2997, u"9420"},
        // 01:02:53:14 non-drop: frame 113204 (drop-frame would make it 113092).
        {"subtitleConverter/sccTest.scc", Data::kDataFormat_608, 42, 113204 * kTicksPerFrame2997, u"94ae"},
        // 00:00:00;23, with trailing spaces on every caption line.
        {"node-captions/test.scc", Data::kDataFormat_608, 12370, 23 * kTicksPerFrame2997, u"942f"},
        {"gst-plugins-rs/608-all-features.scc", Data::kDataFormat_608, 8096, 0, u"8080"},
        // 00:00:58:29 at 30 drop-frame: frame 1769; the ".0,10" and ".1,10" lines
        // carry ANC packets 41 01, which are left out.
        {"FFmpeg/sub-mcc-remux.mcc", Data::kDataFormat_708, 32, 1769 * kTicksPerFrame2997,
         u"T49S494F43FFFF72F4QROO74FFFFC3AB"},
        // Every caption line has a ".0,11" suffix after its timecode.
        {"FFmpeg/sub-mcc-remux-eia608-bsf.mcc", Data::kDataFormat_708, 32, 1769 * kTicksPerFrame2997,
         u"T49S497F43FFFF72F4QROO74FFFF93AB"},
        {"PRONOM_Research/MCC_V1.mcc", Data::kDataFormat_708, 0, 0, nullptr},
    });
}

// Our own samples: an SCC entry per word, an MCC entry per line; each file
// starts at 00:00:01;00, frame 30.
TEST(SampleFiles, EntryCountsAndFirstEntries) {
    ExpectEntries(kro_test::SamplesDir(),
                  {
                      {"pop-on.scc", Data::kDataFormat_608, 51, 30 * kTicksPerFrame2997, u"9420"},
                      {"roll-up.scc", Data::kDataFormat_608, 49, 30 * kTicksPerFrame2997, u"9425"},
                      {"paint-on.scc", Data::kDataFormat_608, 25, 30 * kTicksPerFrame2997, u"9429"},
                      {"colours.scc", Data::kDataFormat_608, 37, 30 * kTicksPerFrame2997, u"9420"},
                      {"extended-characters.scc", Data::kDataFormat_608, 37, 30 * kTicksPerFrame2997, u"9420"},
                      {"two-windows.mcc", Data::kDataFormat_708, 8, 30 * kTicksPerFrame2997,
                       u"6101499669494F43000072D4FF082EFE9819FE8A32FE101FFE0999FE18DAFE3271FE1F09FA0000FA0000FA0000FA0000"
                       u"FA0000FA0000FA0000FA0000FA0000FA0000FA0000FA000074000092AB"},
                  });
}

TEST_F(CorpusTest, MCCHeaderTexts) {
    const FileData data = Import("FFmpeg/sub-mcc-remux.mcc");
    EXPECT_TRUE(data.mFileFormat == u"MacCaption_MCC V2.0");
    EXPECT_TRUE(data.mUUID == u"0087C4F6-A6B4-5469-8C8E-BBF44950401D");
    EXPECT_TRUE(data.mCreationProgram == u"FFmpeg");
    EXPECT_TRUE(data.mCreationDate == u"Thursday, January 1, 1970");
    EXPECT_TRUE(data.mCreationTime == u"00:00:00");
    // The last line, 00:01:00:02 at 30 drop-frame, is frame 1800.
    EXPECT_EQ(data.mEntries.back().mTime.GetTicks(), 1800 * kTicksPerFrame2997);
}

TEST_F(CorpusTest, NonDropTimecodesKeepTheirTime) {
    // ":" timecodes count every frame: 00:09:24:24 is frame 16944 and
    // 00:01:00:08 frame 1808 (read as drop-frame they would land 18 and 2
    // frames early).
    const struct {
        const char* mName;
        std::int64_t mFrame;
    } cases[] = {{"libcaption/tos.scc", 16944}, {"FFmpeg/sub-scc-remux.scc", 1808}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        const FileData data = Import(c.mName);
        const auto found = std::find_if(data.mEntries.begin(), data.mEntries.end(), [&](const CaptionFileEntry& e) {
            return e.mTime.GetTicks() == c.mFrame * kTicksPerFrame2997;
        });
        ASSERT_NE(found, data.mEntries.end());
        EXPECT_TRUE(found->mText == u"9420");
    }
}

TEST_F(CorpusTest, FirstPopOnCaptionAppearsOnItsEndOfCaption) {
    // tos.scc's first line: 9420 94f2 97a2 then "You're a jerk, Thom." and
    // 942c 8080 8080 942f, the end of caption as its 17th word: frame 686.
    const FileData fileData = Import("libcaption/tos.scc");
    Data track;
    ConvertFileDataToCaptionData(fileData, track, kromediatypes::kTime_Zero);
    const DecodeStream cc1(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_Service1);
    EXPECT_EQ(VisibleText(ModelAt(track, 685 * kTicksPerFrame2997, cc1)), "");
    EXPECT_EQ(VisibleText(ModelAt(track, 686 * kTicksPerFrame2997, cc1)), "You're a jerk, Thom.");
}

}  // namespace
}  // namespace krocaptioning

namespace krocaptioning {
namespace {

TEST_F(CorpusTest, OverlappingSCCLinesLoseNoCaption) {
    // Lines 5, 7 and 9 of test.scc start inside the words before them; each
    // line begins with the end of caption that shows what the line before it
    // loaded.
    const FileData fileData = Import("node-captions/test.scc");
    EXPECT_EQ(kro_test::ValuesOf(fileData.mNotes),
              (std::vector<kro_test::NoteValues>{{ImportNote::kKind_SCCLinesDelayed, 3, 5, 72}}));
    Data track;
    std::vector<ImportNote> notes;
    ConvertFileDataToCaptionData(fileData, track, kromediatypes::kTime_Zero, notes);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(track.GetChunkCount(), fileData.mEntries.size());
    const DecodeStream cc1(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_Service1);
    const struct {
        std::int64_t mFrame;
        const char* mText;
    } screens[] = {
        {45, ""},
        {46, "HI. IT'S ME, WHYATT?"},
        {78, "HI. IT'S ME, WHYATT?"},
        {79, "READY TO GO ON\nA READING ADVENTURE?"},
        {347, "SUPER!"},
    };
    for (const auto& screen : screens) {
        EXPECT_EQ(VisibleText(ModelAt(track, screen.mFrame * kTicksPerFrame2997, cc1)), screen.mText)
            << "frame " << screen.mFrame;
    }
}

TEST_F(CorpusTest, MCCFilesOfAMediaFrameworkImportEveryCaptionFrame) {
    const struct {
        const char* mName;
        std::vector<kro_test::NoteValues> mNotes;
    } cases[] = {
        {"FFmpeg/sub-mcc-remux.mcc", {{ImportNote::kKind_AncPacketsSkipped, 16, 46, 0}}},
        {"FFmpeg/sub-mcc-remux-eia608.mcc", {}},
        // Its CDPs say 59.94 under "Time Code Rate=30DF": timed by the Time Code Rate.
        {"FFmpeg/sub-mcc-remux-eia608-bsf.mcc", {{ImportNote::kKind_CdpFrameRatesIgnored, 32, 45, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        const FileData fileData = Import(c.mName);
        std::vector<ImportNote> notes = fileData.mNotes;
        Data track;
        ConvertFileDataToCaptionData(fileData, track, kromediatypes::kTime_Zero, notes);
        EXPECT_EQ(kro_test::ValuesOf(notes), c.mNotes);
        EXPECT_EQ(track.GetChunkCount(), 32u);
        // 608 pairs, all of them null, in every frame.
        EXPECT_EQ(track.Get708Flavor(), Data::kDataFormat708Flavor_608Only);
    }
}

TEST_F(CorpusTest, CleanFilesGiveNoNotes) {
    for (const char* name : {"pycaption/example.scc", "libcaption/tos.scc", "gst-plugins-rs/dn2018-1217.scc",
                             "PRONOM_Research/MCC_V2.mcc", "FFmpeg/sub-scc-remux.scc"}) {
        SCOPED_TRACE(name);
        const FileData fileData = Import(name);
        std::vector<ImportNote> notes = fileData.mNotes;
        Data track;
        ConvertFileDataToCaptionData(fileData, track, kromediatypes::kTime_Zero, notes);
        EXPECT_TRUE(notes.empty());
    }
}

}  // namespace
}  // namespace krocaptioning
