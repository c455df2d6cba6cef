// Data::AddChunksFrom: part of one track's chunks added to another as they
// are, with the source's format, flavour and wide flag.
#include "support/Tracks.h"

#include <krocaptioning/CaptioningData>

#include <gtest/gtest.h>

#include <vector>

namespace krocaptioning {
namespace {

using namespace kro_test;

std::vector<std::int64_t> StoredFrames(const Data& inData) {
    std::vector<std::int64_t> frames;
    for (const ChunkView chunk : inData.GetChunks()) frames.push_back(chunk.mTime.GetTicks() / kFrameTicks);
    return frames;
}

// A 708 track of a short payload, numbered by its frame, at frames 0, 2, 4, 6, 8.
DataPtr Source() {
    std::vector<std::pair<std::int64_t, BinaryData>> frames;
    for (std::int64_t frame = 0; frame <= 8; frame += 2) {
        frames.push_back({frame, BinaryData{0x96, 0x69, static_cast<std::uint8_t>(frame)}});
    }
    return MakeTrack(Data::kDataFormat_708, frames);
}

struct RangeCase {
    const char* mName;
    TickTime mFirst;
    TickTime mLast;
    std::vector<std::int64_t> mFrames;
};

TEST(ChunkCopy, AddsTheChunksOfTheRangeBothEndsIncluded) {
    const RangeCase cases[] = {
        {"everything", kromediatypes::kTime_Min, kromediatypes::kTime_Max, {0, 2, 4, 6, 8}},
        {"ends on chunks", Frame(2), Frame(6), {2, 4, 6}},
        {"ends between chunks", Frame(1), Frame(5), {2, 4}},
        {"one chunk", Frame(4), Frame(4), {4}},
        {"from a time on", Frame(5), kromediatypes::kTime_Max, {6, 8}},
        {"nothing in the range", Frame(9), kromediatypes::kTime_Max, {}},
        {"last before first", Frame(6), Frame(2), {}},
    };
    const DataPtr source = Source();
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.mName);
        Data target;
        target.AddChunksFrom(*source, c.mFirst, c.mLast);
        EXPECT_EQ(StoredFrames(target), c.mFrames);
        EXPECT_EQ(target.GetFormat(), Data::kDataFormat_708);
        // The bytes are copied as they are.
        for (const ChunkView chunk : target.GetChunks()) {
            DataChunkPtr original;
            ASSERT_TRUE(source->GetDataChunk(chunk.mTime, original));
            EXPECT_EQ(chunk.CopyBytes(), original->mData);
        }
    }
}

TEST(ChunkCopy, TheRangeIsInTheSourcesCallerTimes) {
    // A source placed 10 frames later: caller frame 12 is its track frame 2.
    const DataPtr source = Source();
    source->SetTimeOffset(kromediatypes::kTime_Zero - Frame(10));
    Data target;
    target.AddChunksFrom(*source, Frame(12), Frame(16));
    // The chunks keep their track times.
    EXPECT_EQ(StoredFrames(target), (std::vector<std::int64_t>{2, 4, 6}));
}

TEST(ChunkCopy, HeldTimesKeepTheirChunkAndLaterRangesFollow) {
    const DataPtr source = Source();
    Data target;
    target.AddChunksFrom(*source, kromediatypes::kTime_Min, Frame(4));
    const DataPtr other = MakeTrack(Data::kDataFormat_708, {{4, {0x96, 0x69, 0xFF}}, {10, {0x96, 0x69, 0x0A}}});
    target.AddChunksFrom(*other, kromediatypes::kTime_Min, kromediatypes::kTime_Max);
    EXPECT_EQ(StoredFrames(target), (std::vector<std::int64_t>{0, 2, 4, 10}));
    DataChunkPtr atFour;
    ASSERT_TRUE(target.GetDataChunk(Frame(4), atFour));
    EXPECT_EQ(atFour->mData, (BinaryData{0x96, 0x69, 0x04}));
}

TEST(ChunkCopy, TakesFormatAndFlavourAndRunsNoCleanUp) {
    // A 608 track whose chunks are laid out by field already: a clean-up pass
    // over the copy would lay them out again (six bytes).
    const DataPtr source = MakeTrack(Data::kDataFormat_608, {{0, {0x94, 0x20}}, {1, {0x41, 0x42}}});
    Data target;
    target.AddChunksFrom(*source, kromediatypes::kTime_Min, kromediatypes::kTime_Max);
    EXPECT_EQ(target.GetFormat(), Data::kDataFormat_608);
    DataChunkPtr first;
    ASSERT_TRUE(target.GetDataChunk(Frame(0), first));
    EXPECT_EQ(first->mData, (BinaryData{0x94, 0x20, 0x80, 0x80}));

    // The flavour comes from the source, whatever the chunks copied.
    Data flavoured;
    flavoured.SerializeInFromString(u"708;3");
    Data copy;
    copy.AddChunksFrom(flavoured, kromediatypes::kTime_Min, kromediatypes::kTime_Max);
    EXPECT_EQ(copy.GetFormat(), Data::kDataFormat_708);
    EXPECT_EQ(copy.Get708Flavor(), Data::kDataFormat708Flavor_Both);
    EXPECT_EQ(copy.GetChunkCount(), 0u);
}

}  // namespace
}  // namespace krocaptioning
