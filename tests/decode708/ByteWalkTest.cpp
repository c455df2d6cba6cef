// The walk of service block bytes: characters of G0, G1, G2 and G3, the C0
// controls, and the codes that only consume their parameter bytes.
#include "support/Decoding.h"
#include "support/ModelDump.h"

#include <decode708/Caption708Decoder.h>

#include <gtest/gtest.h>

#include <random>

namespace krocaptioning {
namespace {

using namespace kro_test;

struct TextCase {
    const char* mName;
    Bytes mBytes;             // decoded after window 0 is defined and current
    std::u16string mRow0;     // cells of row 0 of window 0, in column order
};

const TextCase kTextCases[] = {
    {"G0 letters", {0x41, 0x62, 0x20, 0x7E}, u"Ab ~"},
    {"G0 0x7F is the eighth note", {0x7F}, u"\u266A"},
    {"G1 is Latin-1", {0xE9, 0xA0, 0xFF}, u"\u00E9\u00A0\u00FF"},
    {"G2 ellipsis and quotes", {0x10, 0x25, 0x10, 0x33, 0x10, 0x34}, u"\u2026\u201C\u201D"},
    {"G2 letters", {0x10, 0x2A, 0x10, 0x2C, 0x10, 0x3A, 0x10, 0x3C, 0x10, 0x3F}, u"\u0160\u0152\u0161\u0153\u0178"},
    {"G2 signs", {0x10, 0x30, 0x10, 0x31, 0x10, 0x32, 0x10, 0x35, 0x10, 0x39, 0x10, 0x3D},
     u"\u2588\u2018\u2019\u2022\u2122\u2120"},
    {"G2 fractions", {0x10, 0x76, 0x10, 0x77, 0x10, 0x78, 0x10, 0x79}, u"\u215B\u215C\u215D\u215E"},
    {"G2 box drawing", {0x10, 0x7A, 0x10, 0x7B, 0x10, 0x7C, 0x10, 0x7D, 0x10, 0x7E, 0x10, 0x7F},
     u"\u007C\u2309\u230A\u2014\u230B\u2308"},
    {"G2 transparent, non-breaking and unassigned codes write spaces", {0x10, 0x20, 0x10, 0x21, 0x10, 0x41}, u"   "},
    {"G3 0xA0 is the smiling face", {0x10, 0xA0}, u"\u263A"},
    {"other G3 codes are a low line", {0x10, 0xA1, 0x10, 0xFF}, u"__"},
    {"C0 without parameters act or do nothing", {0x00, 0x41, 0x03, 0x01, 0x0F, 0x42}, u"AB"},
    {"C0 0x11-0x17 consume one byte", {0x11, 0x41, 0x17, 0x42, 0x43}, u"C"},
    {"C0 0x18-0x1F consume two bytes", {0x18, 0x00, 0x41, 0x1F, 0x42, 0x43, 0x44}, u"D"},
    {"C2 0x00-0x07 consume nothing", {0x10, 0x00, 0x41, 0x10, 0x07, 0x42}, u"AB"},
    {"C2 0x08-0x0F consume one byte", {0x10, 0x08, 0x41, 0x10, 0x0F, 0x42, 0x43}, u"C"},
    {"C2 0x10-0x17 consume two bytes", {0x10, 0x10, 0x41, 0x42, 0x10, 0x17, 0x43, 0x44, 0x45}, u"E"},
    {"C2 0x18-0x1F consume three bytes", {0x10, 0x18, 0x41, 0x42, 0x43, 0x10, 0x1F, 0x44, 0x45, 0x46, 0x47}, u"G"},
    {"C3 0x80-0x87 consume four bytes", {0x10, 0x80, 0x41, 0x42, 0x43, 0x44, 0x10, 0x87, 1, 2, 3, 4, 0x45}, u"E"},
    {"C3 0x88-0x8F consume five bytes", {0x10, 0x8F, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46}, u"F"},
    {"variable-length C3 consumes its length byte and that many more", {0x10, 0x90, 0x03, 0x01, 0x02, 0x03, 0x41},
     u"A"},
    {"variable-length C3 reads only five length bits",  // 110 1 0001: 17 bytes
     {0x10, 0x9F, 0xD1, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41,
      0x41, 0x41, 0x43},
     u"C"},
    {"variable-length C3 of length 0", {0x10, 0x90, 0x00, 0x41}, u"A"},
    {"delay consumes its time", {0x8D, 0x0A, 0x41}, u"A"},
    {"delay cancel and reserved C1 codes take no bytes", {0x8E, 0x41, 0x93, 0x42, 0x96, 0x43}, u"ABC"},
    {"backspace removes the last character", {0x41, 0x42, 0x08, 0x43}, u"AC"},
    {"form feed clears and homes the pen", {0x41, 0x42, 0x0C, 0x43}, u"C"},
    {"horizontal carriage return empties the row", {0x41, 0x42, 0x0E, 0x43}, u"C"},
    {"EXT1 at the end writes nothing", {0x41, 0x10}, u"A"},
};

TEST(ByteWalkTest, CharactersAndSkips) {
    for (const TextCase& textCase : kTextCases) {
        SCOPED_TRACE(textCase.mName);
        const CaptioningModelPtr model = Decode(Concat({DefineFullWindow(0), textCase.mBytes}));
        EXPECT_EQ(PresentCells(*model, 0, 0), textCase.mRow0);
    }
}

TEST(ByteWalkTest, TransparentSpaceUsesTransparentColours) {
    // SPC: red foreground, green background, so the transparent space differs.
    const CaptioningModelPtr model = Decode(Concat({DefineFullWindow(0), {0x91, 0x30, 0x0C, 0x00, 0x10, 0x20, 0x41}}));
    const CaptioningModelCellPtr space = CellAt(*model, 0, 0, 0);
    ASSERT_TRUE(space);
    EXPECT_EQ(space->GetCharacter(), u' ');
    EXPECT_EQ(space->GetTextAttributes().GetForegroundColor(), CaptionColor(0xC0));
    EXPECT_EQ(space->GetTextAttributes().GetBackgroundColor(), CaptionColor(0xC0));
    const CaptioningModelCellPtr letter = CellAt(*model, 0, 0, 1);
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->GetTextAttributes().GetForegroundColor(), CaptionColor(0x30));
}

TEST(ByteWalkTest, CarriageReturnMovesToTheNextRow) {
    const CaptioningModelPtr model = Decode(Concat({DefineFullWindow(0), {0x41, 0x0D, 0x42, 0x43}}));
    EXPECT_EQ(PresentCells(*model, 0, 0), u"A");
    EXPECT_EQ(PresentCells(*model, 0, 1), u"BC");
}

TEST(ByteWalkTest, CharactersWithoutAWindowChangeNothing) {
    const CaptioningModelPtr model = Decode({0x41, 0x10, 0x25, 0x0D, 0x08});
    EXPECT_EQ(WindowSummary(*model), "- - - - - - - -");
}

TEST(ByteWalkTest, EmptyChunkListGivesANewModelWithoutWindows) {
    CaptioningModelPtr model;
    EXPECT_TRUE(Decode708Data(DataChunkList(), model));
    ASSERT_TRUE(model);
    EXPECT_EQ(WindowSummary(*model), "- - - - - - - -");
}

TEST(ByteWalkTest, GivenModelIsDecodedInPlace) {
    CaptioningModelPtr model(new CaptioningModel());
    const CaptioningModel* original = model.get();
    DataChunkList chunks{Chunk(DefineFullWindow(2)), Chunk({0x48, 0x49}), nullptr};
    EXPECT_TRUE(Decode708Data(chunks, model));
    EXPECT_EQ(model.get(), original);
    EXPECT_EQ(WindowSummary(*model), "- - V:HI - - - - -");
}

// Bytes beyond the end of the block must not be read. Each case is decoded
// twice on a window holding "AB": once from an exact copy of the first
// mVisible bytes, once from the longer buffer with the end set after
// mVisible bytes, where the bytes after the end would change the model if
// they were read (checked against the whole buffer).
struct BoundCase {
    const char* mName;
    Bytes mBytes;
    std::size_t mVisible;
};

const BoundCase kBoundCases[] = {
    {"pen location without its column", {0x92, 0x03, 0x14}, 2},
    {"pen colour without its edge colour", {0x91, 0x30, 0x0C, 0x01}, 3},
    {"pen attributes without the second byte", {0x90, 0x00, 0xC0}, 2},
    {"window attributes without the third byte", {0x97, 0x11, 0x49, 0x00}, 3},
    {"define window without the styles", {0x98, 0x20, 0x00, 0x00, 0x0E, 0x29, 0x12}, 6},
    {"define window without the horizontal anchor", {0x98, 0x20, 0x85, 0x10}, 3},
    {"clear windows without the bitmap", {0x88, 0x01}, 1},
    {"EXT1 without its code", {0x10, 0x41}, 1},
};

std::string DecodeOnWindowWithText(const std::uint8_t* inBegin, const std::uint8_t* inEnd) {
    const CaptioningModelPtr model = Decode(Concat({DefineFullWindow(0), {0x41, 0x42}}));
    Caption708Decoder decoder(model);
    decoder.DecodeBytes(inBegin, inEnd);
    return DumpModel(decoder.GetModel());
}

TEST(ByteWalkTest, ReadsNothingPastTheEndOfTheBlock) {
    for (const BoundCase& boundCase : kBoundCases) {
        SCOPED_TRACE(boundCase.mName);
        const Bytes exact(boundCase.mBytes.begin(), boundCase.mBytes.begin() + boundCase.mVisible);
        const std::uint8_t* buffer = boundCase.mBytes.data();
        const std::string expected = DecodeOnWindowWithText(exact.data(), exact.data() + exact.size());
        EXPECT_EQ(DecodeOnWindowWithText(buffer, buffer + boundCase.mVisible), expected);
        EXPECT_NE(DecodeOnWindowWithText(buffer, buffer + boundCase.mBytes.size()), expected)
            << "the bytes after the end would not show";
    }
}

// A command cut off at the end of one chunk is not continued in the next.
TEST(ByteWalkTest, CutOffCommandIsNotContinuedByTheNextChunk) {
    CaptioningModelPtr model;
    DataChunkList chunks{Chunk(Concat({DefineFullWindow(0), {0x92, 0x02}})), Chunk({0x14, 0x41})};
    Decode708Data(chunks, model);
    // The pen went to row 2, column unchanged (0); 0x14 then consumes 0x41.
    EXPECT_EQ(PresentCells(*model, 0, 2), u"");
    EXPECT_EQ(model->GetWindow(0)->GetPenState().GetYPosition(), 2);
    EXPECT_EQ(model->GetWindow(0)->GetPenState().GetXPosition(), 0);
}

// A sequence of whole commands decodes the same in one chunk, one chunk per
// command, or one Decode708Data call per command handing the model back.
TEST(ByteWalkTest, SplittingAtCommandBoundariesGivesTheSameModel) {
    const std::vector<Bytes> commands = {
        DefineFullWindow(1),
        {0x90, 0x25, 0xC2},        // SPA
        {0x91, 0x30, 0x0C, 0x01},  // SPC
        {0x41, 0x42},
        {0x10, 0x25},
        {0x92, 0x03, 0x05},  // SPL
        {0x10, 0x90, 0x01, 0x7F},
        {0x43},
        {0x97, 0x11, 0x49, 0x0C, 0x00},  // SWA, directions unchanged
        {0x8B, 0x02},                    // TGW
        {0x0D, 0x44},
    };
    Bytes all;
    DataChunkList perCommand;
    for (const Bytes& command : commands) {
        all.insert(all.end(), command.begin(), command.end());
        perCommand.push_back(Chunk(command));
    }
    const CaptioningModelPtr whole = Decode(all);

    CaptioningModelPtr split;
    Decode708Data(perCommand, split);

    CaptioningModelPtr stepwise;
    for (const Bytes& command : commands) stepwise = Decode(command, stepwise);

    EXPECT_EQ(DumpModel(split), DumpModel(whole));
    EXPECT_EQ(DumpModel(stepwise), DumpModel(whole));
    EXPECT_EQ(PresentCells(*whole, 1, 0), u"AB\u2026");
}

// Arbitrary bytes never raise, every prefix of a rich block included.
TEST(ByteWalkTest, ArbitraryBytesNeverRaise) {
    std::mt19937 random(708);
    for (int round = 0; round < 2000; ++round) {
        Bytes bytes(1 + random() % 64);
        for (std::uint8_t& byte : bytes) {
            // Lean towards C1 codes so that windows exist and pens move.
            byte = static_cast<std::uint8_t>(random() % 3 == 0 ? 0x80 + random() % 0x20 : random() % 256);
        }
        EXPECT_NO_THROW(Decode(bytes)) << "round " << round;
        EXPECT_NO_THROW(Scan708ChunkForReset(Chunk(bytes))) << "round " << round;
    }
    const Bytes rich = Concat({{0x9F, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F}, {0x92, 0x0F, 0x3F, 0x41, 0x10, 0x90, 0x1F}});
    for (std::size_t size = 0; size <= rich.size(); ++size) {
        EXPECT_NO_THROW(Decode(Bytes(rich.begin(), rich.begin() + size))) << size;
    }
}

}  // namespace
}  // namespace krocaptioning
