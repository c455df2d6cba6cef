// The entries of a caption file visited a run at a time are those the whole
// import gives, with the same headers and notes: SCC and MCC, short and longer
// than a run, MCC files whose clock is known only at their end.
#include "support/CaptionPackets.h"
#include "support/Files.h"
#include "support/ImportValues.h"

#include <krocaptioning/CaptionImport>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace krocaptioning {
namespace {

using namespace kro_test;

// An MCC file of inLines CDP lines a frame apart under Time Code Rate=24, the
// first with the frame rate code inFirstCode (0: a line of one zero byte, no
// CDP), the others with inCode.
std::string MCCFile(int inLines, std::uint8_t inFirstCode, std::uint8_t inCode) {
    std::string text = "File Format=MacCaption_MCC V2.0\nTime Code Rate=24\n";
    for (int i = 0; i < inLines; ++i) {
        const BinaryData payload = Anc(Cdp(CcDataSection({{kMarkerField1, 0x94, static_cast<std::uint8_t>(0x20 + i % 64)}}),
                                           static_cast<std::uint16_t>(i), i == 0 ? inFirstCode : inCode));
        std::u16string hex;
        EncodeCompressedHex(payload, hex);
        char timecode[16];
        // From frame 10 on, so that the clock shows in every line's time.
        const int frame = i + 10;
        std::snprintf(timecode, sizeof timecode, "%02d:%02d:%02d:%02d", frame / 86400, frame / 1440 % 60,
                      frame / 24 % 60, frame % 24);
        text += std::string(timecode) + "\t" + (i == 0 && inFirstCode == 0 ? "Z" : krocore::UTF16to8(hex)) + "\n";
    }
    return text;
}

std::string SCCFile(int inLines) {
    std::string text = "Scenarist_SCC V1.0\n\n";
    for (int i = 0; i < inLines; ++i) {
        char timecode[16];
        std::snprintf(timecode, sizeof timecode, "%02d:%02d:%02d;%02d", i / 3600, i / 60 % 60, i % 60, 0);
        // A line one second back now and then: placed after the words before it.
        text += std::string(timecode) + (i % 7 == 3 ? "\t94ae 94ae 9420 9420 c1c2 c3c4 942f 942f 94g0\n\n"
                                                     : "\t9420 9420 c1c2 c3c4 c5c6 c7c8 942f 942f\n\n");
    }
    return text;
}

struct VisitCase {
    const char* mName;
    const char* mFile;
    std::string mText;
    std::int64_t mFrameRateNumerator;  // of the whole import's frame rate
};

// One case: entries, headers and notes as ImportCaptionFile gives them.
void ExpectVisitsAsTheWholeImport(const VisitCase& inCase, const TemporaryDirectory& inDirectory) {
    const std::u16string path = inDirectory.Write(inCase.mFile, inCase.mText);
    FileData whole;
    ASSERT_TRUE(ImportCaptionFile(path, whole));
    if (inCase.mFrameRateNumerator != 0) {
        EXPECT_EQ(whole.mFrameRate.GetNumerator(), inCase.mFrameRateNumerator);
    }
    const std::vector<CaptionFileEntry> wholeEntries = std::move(whole.mEntries);
    whole.mEntries.clear();
    FileData visited;
    std::vector<CaptionFileEntry> entries;
    ASSERT_TRUE(VisitCaptionFileEntries(
        path, [&entries](const CaptionFileEntry& inEntry) { entries.push_back(inEntry); }, visited));
    EXPECT_TRUE(visited.mEntries.empty());
    ExpectSameHeaders(visited, whole);
    EXPECT_EQ(ValuesOf(visited.mNotes), ValuesOf(whole.mNotes));
    EXPECT_EQ(visited.mFrameRate, whole.mFrameRate);
    ASSERT_EQ(entries.size(), wholeEntries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ASSERT_EQ(entries[i].mTime, wholeEntries[i].mTime) << "entry " << i;
        ASSERT_TRUE(entries[i].mText == wholeEntries[i].mText) << "entry " << i;
        ASSERT_EQ(entries[i].mLine, wholeEntries[i].mLine) << "entry " << i;
    }
    // The same over the bytes in memory, named as the file is.
    FileData fromBytes;
    std::size_t count = 0;
    ASSERT_TRUE(VisitCaptionFileEntries(CaptionFileBytes{inCase.mText, krocore::UTF8to16(inCase.mFile)},
                                        [&](const CaptionFileEntry& inEntry) {
                                            ASSERT_LT(count, entries.size());
                                            EXPECT_EQ(inEntry.mTime, entries[count].mTime);
                                            ++count;
                                        },
                                        fromBytes));
    EXPECT_EQ(count, entries.size());
    EXPECT_EQ(ValuesOf(fromBytes.mNotes), ValuesOf(whole.mNotes));
}

TEST(VisitCaptionFileEntries, GivesTheEntriesOfTheWholeImport) {
    const VisitCase cases[] = {
        {"short SCC", "a.scc", SCCFile(20), 30000},
        {"SCC longer than a run", "a.scc", SCCFile(1200), 30000},
        {"short MCC timed by its CDPs", "a.mcc", MCCFile(10, 1, 1), 24000},
        {"short MCC whose CDPs disagree", "a.mcc", MCCFile(10, 1, 2), 24},
        {"short MCC whose first line is timed otherwise", "a.mcc", MCCFile(10, 0, 1), 24000},
        {"MCC longer than a run, timed by its CDPs", "a.mcc", MCCFile(5000, 1, 1), 24000},
        {"MCC longer than a run whose CDPs disagree", "a.mcc", MCCFile(5000, 1, 2), 24},
        {"MCC longer than a run whose first line is timed otherwise", "a.mcc", MCCFile(5000, 0, 1), 24000},
        {"no caption file", "a.scc", "hello\n", 0},
        {"an empty file", "a.mcc", "", 0},
    };
    TemporaryDirectory directory;
    for (const VisitCase& c : cases) {
        SCOPED_TRACE(c.mName);
        ExpectVisitsAsTheWholeImport(c, directory);
    }
}

TEST(VisitCaptionFileEntries, AFileThatCannotBeOpenedVisitsNothing) {
    TemporaryDirectory directory;
    FileData data;
    data.mUUID = u"kept";
    bool visited = false;
    EXPECT_FALSE(VisitCaptionFileEntries(
        krocore::UTF8to16(directory.File("missing.scc")), [&visited](const CaptionFileEntry&) { visited = true; },
        data));
    EXPECT_FALSE(visited);
    EXPECT_TRUE(data.mUUID == u"kept");
}

}  // namespace
}  // namespace krocaptioning
