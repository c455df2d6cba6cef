// SCC words are cut, validated and decoded in one pass: the byte pairs the
// straight-to-track and sliced readings take are those of the entries, the
// malformed words are noted alike, wherever the reader's block ends.
#include "import/ImportInBlocks.h"
#include "support/Files.h"
#include "support/ImportValues.h"
#include "support/Tracks.h"

#include <krocaptioning/CaptionImport>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace krocaptioning {
namespace {

using kro_test::TemporaryDirectory;
using kro_test::ValuesOf;

// One caption line's payload, the words it holds and the malformed ones noted.
struct PayloadCase {
    const char* mName;
    const char* mPayload;
    std::vector<std::u16string> mWords;
    std::int32_t mMalformed;
};

const PayloadCase kPayloads[] = {
    {"plain", "9420 9420 94ae", {u"9420", u"9420", u"94ae"}, 0},
    {"either case", "94AE 94ae c1C2", {u"94AE", u"94ae", u"c1C2"}, 0},
    {"odd digits", "942 94ae 94a 9420f", {u"94ae"}, 3},
    {"not hex", "94g0 94ae zz!! 9x20", {u"94ae"}, 3},
    {"tabs between words", "9420\t94ae\t\t942f", {u"9420", u"94ae", u"942f"}, 0},
    {"two spaces and one at the end", "9420  94ae ", {u"9420", u"94ae"}, 0},
    {"short words before spaces", "9 94ae 94 2f", {u"94ae"}, 3},
};

std::string FileOf(const PayloadCase& inCase) {
    return std::string("Scenarist_SCC V1.0\n\n00:00:01;00\t") + inCase.mPayload + "\n\n00:00:03;00\t942f 942f\n";
}

std::vector<std::u16string> TextsOf(const FileData& inData) {
    std::vector<std::u16string> texts;
    for (const CaptionFileEntry& entry : inData.mEntries) texts.push_back(entry.mText);
    return texts;
}

// Every reading at every block size from 1 byte on: the entries' words and
// notes as the case says, and the chunks of the word readings equal to the
// entries converted.
TEST(SCCWords, EveryReadingTakesTheSameWordsAndNotesAtEveryBlockSize) {
    TemporaryDirectory directory;
    for (const PayloadCase& c : kPayloads) {
        SCOPED_TRACE(c.mName);
        const std::string text = FileOf(c);
        const std::u16string path = directory.Write("words.scc", text);
        FileData whole;
        ASSERT_TRUE(ImportCaptionFileInBlocks(path, text.size() + 1, whole));
        std::vector<std::u16string> words = c.mWords;
        words.insert(words.end(), {u"942f", u"942f"});
        EXPECT_EQ(TextsOf(whole), words);
        const std::vector<kro_test::NoteValues> notes =
            c.mMalformed == 0 ? std::vector<kro_test::NoteValues>{}
                              : std::vector<kro_test::NoteValues>{{ImportNote::kKind_SCCWordsMalformed, c.mMalformed, 3, 0}};
        EXPECT_EQ(ValuesOf(whole.mNotes), notes);
        Data wholeTrack;
        std::vector<ImportNote> wholeNotes = whole.mNotes;
        ConvertFileDataToCaptionData(whole, wholeTrack, kromediatypes::kTime_Zero, wholeNotes);
        for (std::size_t size = 1; size <= 24; ++size) {
            SCOPED_TRACE("blocks of " + std::to_string(size));
            FileData headers;
            Data track;
            ASSERT_TRUE(ImportCaptionFileToTrackInBlocks(path, kromediatypes::kTime_Zero, size, headers, track));
            EXPECT_EQ(ValuesOf(headers.mNotes), ValuesOf(wholeNotes));
            const kro_test::ChunkBytes expected = kro_test::ChunkBytesOf(wholeTrack);
            EXPECT_EQ(kro_test::ChunkBytesOf(track), expected);
            SlicedImport slices;
            ASSERT_TRUE(SlicedImportAccess::Open(slices, path, kromediatypes::kTime_Zero, 2, size));
            EXPECT_EQ(ValuesOf(slices.GetHeaders().mNotes), notes);
            std::size_t chunks = 0;
            while (slices.HasNextSlice()) {
                Data slice;
                if (!slices.NextSlice(slice)) break;
                for (const auto& [time, bytes] : kro_test::ChunkBytesOf(slice, slices.GetFirstTime())) {
                    const auto found = expected.find(time);
                    ASSERT_NE(found, expected.end()) << time.GetTicks();
                    EXPECT_EQ(bytes, found->second);
                    ++chunks;
                }
            }
            EXPECT_EQ(chunks, expected.size());
        }
    }
}

}  // namespace
}  // namespace krocaptioning
