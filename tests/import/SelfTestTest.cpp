// UnitTest: the import path run over one file.
#include "support/Files.h"

#include <krocaptioning/Caption708>
#include <krocaptioning/CaptionImport>

#include <gtest/gtest.h>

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

std::uint16_t CounterMovesSince(std::uint16_t inBefore) {
    return static_cast<std::uint16_t>(PeekCdpSequenceCounter() - inBefore);
}

TEST(UnitTest, MissingFileIsTrue) {
    TemporaryDirectory directory;
    const std::uint16_t before = PeekCdpSequenceCounter();
    EXPECT_TRUE(UnitTest(ToPath16(directory.GetPath() / "missing.mcc")));
    EXPECT_TRUE(UnitTest(ToPath16(directory.GetPath())));
    EXPECT_EQ(CounterMovesSince(before), 0);
}

TEST(UnitTest, SCCFileLeavesTheCounter) {
    TemporaryDirectory directory;
    const std::u16string path =
        directory.Write("a.scc", "Scenarist_SCC V1.0\n\n00:00:01;00 9420 9420 94ae 94ae c1c2 942f 942f\n");
    const std::uint16_t before = PeekCdpSequenceCounter();
    EXPECT_TRUE(UnitTest(path));
    EXPECT_EQ(CounterMovesSince(before), 0);
}

TEST(UnitTest, MCCFileMovesTheCounterOncePer608Chunk) {
    // Three payloads carry 608 pairs; two lines carry nothing; two lines at one
    // time make a single chunk.
    const BinaryData pairs{0x94, 0x20, 0x80, 0x80};
    const std::string payload = PayloadTextFor(pairs);
    const std::string text = "File Format=MacCaption_MCC V2.0\n"
                             "Time Code Rate=30DF\n"
                             "00:00:01;00\t" + payload + "\n"
                             "00:00:01;01\n"
                             "00:00:01;02\t" + payload.substr(0, 10) + "\n"
                             "00:00:01;02\t" + payload.substr(10) + "\n"
                             "00:00:01;03\n"
                             "00:00:01;04\t" + payload + "\n";
    TemporaryDirectory directory;
    const std::u16string path = directory.Write("a.mcc", text);
    const std::uint16_t before = PeekCdpSequenceCounter();
    EXPECT_TRUE(UnitTest(path));
    EXPECT_EQ(CounterMovesSince(before), 3);
}

}  // namespace
}  // namespace krocaptioning
