// The plain and compressed hex payload codecs.
#include "payload/HexCodec.h"
#include "support/Bytes.h"

#include <krocaptioning/CaptionImport>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace krocaptioning {
namespace {

std::u16string U(const std::string& inText) { return krocore::AsciiToUTF16(inText); }
std::string A(const std::u16string& inText) { return krocore::UTF16to8(inText); }

// The helpers from here on start from an empty output because the codecs append to what they are
// given.
std::string Plain(const BinaryData& inBytes) {
    std::u16string text;
    EncodeHex(inBytes, text);
    return A(text);
}
std::string Compressed(const BinaryData& inBytes) {
    std::u16string text;
    EncodeCompressedHex(inBytes, text);
    return A(text);
}
BinaryData FromPlain(const std::u16string& inText) {
    BinaryData bytes;
    DecodeHex(inText, bytes);
    return bytes;
}
BinaryData FromCompressed(const std::u16string& inText) {
    BinaryData bytes;
    DecodeCompressedHex(inText, bytes);
    return bytes;
}

// Gives 3 * inTriplets bytes, and none at all for 0.
BinaryData Padding(std::size_t inTriplets) {
    BinaryData bytes;
    for (std::size_t i = 0; i < inTriplets; ++i) bytes.insert(bytes.end(), {0xFA, 0x00, 0x00});
    return bytes;
}

using kro_test::Concat;

// A null mPlain skips the plain check for that row.
struct EncodeCase {
    BinaryData mBytes;
    const char* mPlain;
    const char* mCompressed;
};

TEST(HexCodec, Encoding) {
    // The compressed form writes Z for a 00 byte, S for 96 69, T for 61 01, U for E1 00 00, and P,
    // Q and R for FB, FC and FD followed by 80 80. A sequence that is not complete falls back to
    // single bytes: FA 00 01 becomes FA, Z, 01, and a 96 without its 69 stays 96.
    const EncodeCase cases[] = {
        {{}, "", ""},
        {{0x00}, "00", "Z"},
        {{0x94, 0x2C}, "942c", "942C"},
        {Concat({Padding(2), {0x00, 0x12, 0xAB}}), "fa0000fa00000012ab", "HZ12AB"},
        {Padding(9), nullptr, "O"},
        {Padding(10), nullptr, "OG"},
        {Padding(18), nullptr, "OO"},
        {{0xFA, 0x00, 0x00, 0xFA, 0x00}, nullptr, "GFAZ"},
        {{0xFA, 0x00, 0x01}, nullptr, "FAZ01"},
        {{0x61, 0x01, 0x7F, 0x96, 0x69}, nullptr, "T7FS"},
        {{0xE1, 0x00, 0x00}, nullptr, "U"},
        {{0xE1, 0x00, 0x01}, nullptr, "E1Z01"},
        {{0xFB, 0x80, 0x80, 0xFC, 0x80, 0x80, 0xFD, 0x80, 0x80}, nullptr, "PQR"},
        {{0xFC, 0x80, 0x81, 0x96}, nullptr, "FC808196"},
        {{0x61, 0x01, 0x00, 0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00}, nullptr, "TZH"},
        {{0x0F, 0xF0}, "0ff0", "0FF0"},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.mCompressed);
        if (c.mPlain != nullptr) {
            EXPECT_EQ(Plain(c.mBytes), c.mPlain);
        }
        EXPECT_EQ(Compressed(c.mBytes), c.mCompressed);
    }
}

// A run of n padding triplets is nine per "O", then one letter for the rest.
TEST(HexCodec, PaddingRunBoundaries) {
    for (std::size_t n = 0; n <= 30; ++n) {
        std::string expected(n / 9, 'O');
        if (n % 9 != 0) expected += static_cast<char>('F' + n % 9);
        EXPECT_EQ(Compressed(Padding(n)), expected) << n;
        // A run cut off by the end: the whole triplets, then the rest byte by byte.
        EXPECT_EQ(Compressed(Concat({Padding(n), {0xFA, 0x00}})), expected + "FAZ") << n;
        EXPECT_EQ(FromCompressed(U(expected)), Padding(n)) << n;
    }
}

struct DecodeCase {
    const char* mText;
    BinaryData mPlain;       // by DecodeHex
    BinaryData mCompressed;  // by DecodeCompressedHex
};

TEST(HexCodec, Decoding) {
    // Both readers take two characters at a time and read them as a signed hex number after
    // optional white space, so -1 gives FF and a pair without a leading digit gives 00. The
    // compressed reader first looks whether the character at hand is G to U or Z, in either case,
    // and if so expands it alone. So Zz is one pair to the plain reader but two zero bytes to the
    // other, and hN is 2 + 8 padding triplets.
    const DecodeCase cases[] = {
        {"", {}, {}},
        {"AB", {0xAB}, {0xAB}},
        {"ab", {0xAB}, {0xAB}},
        {"942C", {0x94, 0x2C}, {0x94, 0x2C}},
        {"942c", {0x94, 0x2C}, {0x94, 0x2C}},
        {"9G", {0x09}, {0x09}},           // a digit, then a non-digit
        {"G9", {0x00}, {0xFA, 0x00, 0x00}},  // no digit first; compressed: a letter, then a lone 9
        {" 5", {0x05}, {0x05}},           // white space skipped
        {"-1", {0xFF}, {0xFF}},           // negated
        {"+7", {0x07}, {0x07}},
        {"- ", {0x00}, {0x00}},
        {"  ", {0x00}, {0x00}},
        {"\t\n", {0x00}, {0x00}},
        {"abc", {0xAB}, {0xAB}},          // a lone last character yields nothing
        {"g", {}, {0xFA, 0x00, 0x00}},
        {"t", {}, {0x61, 0x01}},
        {"y5", {0x00}, {0x00}},           // V-Y are no letters: a pair reading 0
        {"V", {}, {}},
        {"1G", {0x01}, {0x01}},           // a letter in second place belongs to the pair
        {"Zz", {0x00}, {0x00, 0x00}},
        {"SPQRU", {0x00, 0x00}, {0x96, 0x69, 0xFB, 0x80, 0x80, 0xFC, 0x80, 0x80, 0xFD, 0x80, 0x80, 0xE1, 0x00, 0x00}},
        {"hN", {0x00}, Padding(2 + 8)},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.mText);
        EXPECT_EQ(FromPlain(U(c.mText)), c.mPlain);
        EXPECT_EQ(FromCompressed(U(c.mText)), c.mCompressed);
    }
}

TEST(HexCodec, CharactersAreReadByTheirLow8Bits) {
    // Only the low byte counts: 0x0139 and 0x0142 read as 0x39 and 0x42, the characters of the
    // pair 9B.
    const std::u16string text = {char16_t(0x0139), char16_t(0x0142)};  // low bytes '9', 'B'
    EXPECT_EQ(FromPlain(text), BinaryData({0x9B}));
    EXPECT_EQ(FromCompressed(text), BinaryData({0x9B}));
    const std::u16string letter = {char16_t(0x0154)};  // low byte 'T'
    EXPECT_EQ(FromCompressed(letter), BinaryData({0x61, 0x01}));
}

TEST(HexCodec, AppendsToItsOutput) {
    std::u16string text = u"x";
    EncodeHex(BinaryData{0x01}, text);
    EncodeCompressedHex(BinaryData{0x00}, text);
    // Empty input must leave the output as it stands and not clear it.
    EncodeHex(BinaryData(), text);
    EXPECT_EQ(A(text), "x01Z");
    BinaryData bytes = {0x42};
    DecodeHex(u"01", bytes);
    DecodeCompressedHex(u"T", bytes);
    DecodeCompressedHex(u"", bytes);
    EXPECT_EQ(bytes, BinaryData({0x42, 0x01, 0x61, 0x01}));
}

// Byte sequences built from the run pieces, their neighbours and cut-offs:
// every sequence of up to four pieces, plus random ones.
std::vector<BinaryData> GeneratedSequences() {
    const std::vector<BinaryData> pieces = {
        {0x00}, {0xFA}, {0xFA, 0x00}, {0xFA, 0x00, 0x00}, {0xFB, 0x80, 0x80}, {0xFC, 0x80}, {0xFD, 0x80, 0x80},
        {0x96}, {0x69}, {0x61, 0x01}, {0xE1, 0x00, 0x00}, {0x80}, {0xFF}, {0x0A},
    };
    // Starts with the empty sequence, which also seeds the first level.
    std::vector<BinaryData> sequences = {{}};
    std::vector<BinaryData> level = {{}};
    // At each depth, level holds the sequences of exactly that many pieces, and each is extended
    // by every piece. With 14 pieces the four rounds add 14, 196, 2744 and 38416 sequences.
    for (int depth = 0; depth < 4; ++depth) {
        std::vector<BinaryData> next;
        for (const BinaryData& prefix : level) {
            for (const BinaryData& piece : pieces) next.push_back(Concat({prefix, piece}));
        }
        sequences.insert(sequences.end(), next.begin(), next.end());
        level.swap(next);
    }
    for (std::size_t n = 0; n <= 40; ++n) sequences.push_back(Padding(n));
    // The fixed seed gives the same sequences on every run, so a failure can be repeated. The
    // numbers are reduced with % because the results of the standard distributions differ between
    // library implementations.
    std::mt19937 random(20240611);
    for (int i = 0; i < 2000; ++i) {
        BinaryData bytes;
        const std::size_t size = random() % 90;
        for (std::size_t b = 0; b < size; ++b) {
            const std::uint32_t r = random();
            // Mostly bytes of the runs, so that runs form and break often.
            const std::uint8_t common[] = {0x00, 0xFA, 0x80, 0x61, 0x01, 0x96, 0x69, 0xE1, 0xFB, 0xFC, 0xFD};
            // The low two bits make the choice and the bits from 8 up supply the value, so about a
            // quarter of the bytes can be anything. The 11 is the length of common and must change
            // with it.
            bytes.push_back(r % 4 == 0 ? static_cast<std::uint8_t>(r >> 8) : common[(r >> 8) % 11]);
        }
        sequences.push_back(bytes);
    }
    return sequences;
}

TEST(HexCodec, RoundTripsEveryGeneratedSequence) {
    const std::vector<BinaryData> sequences = GeneratedSequences();
    // Guards against a generator that yields too little, which would let the loop below pass
    // without testing much. The pieces alone give 41371 sequences.
    ASSERT_GT(sequences.size(), 40000u);
    for (const BinaryData& bytes : sequences) {
        std::u16string plain;
        EncodeHex(bytes, plain);
        ASSERT_EQ(plain.size(), 2 * bytes.size());
        ASSERT_EQ(FromPlain(plain), bytes) << A(plain);
        // This works because plain text holds only the digits 0 to 9 and a to f, while the letters
        // that expand start at G.
        ASSERT_EQ(FromCompressed(plain), bytes) << "the compressed reader takes plain text: " << A(plain);
        std::u16string compressed;
        EncodeCompressedHex(bytes, compressed);
        // A letter stands for at least one byte, which would take two plain characters, so
        // compressing can never lengthen the text.
        ASSERT_LE(compressed.size(), plain.size());
        ASSERT_EQ(FromCompressed(compressed), bytes) << A(compressed);
        for (const char16_t c : compressed) {
            ASSERT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')) << A(compressed);
        }
    }
}

// The MCC form written straight into a file's text of bytes: after what the
// text holds, the letters and digits of the wide encoder, read back whole.
TEST(HexCodec, MCCTextOfBytesIsTheWideEncoding) {
    for (const BinaryData& bytes : GeneratedSequences()) {
        std::u16string wide;
        EncodeMCCHex(bytes, wide);
        std::string text = "00:00:00:00\t";
        AppendMCCHex(bytes, text);
        ASSERT_EQ(text, "00:00:00:00\t" + A(wide));
        BinaryData back;
        DecodeMCCHex(U(text.substr(12)), back);
        ASSERT_EQ(back, bytes) << text;
    }
}

struct WordCase {
    const char* mWord;
    bool mValid;
    std::uint8_t mFirst;
    std::uint8_t mSecond;
};

const WordCase kWords[] = {
    {"9420", true, 0x94, 0x20},
    {"942f", true, 0x94, 0x2F},
    {"942F", true, 0x94, 0x2F},
    {"aBcD", true, 0xAB, 0xCD},
    {"0000", true, 0x00, 0x00},
    {"ffFF", true, 0xFF, 0xFF},
    {"", false, 0, 0},
    {"942", false, 0, 0},       // odd number of digits
    {"94200", false, 0, 0},     // too long
    {"94g0", false, 0, 0},      // a letter past f
    {"94 0", false, 0, 0},      // a space inside
    {"+942", false, 0, 0},      // a sign
    {"942\x80", false, 0, 0},   // a byte above 0x7F
    {"9:20", false, 0, 0},      // the characters right after the digits and letters
    {"9@20", false, 0, 0},
    {"9`20", false, 0, 0},
    {"9/20", false, 0, 0},
};

// An SCC word: four hex digits read as a byte pair in one pass, or refused.
TEST(HexCodec, SCCWordsReadInOnePassAsBytesAndAsCodeUnits) {
    for (const WordCase& c : kWords) {
        SCOPED_TRACE(c.mWord);
        const std::string_view bytes(c.mWord);
        std::uint8_t pair[2] = {0x11, 0x22};
        EXPECT_EQ(ReadSCCWord(bytes, pair), c.mValid);
        EXPECT_EQ(pair[0], c.mValid ? c.mFirst : 0x11);
        EXPECT_EQ(pair[1], c.mValid ? c.mSecond : 0x22);
        std::u16string units;
        for (const char byte : bytes) units += static_cast<char16_t>(static_cast<unsigned char>(byte));
        std::uint8_t unitPair[2] = {0x11, 0x22};
        EXPECT_EQ(ReadSCCWord(std::u16string_view(units), unitPair), c.mValid);
        EXPECT_EQ(unitPair[0], c.mValid ? c.mFirst : 0x11);
    }
    // A code unit whose low byte is a digit is no digit.
    std::uint8_t pair[2] = {};
    EXPECT_FALSE(ReadSCCWord(std::u16string_view(u"9\u0134" u"20"), pair));
    EXPECT_FALSE(ReadSCCWord(std::u16string_view(u"\uff19" u"420"), pair));
}

}  // namespace
}  // namespace krocaptioning
