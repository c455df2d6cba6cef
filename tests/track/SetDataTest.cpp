// Data::SetData: storing chunks, the 608 clean-up pass and the 708 flavour
// and wide-flag analysis.
#include "support/CaptionPackets.h"

#include <krocaptioning/CaptioningData>

#include <gtest/gtest.h>

#include <vector>

namespace krocaptioning {
namespace {

using namespace kro_test;

TickTime Frame(std::int64_t inIndex) { return TickTime::TicksToTime(inIndex * 900900); }  // 29.97 frames

// The new chunk is owned by the returned handle, so callers never delete it.
DataChunkPtr Chunk(std::int64_t inFrame, const BinaryData& inBytes) { return new DataChunk(Frame(inFrame), inBytes); }

// One chunk per frame, frames 0, 1, 2, ...
DataChunkList Frames(const std::vector<BinaryData>& inPayloads, std::int64_t inFirstFrame = 0) {
    // A non-zero inFirstFrame lets a later batch continue a track without landing on times that
    // are already taken.
    DataChunkList chunks;
    for (std::size_t i = 0; i < inPayloads.size(); ++i) {
        chunks.push_back(Chunk(inFirstFrame + static_cast<std::int64_t>(i), inPayloads[i]));
    }
    return chunks;
}

// Copies the bytes out of the views, so the result can be compared as plain vectors. The order is
// that of the track, not that of the list handed in.
std::vector<BinaryData> StoredPayloads(const Data& inData) {
    std::vector<BinaryData> payloads;
    for (const ChunkView chunk : inData.GetChunks()) payloads.push_back(chunk.CopyBytes());
    return payloads;
}

// A null pair for both fields. Bytes 0-1 of a stored 608 payload belong to field 1 and the rest to
// field 2; 0x80 is a zero byte with its parity bit set.
const BinaryData kNulls = {0x80, 0x80, 0x80, 0x80};

// mInput holds one payload per frame as a host hands it over. mStored holds the expected result at
// the same index, so a blanked repeat still takes up an entry.
struct Pass608Case {
    const char* mName;
    std::vector<BinaryData> mInput;
    std::vector<BinaryData> mStored;
};

TEST(SetData, The608PassLaysOutFieldsAndBlanksRepeats) {
    // Two states run through a row. The field is 1 at the start; 15 20 moves pairs to the last two
    // bytes, the text 41 42 stays there, and 14 20 moves back. The last control code decides
    // blanking: the second 94 20 is blanked and also ends the doubling, so a third one is kept as
    // a new command. Codes are compared without the parity bit, since 0x94 and 0x14 both reduce to
    // 0x14.
    const Pass608Case cases[] = {
        {"doubled control code blanked",
         {{0x94, 0x20}, {0x94, 0x20}, {0x94, 0x2C}, {0x41, 0x42}},
         {{0x94, 0x20, 0x80, 0x80}, kNulls, {0x94, 0x2C, 0x80, 0x80}, {0x41, 0x42, 0x80, 0x80}}},
        {"third copy is a new command",
         {{0x94, 0x20}, {0x94, 0x20}, {0x94, 0x20}},
         {{0x94, 0x20, 0x80, 0x80}, kNulls, {0x94, 0x20, 0x80, 0x80}}},
        {"field 2 until a field-1 miscellaneous code",
         {{0x15, 0x20}, {0x41, 0x42}, {0x14, 0x20}},
         {{0x80, 0x80, 0x15, 0x20}, {0x80, 0x80, 0x41, 0x42}, {0x14, 0x20, 0x80, 0x80}}},
        {"text between two equal codes keeps both",
         {{0x94, 0x20}, {0x41, 0x42}, {0x94, 0x20}},
         {{0x94, 0x20, 0x80, 0x80}, {0x41, 0x42, 0x80, 0x80}, {0x94, 0x20, 0x80, 0x80}}},
        {"two mid-row colour changes in one line",
         {{0x91, 0x20}, {0x91, 0x20}, {0x41, 0x42}, {0x91, 0x20}},
         {{0x91, 0x20, 0x80, 0x80}, kNulls, {0x41, 0x42, 0x80, 0x80}, {0x91, 0x20, 0x80, 0x80}}},
        {"null pairs end a doubling: the copy comes in the next frame",
         {{0x94, 0x2C}, {0x80, 0x80}, {0x94, 0x2C}},
         {{0x94, 0x2C, 0x80, 0x80}, kNulls, {0x94, 0x2C, 0x80, 0x80}}},
        {"characters are never blanked",
         {{0x20, 0x21}, {0x20, 0x21}},
         {{0x20, 0x21, 0x80, 0x80}, {0x20, 0x21, 0x80, 0x80}}},
        {"parity bits are ignored in the comparison",
         {{0x94, 0x20}, {0x14, 0x20}},
         {{0x94, 0x20, 0x80, 0x80}, kNulls}},
        {"short payloads padded",
         {{0x41}, {}},
         {{0x41, 0x80, 0x80, 0x80}, kNulls}},
        {"doubled codes of every class",
         {{0x91, 0xD0}, {0x91, 0xD0},    // preamble address code
          {0x97, 0x21}, {0x97, 0x21},    // tab offset
          {0x10, 0x2E}, {0x10, 0x2E},    // background attribute
          {0x97, 0x2D}, {0x97, 0x2D},    // transparent background
          {0x1C, 0x2F}, {0x1C, 0x2F}},   // channel 2 end of caption
         {{0x91, 0xD0, 0x80, 0x80}, kNulls, {0x97, 0x21, 0x80, 0x80}, kNulls, {0x10, 0x2E, 0x80, 0x80}, kNulls,
          {0x97, 0x2D, 0x80, 0x80}, kNulls, {0x1C, 0x2F, 0x80, 0x80}, kNulls}},
        {"doubled special characters and near-misses are kept",
         {{0x91, 0x37}, {0x91, 0x37},    // special character (music note)
          {0x97, 0x24}, {0x97, 0x24}},   // outside the tab offset and attribute ranges
         {{0x91, 0x37, 0x80, 0x80}, {0x91, 0x37, 0x80, 0x80}, {0x97, 0x24, 0x80, 0x80},
          {0x97, 0x24, 0x80, 0x80}}},
        {"longer payloads: field 1 keeps the rest, field 2 drops it",
         {{0x41, 0x42, 0x43, 0x44}, {0x15, 0x2C, 0x45, 0x46}},
         {{0x41, 0x42, 0x43, 0x44, 0x80, 0x80}, {0x80, 0x80, 0x15, 0x2C}}},
    };
    for (const Pass608Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // A new track per row keeps the field and the last control code of one row from reaching
        // the next.
        Data data;
        // Frames are 33.4 ms apart here, under the 50 ms limit, so gaps in time play no part in
        // these rows.
        data.SetData(Data::kDataFormat_608, Frames(c.mInput));
        EXPECT_EQ(StoredPayloads(data), c.mStored);
        EXPECT_EQ(data.GetFormat(), Data::kDataFormat_608);
        EXPECT_EQ(data.Get708Flavor(), Data::kDataFormat708Flavor_None);
    }
}

// The copy of a code is redundant in the very next frame only: a chunk more
// than 50 ms after the one before it stands after null frames left out.
TEST(SetData, The608PassBlanksACopyOnlyInTheNextFrame) {
    // Gaps are in ticks of 1/27000000 second: 1350000 ticks are 50 ms, which still counts as the
    // next frame, and one tick more does not. One frame at 23.976 is 41.7 ms and is blanked, while
    // two at 29.97 are 66.7 ms and are kept.
    struct Case {
        const char* mName;
        std::int64_t mGapTicks;
        bool mBlanked;
    };
    const Case cases[] = {
        {"next frame at 29.97", 900900, true},    {"exactly 50 ms", 1350000, true},
        {"just over 50 ms", 1350001, false},      {"two frames at 29.97", 1801800, false},
        {"next frame at 23.976", 1126125, true},  {"next frame at 59.94", 450450, true},
        {"ten seconds", 270000000, false},
    };
    for (const Case& c : cases) {
        Data data;
        const BinaryData backspace = {0x94, 0xA1};  // 94a1: backspace, channel 1
        // Starting at tick 1000 makes the rule depend on the difference between the chunks. In the
        // 50 ms row the second chunk is at 1351000, beyond the limit as an absolute time, yet it
        // must be blanked.
        data.SetData(Data::kDataFormat_608, {new DataChunk(TickTime::TicksToTime(1000), backspace),
                                             new DataChunk(TickTime::TicksToTime(1000 + c.mGapTicks), backspace)});
        const std::vector<BinaryData> expected = {{0x94, 0xA1, 0x80, 0x80},
                                                  c.mBlanked ? kNulls : BinaryData{0x94, 0xA1, 0x80, 0x80}};
        EXPECT_EQ(StoredPayloads(data), expected) << c.mName;
    }
}

// Three chunks share frame 0. The first one wins both within a call, where b loses to a, and
// across calls, where c loses to the stored copy of a.
TEST(SetData, StoresCopiesAndKeepsTheFirstChunkAtATime) {
    const DataChunkPtr a = Chunk(0, {0x41, 0x42});
    const DataChunkPtr b = Chunk(0, {0x43, 0x44});
    const DataChunkPtr c = Chunk(0, {0x45, 0x46});
    Data data;
    data.SetData(Data::kDataFormat_608, {a, b});
    data.SetData(Data::kDataFormat_608, {c});
    ASSERT_EQ(data.GetChunkCount(), 1u);
    DataChunkPtr stored;
    ASSERT_TRUE(data.GetDataChunk(Frame(0), stored));
    EXPECT_NE(stored.get(), a.get()) << "a copy of the chunk handed in";
    EXPECT_EQ(stored->mData, BinaryData({0x41, 0x42, 0x80, 0x80})) << "the first, cleaned up";
    EXPECT_EQ(a->mData, BinaryData({0x41, 0x42})) << "the chunk handed in is not edited";
    EXPECT_EQ(b->mData, BinaryData({0x43, 0x44})) << "a chunk not stored is not edited";
    EXPECT_EQ(c->mData, BinaryData({0x45, 0x46}));
    // Edits the caller's chunk after the call. If the track shared it, the lookup below would
    // return 47 48.
    a->mData.assign({0x47, 0x48});
    ASSERT_TRUE(data.GetDataChunk(Frame(0), stored));
    EXPECT_EQ(stored->mData, BinaryData({0x41, 0x42, 0x80, 0x80})) << "changing a handle later changes no track";

    // The list starts with one entry, so a size of 2 shows that GetData adds to the list instead
    // of replacing it.
    DataChunkList all = {c};
    data.GetData(all);
    ASSERT_EQ(all.size(), 2u) << "GetData appends";
    EXPECT_EQ(all[1]->mTime, Frame(0));
    EXPECT_EQ(all[1]->mData, BinaryData({0x41, 0x42, 0x80, 0x80}));
}

TEST(SetData, PassRunsInTimeOrderOverTheChunksOfTheCall) {
    Data data;
    // Handed in out of order: frame 1 comes first in time and keeps its code.
    data.SetData(Data::kDataFormat_608, {Chunk(2, {0x94, 0x20}), Chunk(1, {0x94, 0x20})});
    // Frame 1 was second in the list but is stored first with its code intact, and frame 2 is the
    // repeat. Blanking in list order would treat frame 2 as the original.
    EXPECT_EQ(StoredPayloads(data), (std::vector<BinaryData>{{0x94, 0x20, 0x80, 0x80}, kNulls}));
}

TEST(SetData, ASecondCallLeavesStoredChunksAloneAndStartsFresh) {
    Data data;
    // Leaves 94 2C at frame 1 as the last code of this call. The next call starts at frame 2,
    // close enough for blanking if the last code were carried over.
    data.SetData(Data::kDataFormat_608, Frames({{0x15, 0x20}, {0x94, 0x2C}}));
    // Fresh state: field 1 and no last control code, so this 94 2C is kept.
    data.SetData(Data::kDataFormat_608, Frames({{0x94, 0x2C}, {0x41, 0x42}}, 2));
    // The first two entries come from the first call and must be unchanged by the second.
    const std::vector<BinaryData> expected = {
        {0x80, 0x80, 0x15, 0x20}, {0x94, 0x2C, 0x80, 0x80}, {0x94, 0x2C, 0x80, 0x80}, {0x41, 0x42, 0x80, 0x80}};
    EXPECT_EQ(StoredPayloads(data), expected);
}

TEST(SetData, SkipsNullHandles) {
    Data data;
    // Nulls stand on both sides of the real chunk, so a null must neither end the loop nor be
    // counted.
    data.SetData(Data::kDataFormat_608, {nullptr, Chunk(3, {0x41, 0x42}), nullptr});
    EXPECT_EQ(data.GetChunkCount(), 1u);
}

TEST(SetData, FormatFollowsTheLastCall) {
    Data data;
    // An empty list still sets the format, even though there are no chunks to store.
    data.SetData(Data::kDataFormat_708, {});
    EXPECT_EQ(data.GetFormat(), Data::kDataFormat_708);
    data.SetData(Data::kDataFormat_608, {});
    EXPECT_EQ(data.GetFormat(), Data::kDataFormat_608);
}

// A newly added chunk with a reset code must be seen by the next reset search.
TEST(SetData, DropsResetPointsBuiltFromOlderChunks) {
    Data data;
    // Plain text on frames 0 to 99 offers no reset code, so the search below falls back to time
    // zero.
    data.SetData(Data::kDataFormat_608, Frames(std::vector<BinaryData>(100, {0x41, 0x42})));
    const DecodeStream t1(DecodeStream::kDecode608Stream_T1, DecodeStream::kDecode708Stream_Service1);
    // This search must come before the second SetData: it builds the reset points that would be
    // stale afterwards. Without it the test could pass even if they were never dropped.
    EXPECT_EQ(data.FindResetPoint(Frame(99), t1), kromediatypes::kTime_Zero);
    data.SetData(Data::kDataFormat_608, Frames({{0x94, 0x2A}}, 100));  // text restart: a strong reset of T1
    // Searching from frame 101 must find the code at frame 100. Reset points kept from the first
    // search would give time zero again.
    EXPECT_EQ(data.FindResetPoint(Frame(101), t1), Frame(100));
}

// Field 2 carries just a null pair, so the 608 content here comes from the code in field 1.
const std::vector<Triplet> kPairs608 = {{kMarkerField1, 0x94, 0x20}, {kMarkerField2, 0x80, 0x80}};
const std::vector<Triplet> kData708 = PacketTriplets(Packet(0, Block(1, BinaryData({0x41}))));

// Carries the same caption data as kData708 plus a service information section. That section
// accounts for the wide flag, since kData708 alone leaves it false in FlavourTable.
BinaryData WidePayload() {
    return Anc(Cdp(Concat({CcDataSection(kData708), ServiceInfoSection({{true, true}})})));
}

// The steps are cumulative: mFlavor and mWide are the state of the whole track after the step, not
// what its payload would give alone. The flavour goes from None to 608Only to Both and never back,
// and the wide flag stays set once seen. Reordering the rows changes the expected values.
TEST(SetData, FlavourGrowsWithWhatThe708ChunksCarry) {
    struct Step {
        const char* mName;
        BinaryData mPayload;
        Data::DataFormat708Flavor mFlavor;
        bool mWide;
    };
    BinaryData tooLong = MakeCdpPayload(kPairs608);
    // The front is a valid 608 payload, the same one that gives 608Only further down. Zeros extend
    // it to 260 bytes, one over the limit, so its length is the reason it adds nothing.
    tooLong.resize(260, 0);
    const Step steps[] = {
        {"padding only", MakeCdpPayload({kPaddingTriplet}), Data::kDataFormat708Flavor_None, false},
        {"not an ancillary packet", BinaryData({0x41, 0x01, 0x00}), Data::kDataFormat708Flavor_None, false},
        {"longer than 259 bytes", tooLong, Data::kDataFormat708Flavor_None, false},
        {"608 pairs", MakeCdpPayload(kPairs608), Data::kDataFormat708Flavor_608Only, false},
        {"608 pairs again", MakeCdpPayload(kPairs608), Data::kDataFormat708Flavor_608Only, false},
        {"708 data", MakeCdpPayload(kData708), Data::kDataFormat708Flavor_Both, false},
        {"608 only does not shrink it", MakeCdpPayload(kPairs608), Data::kDataFormat708Flavor_Both, false},
        {"wide service", WidePayload(), Data::kDataFormat708Flavor_Both, true},
        {"wide stays", MakeCdpPayload(kData708), Data::kDataFormat708Flavor_Both, true},
    };
    // Shared by all steps on purpose, as the growth across calls is what is checked.
    Data data;
    std::int64_t frame = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.mName);
        // Each step takes its own frame, because a chunk at an occupied time would not be stored.
        data.SetData(Data::kDataFormat_708, {Chunk(frame++, step.mPayload)});
        EXPECT_EQ(data.Get708Flavor(), step.mFlavor);
        EXPECT_EQ(data.GetWideAspectRatio(), step.mWide);
    }
    // 708 payloads are stored as they are.
    DataChunkPtr chunk;
    // Frame 3 is the fourth step, the first with 608 pairs, so inserting a step before it shifts
    // this lookup.
    ASSERT_TRUE(data.GetDataChunk(Frame(3), chunk));
    EXPECT_EQ(chunk->mData, MakeCdpPayload(kPairs608));
}

// Each row has its own track, unlike the step test. It reaches 708Only, which the steps never
// show, and gets to Both from 708 first and from a single chunk.
TEST(SetData, FlavourTable) {
    struct Row {
        const char* mName;
        std::vector<BinaryData> mPayloads;
        Data::DataFormat708Flavor mFlavor;
    };
    const Row rows[] = {
        {"708 only", {MakeCdpPayload(kData708)}, Data::kDataFormat708Flavor_708Only},
        {"708 then 608", {MakeCdpPayload(kData708), MakeCdpPayload(kPairs608)}, Data::kDataFormat708Flavor_Both},
        {"both in one chunk", {MakeCdpPayload(Concat({kPairs608, kData708}))}, Data::kDataFormat708Flavor_Both},
        {"nothing", {}, Data::kDataFormat708Flavor_None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        Data data;
        data.SetData(Data::kDataFormat_708, Frames(row.mPayloads));
        EXPECT_EQ(data.Get708Flavor(), row.mFlavor);
        EXPECT_FALSE(data.GetWideAspectRatio());
    }
}

TEST(SetData, A608TrackLearnsNoFlavour) {
    Data data;
    // In a 708 track this payload counts as 708 data and sets the wide flag. Stored as 608 it must
    // do neither, so the result depends on the format passed in and not on the bytes.
    data.SetData(Data::kDataFormat_608, {Chunk(0, WidePayload())});
    EXPECT_EQ(data.Get708Flavor(), Data::kDataFormat708Flavor_None);
    EXPECT_FALSE(data.GetWideAspectRatio());
}

}  // namespace
}  // namespace krocaptioning
