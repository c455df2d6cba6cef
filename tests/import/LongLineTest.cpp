// A long SCC line read a few words at a time: the words the sink cannot take
// yet wait as the rest of their line, never as entries, and come in order.
#include "import/CaptionFileImport.h"
#include "support/Files.h"

#include <krocaptioning/CaptionImport>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace krocaptioning {
namespace {

using kro_test::TemporaryDirectory;

// Takes inRoom words after each Allow, refuses the rest.
struct FewAtATime final : SCCWordSink {
    bool Word(TickTime inTime, std::int32_t inLine, std::uint8_t inFirst, std::uint8_t inSecond) override {
        char word[8];
        std::snprintf(word, sizeof word, "%02x%02x", inFirst, inSecond);
        return Take(inTime, inLine, word);
    }
    bool EmptyLine(TickTime inTime, std::int32_t inLine) override { return Take(inTime, inLine, "(empty)"); }
    bool Take(TickTime inTime, std::int32_t inLine, const std::string& inWord) {
        if (mRoom == 0) return false;
        --mRoom;
        mWords.push_back(inWord);
        mTimes.push_back(inTime.GetTicks());
        mLines.push_back(inLine);
        return true;
    }
    std::size_t mRoom = 0;
    std::vector<std::string> mWords;
    std::vector<std::int64_t> mTimes;
    std::vector<std::int32_t> mLines;
};

TEST(SCCLongLines, RefusedWordsWaitWithTheRestOfTheirLine) {
    std::string text = "Scenarist_SCC V1.0\n\n00:00:01;00";
    std::vector<std::string> expected;
    for (int i = 0; i < 1000; ++i) {
        char word[8];
        std::snprintf(word, sizeof word, "%04x", 0x8000 + i);
        text += std::string(i % 7 == 0 ? "  " : " ") + word;  // an empty word now and then
        expected.push_back(word);
    }
    text += "\n00:10:00;00\n00:10:01;00 942c\n";
    expected.push_back("(empty)");
    expected.push_back("942c");
    TemporaryDirectory directory;
    const std::u16string path = directory.Write("long.scc", text);

    FileData whole;
    ASSERT_TRUE(ImportCaptionFile(path, whole));
    ASSERT_EQ(whole.mEntries.size(), expected.size());  // empty words take frames, make no entries

    for (const std::size_t room : {1, 3, 64}) {
        SCOPED_TRACE(room);
        CaptionFileImport import;
        ASSERT_TRUE(import.Open(path, false));
        FewAtATime sink;
        import.SetSCCWordSink(&sink);
        for (bool more = true; more;) {
            sink.mRoom = room;
            more = import.ReadUntil(0);
            EXPECT_EQ(import.HeldCount(), 0u);
        }
        EXPECT_EQ(sink.mWords, expected);
        // The same frames as the whole reading, word for word.
        std::vector<std::int64_t> times;
        for (const CaptionFileEntry& entry : whole.mEntries) {
            if (!entry.mText.empty() || entry.mLine == 4) times.push_back(entry.mTime.GetTicks());
        }
        EXPECT_EQ(sink.mTimes, times);
        EXPECT_EQ(sink.mLines.front(), 3);
        EXPECT_EQ(sink.mLines.back(), 5);
    }
}

}  // namespace
}  // namespace krocaptioning
