// Control codes sent twice, and XDS packets between CC3 captions.
#include "support/Decoding.h"
#include "support/ModelDump.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace krocaptioning {
namespace {

using namespace kro_test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A pop-on caption "Hi" on row 15 with every control code sent twice, as broadcast does.
Pairs DoubledPopOn() {
    return Pairs()
        .Code(Misc(kENM)).Code(Misc(kENM))
        .Code(Misc(kRCL)).Code(Misc(kRCL))
        .Code(Pac(15)).Code(Pac(15))
        .Text("Hi")
        .Code(Misc(kEOC)).Code(Misc(kEOC));
}

TEST(RepeatedCodes, BothCopiesInOneChunkActOnce) {
    const CaptioningModelPtr model = Decode(DoubledPopOn());
    EXPECT_THAT(Screen(model), ElementsAre("15:Hi"));
}

TEST(RepeatedCodes, BothCopiesInConsecutiveChunksDecodedOnePerCall) {
    CaptioningModelPtr model;
    for (const DataChunkPtr& frame : DoubledPopOn().Frames()) {
        Decode608Data(DataChunkList{frame}, Stream(DecodeStream::kDecode608Stream_CC1), model);
    }
    EXPECT_THAT(Screen(model), ElementsAre("15:Hi"));
    // The same as one long decode, down to the remembered pair.
    EXPECT_EQ(DumpModel(model), DumpModel(Decode(DoubledPopOn())));
}

TEST(RepeatedCodes, AThirdCopyOrACopyAfterPaddingActsAgain) {
    const Pairs load = Pairs().Code(Misc(kRCL)).Code(Pac(15)).Text("Hi");
    struct Case {
        const char* mName;
        Pairs mTail;
        bool mShown;  // an odd number of swaps shows the caption "Hi"
    };
    const Case cases[] = {
        {"two copies: one swap", Pairs().Code(Misc(kEOC)).Code(Misc(kEOC)), true},
        {"three copies: two swaps", Pairs().Code(Misc(kEOC)).Code(Misc(kEOC)).Code(Misc(kEOC)), false},
        {"four copies: two swaps", Pairs().Code(Misc(kEOC)).Code(Misc(kEOC)).Code(Misc(kEOC)).Code(Misc(kEOC)), false},
        {"padding between: two swaps", Pairs().Code(Misc(kEOC)).Null().Code(Misc(kEOC)), false},
        {"text between: two swaps", Pairs().Code(Misc(kEOC)).Text("a").Code(Misc(kEOC)), false},
    };
    for (const Case& c : cases) {
        CaptioningModelPtr model = Decode(load);
        Decode(c.mTail, DecodeStream::kDecode608Stream_CC1, model);
        // Text after an end of caption loads the next caption, so the second
        // swap shows that one.
        EXPECT_EQ(Screen(model) == std::vector<std::string>{"15:Hi"}, c.mShown) << c.mName;
    }
}

TEST(RepeatedCodes, EachControlClassIsSkippedOnce) {
    struct Case {
        const char* mName;
        Pair mCode;
        const char* mOnce;  // row 1 after "ab", the code once, "c"
    };
    const Case cases[] = {
        {"tab offset", {0x17, 0x22}, "ab  c"},
        {"mid-row", {0x11, 0x20}, "ab c"},
        {"background attribute", {0x10, 0x2E}, "a c"},  // backspaces over "b"
        {"foreground black", {0x17, 0x2E}, "a c"},
        {"backspace", Misc(kBS), "ac"},
    };
    for (const Case& c : cases) {
        const Pairs pairs = Pairs().Code(Misc(kRDC)).Code(Pac(1)).Text("ab").Code(c.mCode).Code(c.mCode).Text("c");
        EXPECT_EQ(RowText(Decode(pairs), 0, 0), c.mOnce) << c.mName;
    }
    // Characters are never skipped: "aa" sent twice is four letters.
    EXPECT_EQ(RowText(Decode(Pairs().Code(Misc(kRDC)).Code(Pac(1)).Text("aaaa")), 0, 0), "aaaa");
    // Special characters are doubled too: two copies write one note, four write two.
    const Pair note{0x11, 0x37};
    EXPECT_EQ(RowText(Decode(Pairs().Code(Misc(kRDC)).Code(Pac(1)).Code(note).Code(note)), 0, 0), "\u266A");
    EXPECT_EQ(RowText(Decode(Pairs().Code(Misc(kRDC)).Code(Pac(1)).Code(note).Code(note).Code(note).Code(note)), 0, 0),
              "\u266A\u266A");
    // An extended character sent twice replaces its substitute once, not the letter before it.
    EXPECT_EQ(RowText(Decode(Pairs().Code(Misc(kRDC)).Code(Pac(1)).Text("au").Code(0x12, 0x25).Code(0x12, 0x25)), 0, 0),
              "a\u00FC");
}

TEST(RepeatedCodes, ADoubledCarriageReturnRollsOnce) {
    const Pairs pairs = Pairs().Code(Misc(kRU3)).Code(Misc(kRU3)).Text("L1").Code(Misc(kCR)).Code(Misc(kCR)).Text("L2");
    EXPECT_THAT(Screen(Decode(pairs)), ElementsAre("14:L1", "15:L2"));
}

TEST(Xds, PacketBetweenTwoCc3CaptionsWritesNothing) {
    const auto cc3 = DecodeStream::kDecode608Stream_CC3;
    const Pairs first = Pairs().Code(Misc(kRCL, 1, 2)).Code(Pac(15)).Text("ONE").Code(Misc(kEOC, 1, 2));
    const Pairs xds = Pairs()
                          .Code(0x01, 0x03)  // start: current class, programme name
                          .Text("QJKX")      // XDS data that looks like text
                          .Code(0x02, 0x03)  // continue
                          .Text("VQ")
                          .Code(0x0F, 0x1D)  // end, checksum
                          .Text("zz");       // still shut out: no caption-mode code yet
    const Pairs second = Pairs().Code(Misc(kRCL, 1, 2)).Code(Pac(15)).Text("TWO").Code(Misc(kEOC, 1, 2));

    CaptioningModelPtr model = Decode(first, cc3);
    EXPECT_THAT(Screen(model), ElementsAre("15:ONE"));
    Decode(xds, cc3, model);
    EXPECT_THAT(Screen(model), ElementsAre("15:ONE"));
    EXPECT_FALSE(CaptioningModelEditor(model).GetPaintingStyleValid());
    for (std::int32_t id = 0; id < 6; ++id) {
        for (std::int32_t row = 0; row < kRowSlots; ++row) {
            const std::string text = RowText(model, id, row);
            EXPECT_EQ(text.find_first_of("QJKXVz\x03\x1D"), std::string::npos) << id << " " << row << " " << text;
        }
    }
    Decode(second, cc3, model);
    EXPECT_THAT(Screen(model), ElementsAre("15:TWO"));
    EXPECT_EQ(RowText(model, 1, 14), "ONE");  // the earlier caption in the now hidden memory
}

TEST(Xds, CodeOnFieldOneWritesNothingEither) {
    EXPECT_EQ(RowText(Decode(Pairs().Code(Misc(kRDC)).Code(Pac(1)).Code(0x05, 0x03)), 0, 0), "");
}

}  // namespace
}  // namespace krocaptioning
