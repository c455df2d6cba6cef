// UnitTest: the import path run over one file.
#include "support/Files.h"
#include "support/CdpCounter.h"

#include <krocaptioning/Caption708>
#include <krocaptioning/CaptionImport>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace krocaptioning {
namespace {

using kro_test::TemporaryDirectory;
using kro_test::ToPath16;

// The compressed hex text of a 708 payload carrying the pairs.
std::string PayloadTextFor(const BinaryData& inPairs) {
    BinaryData packet;
    Wrap608DataIn708Packet(inPairs, packet);
    std::u16string text;
    EncodeCompressedHex(packet, text);
    return krocore::UTF16to8(text);
}

// The counter's value now; reading it moves it on by one, which
// CounterMovesSince leaves out.
std::uint16_t CounterNow() { return static_cast<std::uint16_t>(kro_test::TakeCdpSequenceCounter() + 1); }

std::uint16_t CounterMovesSince(std::uint16_t inBefore) {
    return static_cast<std::uint16_t>(kro_test::TakeCdpSequenceCounter() - inBefore);
}

// The self-test returns true whatever it meets, so its result says nothing:
// what it does is seen in the CDP sequence counter, which moves once per 708
// chunk whose 608 pairs it packages again, and in the file, which it leaves
// as it was.
struct SelfTestCase {
    const char* mName;
    const char* mFile;      // written into a fresh directory; null for none
    std::string mContent;
    std::uint16_t mMoves;   // of the counter
};

// Three payloads carry 608 pairs; two lines carry nothing; two lines at one
// time make a single chunk.
std::string MccWithThree608Chunks() {
    const std::string payload = PayloadTextFor(BinaryData{0x94, 0x20, 0x80, 0x80});
    return "File Format=MacCaption_MCC V2.0\n"
           "Time Code Rate=30DF\n"
           "00:00:01;00\t" + payload + "\n"
           "00:00:01;01\n"
           "00:00:01;02\t" + payload.substr(0, 10) + "\n"
           "00:00:01;02\t" + payload.substr(10) + "\n"
           "00:00:01;03\n"
           "00:00:01;04\t" + payload + "\n";
}

TEST(UnitTest, MovesTheCounterOncePer608ChunkOfA708Track) {
    const SelfTestCase cases[] = {
        {"missing file", nullptr, "", 0},
        {"SCC file", "a.scc", "Scenarist_SCC V1.0\n\n00:00:01;00 9420 9420 94ae 94ae c1c2 942f 942f\n", 0},
        {"MCC file", "a.mcc", MccWithThree608Chunks(), 3},
    };
    for (const SelfTestCase& c : cases) {
        SCOPED_TRACE(c.mName);
        TemporaryDirectory directory;
        const std::filesystem::path path = directory.GetPath() / (c.mFile ? c.mFile : "missing.mcc");
        if (c.mFile) directory.Write(c.mFile, c.mContent);
        const std::uint16_t before = CounterNow();
        UnitTest(ToPath16(path));
        EXPECT_EQ(CounterMovesSince(before), c.mMoves);
        if (c.mFile) {
            EXPECT_EQ(kro_test::ReadFile(path), c.mContent);
        } else {
            EXPECT_FALSE(std::filesystem::exists(path));
        }
    }
}

TEST(UnitTest, ADirectoryMovesNothing) {
    TemporaryDirectory directory;
    const std::uint16_t before = CounterNow();
    UnitTest(ToPath16(directory.GetPath()));
    EXPECT_EQ(CounterMovesSince(before), 0);
    EXPECT_TRUE(std::filesystem::is_empty(directory.GetPath()));
}

}  // namespace
}  // namespace krocaptioning
