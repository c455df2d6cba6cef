// 708 codes written from values: the packets of one service (every code
// arrives whole in one service block, in order, and no packet is larger than
// the frame's room; services 7-63 take the extended block header), the
// characters of the code sets, the commands' parameter bytes, and the anchors
// of the caption grid.
#include "encode/Commands708.h"
#include "decode708/C1Parameters.h"
#include "encode/Grid708.h"
#include "encode/ServicePackets708.h"
#include "payload/PayloadReaders.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace krocaptioning {
namespace {

// A packet's bytes from its triplets: a packet start, then packet data.
std::vector<std::uint8_t> PacketOf(const BinaryData& inTriplets) {
    std::vector<std::uint8_t> packet;
    for (std::size_t at = 0; at + 2 < inTriplets.size(); at += 3) {
        EXPECT_EQ(inTriplets[at], at == 0 ? kTripletPacketStart : kTripletPacketData);
        packet.push_back(inTriplets[at + 1]);
        packet.push_back(inTriplets[at + 2]);
    }
    return packet;
}

// Codes of every length the writers make: characters, G2 characters, SPL,
// SPC, SWA and DFn.
Codes708 MixedCodes(std::size_t inCount) {
    Codes708 codes;
    WindowDefinition708 definition;
    TextAttributes attributes;
    for (std::size_t i = 0; i < inCount; ++i) {
        switch (i % 6) {
            case 0: AppendDefineWindow(definition, codes); break;
            case 1: AppendSetPenLocation(static_cast<std::int32_t>(i % 15), 3, codes); break;
            case 2: AppendSetPenColor(attributes, codes); break;
            case 3: AppendSetWindowFill(CaptionColor(0xC0), codes); break;
            default: {
                Code708 character;
                EXPECT_TRUE(Find708Character(i % 2 ? u'\u2022' : u'A', character));
                AppendCharacter708(character, codes);
            }
        }
    }
    return codes;
}

struct PacketCase {
    const char* mName;
    std::int32_t mService;
    std::size_t mTriplets;  // the frame's room for 708 data
};

class ServicePackets : public ::testing::TestWithParam<PacketCase> {};

TEST_P(ServicePackets, EveryCodeArrivesWholeAndInOrder) {
    const PacketCase& c = GetParam();
    const Codes708 codes = MixedCodes(200);
    std::vector<std::uint8_t> sent;
    std::set<std::size_t> boundaries = {0};
    for (const Code708& code : codes) {
        sent.insert(sent.end(), code.mBytes, code.mBytes + code.mSize);
        boundaries.insert(sent.size());
    }
    ServicePackets708 packets(c.mService, c.mTriplets);
    packets.Queue(codes);
    EXPECT_EQ(packets.GetQueuedBytes(), sent.size());

    std::vector<std::uint8_t> received;
    std::int32_t frames = 0;
    std::int32_t sequence = 0;
    BinaryData triplets;
    while (packets.HasQueued()) {
        triplets.clear();
        ASSERT_TRUE(packets.TakeFrame(triplets));
        ASSERT_LT(++frames, 1000);
        ASSERT_LE(triplets.size(), 3 * c.mTriplets);
        const std::vector<std::uint8_t> packet = PacketOf(triplets);
        // ss cccccc: sequence numbers count 0-3 round; the size code says
        // how many byte pairs the packet holds (0 for 64).
        EXPECT_EQ(packet[0] >> 6, sequence);
        sequence = (sequence + 1) & 3;
        const std::size_t pairs = (packet[0] & 0x3F) == 0 ? 64 : (packet[0] & 0x3F);
        EXPECT_EQ(packet.size(), 2 * pairs);
        EXPECT_EQ(static_cast<std::size_t>(CaptionChannelPacketDataSize(packet[0])), packet.size() - 1);
        // Block by block: each ends where a code ends.
        const std::uint8_t* p = packet.data() + 1;
        const std::uint8_t* end = packet.data() + packet.size();
        while (p < end && (*p >> 5) != 0) {
            const std::size_t size = *p & 0x1F;
            std::int32_t service = *p >> 5;
            ++p;
            if (service == 7) service = *p++ & 0x3F;
            EXPECT_EQ(service, c.mService);
            ASSERT_LE(p + size, end);
            received.insert(received.end(), p, p + size);
            EXPECT_TRUE(boundaries.count(received.size())) << "a block ends inside a code at byte " << received.size();
            p += size;
        }
        // The reader of the library finds the same blocks.
        BinaryData blocks;
        EXPECT_TRUE(AppendServiceBlocksOfPacket(packet.data(), packet.data() + packet.size(), c.mService, blocks));
    }
    EXPECT_EQ(received, sent);
    EXPECT_FALSE(packets.TakeFrame(triplets));
}

INSTANTIATE_TEST_SUITE_P(Rates, ServicePackets,
                         ::testing::Values(PacketCase{"service1_2997", 1, 18}, PacketCase{"service6_5994", 6, 8},
                                           PacketCase{"service7_24", 7, 23}, PacketCase{"service63_2997", 63, 18},
                                           PacketCase{"service2_smallest", 2, 5}),
                         [](const ::testing::TestParamInfo<PacketCase>& inInfo) { return std::string(inInfo.param.mName); });

// The code of every character of G0, G1, G2 and the G3 icon shows that
// character again, and a character of no set shows its look-alike.
TEST(Characters708, EveryCodeSetCharacterComesBack) {
    std::u16string characters;
    for (char16_t unit = 0x20; unit <= 0x7E; ++unit) characters += unit;
    characters += u'\u266A';
    for (char16_t unit = 0xA0; unit <= 0xFF; ++unit) characters += unit;
    characters += u"\u2026\u0160\u0152\u2588\u2018\u2019\u201C\u201D\u2022\u2122\u0161\u0153\u2120\u0178"
                  u"\u215B\u215C\u215D\u215E\u2309\u230A\u2014\u230B\u2308\u263A";
    for (const char16_t unit : characters) {
        Code708 code;
        ASSERT_TRUE(Find708Character(unit, code)) << std::hex << unit;
        EXPECT_EQ(Get708ShownCharacter(code), unit) << std::hex << unit;
        EXPECT_TRUE(Encode708Character(unit, code));
    }
    const struct {
        char16_t mUnit;
        char16_t mShown;
    } lookAlikes[] = {{u'\u0101', u'a'}, {u'\u2013', u'-'}, {u'\u4E00', u' '}};
    for (const auto& lookAlike : lookAlikes) {
        Code708 code;
        EXPECT_FALSE(Find708Character(lookAlike.mUnit, code));
        EXPECT_FALSE(Encode708Character(lookAlike.mUnit, code));
        EXPECT_EQ(Get708ShownCharacter(code), lookAlike.mShown) << std::hex << lookAlike.mUnit;
    }
}

}  // namespace
}  // namespace krocaptioning

namespace krocaptioning {
namespace {

// Every row and column of the caption grid has an anchor of its own, within
// 0-99 percent, and comes back from it.
TEST(Grid708, EveryPlaceComesBackFromItsAnchor) {
    for (std::int32_t row = 0; row < kGridRows; ++row) {
        const std::int32_t anchor = GridRowToAnchor(row);
        EXPECT_LE(anchor, 99);
        EXPECT_EQ(AnchorToGridRow(anchor), row);
        if (row > 0) {
            EXPECT_GT(anchor, GridRowToAnchor(row - 1));
        }
    }
    for (std::int32_t column = 0; column < kGridColumns; ++column) {
        const std::int32_t anchor = GridColumnToAnchor(column);
        EXPECT_LE(anchor, 99);
        EXPECT_EQ(AnchorToGridColumn(anchor), column);
    }
    EXPECT_EQ(GridRowToAnchor(14), 93);
    EXPECT_EQ(GridColumnToAnchor(16), 50);
}

}  // namespace
}  // namespace krocaptioning

namespace krocaptioning {
namespace {

ParameterBytes ParametersOf(const Code708& inCode) {
    ParameterBytes bytes;
    for (std::uint8_t i = 1; i < inCode.mSize; ++i) bytes.mBytes[bytes.mCount++] = inCode.mBytes[i];
    return bytes;
}

// The commands read back by the decoder's own parameter parsers say what
// they were written with.
TEST(Commands708, ParametersComeBackThroughTheDecodersParsers) {
    Codes708 codes;
    WindowDefinition708 definition;
    definition.mWindow = 5;
    definition.mVisible = true;
    definition.mPriority = 3;
    definition.mAnchorVertical = 86;
    definition.mAnchorHorizontal = 50;
    definition.mAnchorPoint = CaptioningModelWindow::kAnchorID_LowerCenter;
    definition.mRows = 15;
    definition.mColumns = 32;
    definition.mWindowStyle = 2;
    definition.mPenStyle = 7;
    AppendDefineWindow(definition, codes);
    const DefineWindowParameters window = ParseDefineWindow(codes[0].mBytes[0], ParametersOf(codes[0]));
    EXPECT_EQ(window.mWindow, 5);
    EXPECT_EQ(window.mVisible, true);
    EXPECT_EQ(window.mPriority, 3);
    EXPECT_EQ(window.mAnchorVertical, 86);
    EXPECT_EQ(window.mAnchorHorizontal, 50);
    EXPECT_TRUE(window.mAnchorRelative);
    EXPECT_EQ(window.mAnchorPoint, CaptioningModelWindow::kAnchorID_LowerCenter);
    EXPECT_EQ(window.mRowCount, 15);
    EXPECT_EQ(window.mColumnCount, 32);
    EXPECT_EQ(window.mWindowStyle, 2);
    EXPECT_EQ(window.mPenStyle, 7);

    TextAttributes attributes;
    attributes.SetTextSize(TextAttributes::kTextSize_Large);
    attributes.SetTextOffset(TextAttributes::kTextOffset_Superscript);
    attributes.SetTextTag(TextAttributes::kTextTag_SoundEffect);
    attributes.SetFontStyle(TextAttributes::kFontStyle_Cursive);
    attributes.SetTextEdge(TextAttributes::kTextEdge_RightDropShadow);
    attributes.SetItalic(true);
    attributes.SetUnderlined(true);
    attributes.SetForegroundColor(CaptionColor(0x7C));  // flashing yellow
    attributes.SetBackgroundColor(CaptionColor(0x81));  // translucent blue-ish
    attributes.SetForegroundEdgeColor(CaptionColor(0x15));
    codes.clear();
    AppendSetPenAttributes(attributes, codes);
    AppendSetPenColor(attributes, codes);
    AppendSetPenLocation(14, 31, codes);
    ASSERT_EQ(codes.size(), 3u);
    EXPECT_EQ(codes[0].mBytes[0], 0x90);
    const PenAttributesParameters pen = ParsePenAttributes(ParametersOf(codes[0]));
    EXPECT_EQ(pen.mSize, attributes.GetTextSize());
    EXPECT_EQ(pen.mOffset, attributes.GetTextOffset());
    EXPECT_EQ(pen.mTag, attributes.GetTextTag());
    EXPECT_EQ(pen.mFontStyle, attributes.GetFontStyle());
    EXPECT_EQ(pen.mEdge, attributes.GetTextEdge());
    EXPECT_EQ(pen.mItalic, true);
    EXPECT_EQ(pen.mUnderlined, true);
    EXPECT_EQ(codes[1].mBytes[0], 0x91);
    const PenColorParameters colors = ParsePenColor(ParametersOf(codes[1]));
    EXPECT_EQ(colors.mForeground->GetRawColor(), 0x7C);
    EXPECT_EQ(colors.mBackground->GetRawColor(), 0x81);
    EXPECT_EQ(colors.mEdge->GetRawColor(), 0x15);
    const PenLocationParameters location = ParsePenLocation(ParametersOf(codes[2]));
    EXPECT_EQ(location.mRow, 14);
    EXPECT_EQ(location.mColumn, 31);
}

}  // namespace
}  // namespace krocaptioning
