// The reset scan: which chunks a decode may start from, and with what weight.
#include "support/Decoding.h"
#include "support/ModelDump.h"

#include <gtest/gtest.h>

namespace krocaptioning {
namespace {

using namespace kro_test;

// Each table row is put into one chunk and scanned for one stream, and both the returned flag and
// the weight written through the reference are compared. A second test feeds the scan raw bytes,
// to cover parity bits and a chunk that holds only half a pair. The last test decodes instead of
// scanning, and ties the scan's channel rule to what a decode changes. No state passes from one
// case to the next.
struct ScanCase {
    const char* mName;
    Pairs mPairs;
    // The stream decides which codes count, so the same bytes can give different answers: a lone
    // kRCL is a reset point for CC1 and none for T1.
    DecodeStream::Decode608Stream mStream;
    bool mReset;
    // Rows without a reset point expect weak here, because the scan sets the weight even when it
    // returns false.
    Data::ResetWeight mWeight;
};

// Field, channel and service must all match the stream for a code to count. Where a chunk holds
// both kinds of code, the stream picks the one that sets the weight: kRCL, "ab", kTR is weak for
// CC1 and strong for T1.
TEST(ResetScan, WeightsOfResumeCaptionLoadingAndTextRestart) {
    const auto weak = Data::kResetWeight_Weak;
    const auto strong = Data::kResetWeight_Strong;
    const auto cc1 = DecodeStream::kDecode608Stream_CC1;
    const auto cc3 = DecodeStream::kDecode608Stream_CC3;
    const auto t1 = DecodeStream::kDecode608Stream_T1;
    const auto t3 = DecodeStream::kDecode608Stream_T3;
    // A stream's reset points are codes of its own channel and service:
    // resume caption loading for a caption stream, text restart for a text stream.
    const ScanCase cases[] = {
        {"resume caption loading", Pairs().Code(Misc(kRCL)), cc1, true, weak},
        {"text restart", Pairs().Code(Misc(kTR)), t1, true, strong},
        {"text restart is no point of a caption stream", Pairs().Code(Misc(kTR)), cc1, false, weak},
        {"resume caption loading is no point of a text stream", Pairs().Code(Misc(kRCL)), t1, false, weak},
        {"loading then restart: the caption stream's", Pairs().Code(Misc(kRCL)).Text("ab").Code(Misc(kTR)), cc1, true, weak},
        {"loading then restart: the text stream's", Pairs().Code(Misc(kRCL)).Text("ab").Code(Misc(kTR)), t1, true, strong},
        {"restart then loading: the caption stream's", Pairs().Code(Misc(kTR)).Text("ab").Code(Misc(kRCL)), cc1, true, weak},
        {"no reset code", Pairs().Code(Misc(kRU2)).Code(Misc(kEOC)).Text("RCL"), cc1, false, weak},
        {"empty chunk", Pairs(), cc1, false, weak},
        {"other channel is no point", Pairs().Code(Misc(kRCL, 2)), cc1, false, weak},
        {"other channel text restart is no point", Pairs().Code(Misc(kTR, 2)), t1, false, weak},
        {"own channel after the other", Pairs().Code(Misc(kRCL, 2)).Code(Misc(kRCL)), cc1, true, weak},
        {"field-2 code on a field-1 stream", Pairs().Code(Misc(kRCL, 1, 2)), cc1, false, weak},
        {"field-1 code on a field-2 stream", Pairs().Code(Misc(kTR)), t3, false, weak},
        {"field-2 code on a field-2 stream", Pairs().Code(Misc(kTR, 1, 2)), t3, true, strong},
        {"field-2 caption code on a field-2 stream", Pairs().Code(Misc(kRCL, 1, 2)), cc3, true, weak},
        {"T4 is field 2", Pairs().Code(Misc(kTR, 2, 2)), DecodeStream::kDecode608Stream_T4, true, strong},
        {"stream 8 is field 2", Pairs().Code(Misc(kRCL, 2, 2)), DecodeStream::kDecode608Stream_Field2Channel2, true, weak},
        {"stream 9 is field 1", Pairs().Code(Misc(kRCL)), DecodeStream::kDecode608Stream_None, true, weak},
        {"doubled code still scans", Pairs().Code(Misc(kTR)).Code(Misc(kTR)).Code(Misc(kRCL)).Code(Misc(kRCL)), cc1, true, weak},
        {"odd trailing byte is no pair", Pairs().Text("ab"), cc1, false, weak},
    };
    for (const ScanCase& c : cases) {
        // Starting from strong makes the weak rows meaningful: a scan that returned without
        // writing the weight would leave strong here and fail them.
        Data::ResetWeight weight = Data::kResetWeight_Strong;
        const bool reset = Scan608ChunkForReset(c.mPairs.Chunk(), Stream(c.mStream), weight);
        EXPECT_EQ(reset, c.mReset) << c.mName;
        EXPECT_EQ(weight, c.mWeight) << c.mName;
    }
}

// The top bit of each byte is parity, so 0x94 and 0x14 must read as the same code: 0x94 with 0x80
// cleared is 0x14. The second byte, 0x20, has a single bit set and is already odd without the
// parity bit.
TEST(ResetScan, ParityBitsAreNotTested) {
    BinaryData withParity{0x94, 0x20};     // resume caption loading with odd parity
    BinaryData withoutParity{0x14, 0x20};  // the same code, parity bit clear
    BinaryData cutShort{0x14};             // half a pair
    for (const BinaryData& bytes : {withParity, withoutParity}) {
        Data::ResetWeight weight = Data::kResetWeight_Strong;
        EXPECT_TRUE(Scan608ChunkForReset(DataChunkPtr(new DataChunk(TickTime(), bytes)), Stream(DecodeStream::kDecode608Stream_CC1), weight));
        EXPECT_EQ(weight, Data::kResetWeight_Weak);
    }
    // A single byte forms no pair, so 0x14 alone is no reset point, and the weight still has to
    // drop from strong to weak.
    Data::ResetWeight weight = Data::kResetWeight_Strong;
    EXPECT_FALSE(Scan608ChunkForReset(DataChunkPtr(new DataChunk(TickTime(), cutShort)), Stream(DecodeStream::kDecode608Stream_CC1), weight));
    EXPECT_EQ(weight, Data::kResetWeight_Weak);
}

TEST(ResetScan, DecodingTheSameCodesChangesOnlyTheSelectedChannel) {
    // A channel-2 resume caption loading changes no channel-1 window.
    const CaptioningModelPtr model = Decode(Pairs().Code(Misc(kRCL, 2)).Text("ab"));
    // Row 0 is read in windows 0 to 5, not just in channel 1's, so "ab" landing there in another
    // channel's window would fail too.
    for (std::int32_t id = 0; id < 6; ++id) EXPECT_EQ(RowText(model, id, 0), "") << id;
    EXPECT_TRUE(model->GetWindow(0)->GetVisible());
}

}  // namespace
}  // namespace krocaptioning
