/*
 * Checks how Guid prints and sorts, and how MixHash and MixHashGuid turn bytes into a state of
 * four 32-bit words and then into a Guid. MixInData changes its argument in place, so the MixHash
 * tests copy a start state before a call and compare the results word by word. The MixHashGuid
 * tests rebuild the expected Guid from plain MixHash calls through Step and GuidOfValue. Fixed
 * expected values at the end pin the results themselves.
 */
#include <krocaptioning/Platform>

#include <gtest/gtest.h>

#include <bitset>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace krocore;

TEST(Guid, TextIsUpperCaseHexInFiveGroups) {
    Guid guid;
    guid.mData1 = 0x0123ABCD;
    guid.mData2 = 0x00EF;
    guid.mData3 = 0xA5B6;
    // The first two bytes print as the fourth group, 01FE, and the other six as the fifth. The
    // small values show that leading zeros are kept.
    const std::uint8_t data4[8] = {0x01, 0xFE, 0x00, 0x10, 0x9A, 0xBC, 0xDE, 0xF7};
    std::memcpy(guid.mData4, data4, 8);
    EXPECT_EQ(UTF16to8(guid.AsString()), "0123ABCD-00EF-A5B6-01FE-00109ABCDEF7");
    EXPECT_EQ(UTF16to8(Guid().AsString()), "00000000-0000-0000-0000-000000000000");
}

TEST(Guid, ComparisonCoversEveryField) {
    const Guid zero;
    Guid guids[4];
    guids[0].mData1 = 1;
    guids[1].mData2 = 1;
    guids[2].mData3 = 1;
    guids[3].mData4[7] = 1;
    for (const Guid& g : guids) {
        EXPECT_NE(g, zero);
        EXPECT_TRUE(zero < g);
        EXPECT_FALSE(g < zero);
    }
    // Fields rank from mData1 down to mData4: a 1 in the last byte of mData4 sorts below a 1 in
    // mData3, and that below a 1 in mData2.
    EXPECT_TRUE(guids[3] < guids[2]);
    EXPECT_TRUE(guids[2] < guids[1]);
    EXPECT_TRUE(guids[1] < guids[0]);
    EXPECT_EQ(guids[2], guids[2]);
}

int DifferingBits(const MixHashValue& inA, const MixHashValue& inB) {
    int bits = 0;
    for (int i = 0; i < 4; ++i) bits += static_cast<int>(std::bitset<32>(inA.mWords[i] ^ inB.mWords[i]).count());
    return bits;
}

// Stricter than inequality: a single equal word gives false, so a change that reaches only three
// words is caught.
bool AllWordsDiffer(const MixHashValue& inA, const MixHashValue& inB) {
    for (int i = 0; i < 4; ++i) {
        if (inA.mWords[i] == inB.mWords[i]) return false;
    }
    return true;
}

TEST(MixHash, OneFlippedBitChangesAllFourWords) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated from its size
    // and bit.
    std::mt19937 random(20240611);
    long totalBits = 0;
    int trials = 0;
    for (std::size_t size : {std::size_t{1}, std::size_t{4}, std::size_t{8}, std::size_t{25}, std::size_t{64}}) {
        std::vector<std::uint8_t> data(size);
        for (std::uint8_t& byte : data) byte = static_cast<std::uint8_t>(random());
        MixHashValue start;
        for (std::uint32_t& word : start.mWords) word = random();
        MixHashValue reference = start;
        MixHash::MixInData(reference, data.data(), data.size());
        for (std::size_t bit = 0; bit < size * 8; ++bit) {
            std::vector<std::uint8_t> flipped = data;
            // Bit 13, for example, is bit 5 of byte 1.
            flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
            MixHashValue value = start;
            MixHash::MixInData(value, flipped.data(), flipped.size());
            ASSERT_TRUE(AllWordsDiffer(value, reference)) << "size " << size << " bit " << bit;
            totalBits += DifferingBits(value, reference);
            ++trials;
        }
        // A flipped bit of the incoming state spreads as well.
        for (int bit = 0; bit < 128; ++bit) {
            MixHashValue value = start;
            value.mWords[bit / 32] ^= 1u << (bit % 32);
            MixHash::MixInData(value, data.data(), data.size());
            ASSERT_TRUE(AllWordsDiffer(value, reference)) << "size " << size << " state bit " << bit;
        }
    }
    // The sizes add up to 102 bytes, so 816 input flips are averaged; the state flips are only
    // checked, not counted. If an output bit changes with even chance, 64 of the 128 change on
    // average.
    const double average = static_cast<double>(totalBits) / trials;
    EXPECT_GT(average, 60.0);
    EXPECT_LT(average, 68.0);
}

TEST(MixHash, EveryCallChangesTheWholeState) {
    MixHashValue value;
    MixHashValue before = value;
    // An empty call with a null pointer is allowed and must still move the state on.
    MixHash::MixInData(value, nullptr, 0);
    EXPECT_TRUE(AllWordsDiffer(value, before));

    // Trailing zero bytes and the split into calls both matter.
    const std::uint8_t bytes[3] = {7, 0, 0};
    MixHashValue one, two, split;
    MixHash::MixInData(one, bytes, 1);
    MixHash::MixInData(two, bytes, 2);
    MixHash::MixInData(split, bytes, 1);
    MixHash::MixInData(split, bytes + 1, 1);
    EXPECT_TRUE(AllWordsDiffer(one, two));
    EXPECT_TRUE(AllWordsDiffer(two, split));

    MixHashValue again;
    MixHash::MixInData(again, bytes, 2);
    // Equal input to a default-constructed value must give equal words, so the differences above
    // come from the input and not from the start state.
    EXPECT_EQ(std::memcmp(again.mWords, two.mWords, sizeof two.mWords), 0);
}

// The Guid the accumulator must give for a value, built field by field.
Guid GuidOfValue(const MixHashValue& inValue) {
    // Index 0 is the low byte of word 0 and index 15 the high byte of word 3. Shifting keeps this
    // independent of host byte order.
    auto byte = [&inValue](int inIndex) {
        return static_cast<std::uint8_t>(inValue.mWords[inIndex / 4] >> (8 * (inIndex % 4)));
    };
    Guid guid;
    guid.mData1 = inValue.mWords[0];
    guid.mData2 = static_cast<std::uint16_t>(inValue.mWords[1] >> 16);
    guid.mData3 = static_cast<std::uint16_t>(inValue.mWords[1] & 0xFFFF);
    // Words 2 and 3 go in high byte first, so the printed Guid shows the four words in order:
    // 790D96C7 and A27368A9 become 790D-96C7A27368A9.
    const int order[8] = {11, 10, 9, 8, 15, 14, 13, 12};
    for (int i = 0; i < 8; ++i) guid.mData4[i] = byte(order[i]);
    return guid;
}

void Step(MixHashValue& ioValue, const void* inBytes, std::size_t inSize) {
    // The size must go into the last word before the mixing, or the result no longer matches the
    // accumulator.
    ioValue.mWords[3] += static_cast<std::uint32_t>(inSize);
    MixHash::MixInData(ioValue, inBytes, inSize);
}

TEST(MixHashGuid, EachStepAddsItsSizeThenMixes) {
    MixHashValue expected;
    // The name given to the constructor counts as the first step: four characters, without the
    // terminating zero.
    Step(expected, "Name", 4);
    const std::uint8_t int32Bytes[4] = {0x78, 0x56, 0x34, 0x12};
    Step(expected, int32Bytes, 4);
    // This is -2 as a 64-bit two's complement number, low byte first like the other integers here.
    const std::uint8_t int64Bytes[8] = {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    Step(expected, int64Bytes, 8);
    const std::uint8_t int16Bytes[2] = {0x34, 0x12};
    Step(expected, int16Bytes, 2);
    const std::uint8_t one = 1;
    Step(expected, &one, 1);

    MixHashGuid hash("Name");
    hash.MixInt32(0x12345678);
    hash.MixInt64(-2);
    hash.MixUInt16(0x1234);
    hash.MixBool(true);
    // Reading the Guid must leave the state alone, as Finish has to return the same one
    // afterwards.
    EXPECT_EQ(hash.GetGuid(), GuidOfValue(expected));
    EXPECT_EQ(hash.Finish(), GuidOfValue(expected));
}

TEST(MixHashGuid, EqualStepsGiveEqualGuidsAndTheStepSplitMatters) {
    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    MixHashGuid a("X"), b("X"), c("X"), d("Y");
    a.Mix(bytes, 4);
    b.Mix(bytes, 4);
    // The same four bytes in two steps add 2 twice and mix twice, instead of adding 4 and mixing
    // once.
    c.Mix(bytes, 2);
    c.Mix(bytes + 2, 2);
    d.Mix(bytes, 4);
    EXPECT_EQ(a.Finish(), b.Finish());
    EXPECT_NE(a.GetGuid(), c.GetGuid());
    EXPECT_NE(a.GetGuid(), d.GetGuid());
}

TEST(MixHash, KnownValuesAreStable) {
    // Pins the function on every platform and build: host byte order must not
    // leak into it, and a change here changes every model hash.
    MixHashValue value;
    MixHash::MixInData(value, "abc", 3);
    EXPECT_EQ(value.mWords[0], 0x0485D138u);
    EXPECT_EQ(value.mWords[1], 0xA79AF30Du);
    EXPECT_EQ(value.mWords[2], 0x790D96C7u);
    EXPECT_EQ(value.mWords[3], 0xA27368A9u);

    MixHashGuid hash("CaptioningModel");
    // A zero still counts as a step of eight zero bytes.
    hash.MixInt64(0);
    EXPECT_EQ(UTF16to8(hash.Finish().AsString()), "362FDF61-FB9B-AAF4-2281-373E4BD4F4D0");
}

}  // namespace
