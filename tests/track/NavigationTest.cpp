// Chunk navigation of a track: exact lookup, next and previous, the time
// offset, and what copies and assignments carry.
#include "support/CaptionPackets.h"

#include <krocaptioning/CaptioningData>

#include <gtest/gtest.h>

#include <vector>

namespace krocaptioning {
namespace {

using kromediatypes::kTime_Max;
using kromediatypes::kTime_Min;

// Whole seconds in ticks, so expected times can be compared exactly.
TickTime Seconds(std::int64_t inSeconds) { return TickTime::TicksToTime(inSeconds * TickTime::kTicksPerSecond); }

// A 608 track with chunks at 10, 20 and 30 seconds (track time).
struct StepCase {
    const char* mName;
    TickTime mFrom;
    bool mFound;
    // After a failed step this is the end of time in the step's direction: kTime_Max for next,
    // kTime_Min for previous.
    TickTime mTo;  // caller time after the step
};

class NavigationTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so an offset set in one test does not reach
    // the next.
    void SetUp() override {
        for (std::int64_t s : {10, 20, 30}) mChunks.push_back(new DataChunk(Seconds(s), BinaryData(2, 0x41)));
        mData.SetData(Data::kDataFormat_608, mChunks);
    }

    using Step = bool (Data::*)(TickTime&, DataChunkPtr&) const;

    // Each case steps from its time; the out handle starts non-empty so that a
    // failed step must release it.
    template <std::size_t N>
    void CheckSteps(const StepCase (&inCases)[N], Step inStep);

    // The handles given to SetData, kept to compare with what the track stores and to fill an out
    // handle before a step.
    DataChunkList mChunks;
    Data mData;
};

// Taking the step as a member pointer lets one loop check both directions.
template <std::size_t N>
void NavigationTest::CheckSteps(const StepCase (&inCases)[N], Step inStep) {
    for (const StepCase& c : inCases) {
        SCOPED_TRACE(c.mName);
        // The step reads its start from this variable and writes its result back, so it works on a
        // copy of the case's time.
        TickTime time = c.mFrom;
        DataChunkPtr chunk = mChunks[0];
        EXPECT_EQ((mData.*inStep)(time, chunk), c.mFound);
        EXPECT_EQ(time, c.mTo);
        if (c.mFound) {
            // A failed assertion returns from CheckSteps alone: the remaining cases of this table
            // are skipped, but the calling test goes on.
            ASSERT_TRUE(chunk);
            // This holds only while the offset is zero, since a chunk carries track time and mTo
            // is caller time.
            EXPECT_EQ(chunk->mTime, c.mTo);
        } else {
            EXPECT_FALSE(chunk) << "released on false";
        }
    }
}

TEST_F(NavigationTest, NextAndPrevious) {
    // The search is strictly after the given time, so a start on a chunk never returns that chunk.
    const StepCase next[] = {
        {"from the start of time", kTime_Min, true, Seconds(10)},
        {"before the first", Seconds(9), true, Seconds(10)},
        {"at a chunk: the one after", Seconds(10), true, Seconds(20)},
        {"between chunks", Seconds(25), true, Seconds(30)},
        {"at the last", Seconds(30), false, kTime_Max},
        {"past the last", Seconds(31), false, kTime_Max},
    };
    CheckSteps(next, &Data::GetNextDataChunk);
    // The mirror image, strictly before the given time: 20 gives 10, and 10 itself finds nothing.
    const StepCase previous[] = {
        {"at a chunk: the one before", Seconds(20), true, Seconds(10)},
        {"between chunks", Seconds(25), true, Seconds(20)},
        {"just after the last", Seconds(31), true, Seconds(30)},
        {"far after the last", kTime_Max, true, Seconds(30)},
        {"at the first", Seconds(10), false, kTime_Min},
        {"before the first", Seconds(5), false, kTime_Min},
    };
    CheckSteps(previous, &Data::GetPreviousDataChunk);
}

TEST_F(NavigationTest, WalksTheWholeTrackBothWays) {
    std::vector<TickTime> forward;
    DataChunkPtr chunk;
    // The call moves t itself, so the loop has no increment. The step that fails also changes t,
    // to the end of time, but the body does not run for it.
    for (TickTime t = kTime_Min; mData.GetNextDataChunk(t, chunk);) forward.push_back(t);
    std::vector<TickTime> backward;
    // Inserting at the front turns the backward walk into ascending order, so both walks compare
    // with one list.
    for (TickTime t = kTime_Max; mData.GetPreviousDataChunk(t, chunk);) backward.insert(backward.begin(), t);
    const std::vector<TickTime> expected = {Seconds(10), Seconds(20), Seconds(30)};
    EXPECT_EQ(forward, expected);
    EXPECT_EQ(backward, expected);
}

TEST_F(NavigationTest, ExactLookup) {
    DataChunkPtr chunk;
    ASSERT_TRUE(mData.GetDataChunk(Seconds(20), chunk));
    EXPECT_NE(chunk.get(), mChunks[1].get()) << "a copy";
    EXPECT_EQ(chunk->mTime, mChunks[1]->mTime);
    EXPECT_EQ(chunk->mData, BinaryData({0x41, 0x41, 0x80, 0x80})) << "cleaned up; the handle given is not";
    EXPECT_EQ(mChunks[1]->mData, BinaryData({0x41, 0x41}));
    // One tick off is already a miss. The handle still holds the chunk found above, so the next
    // check shows that a miss releases it.
    EXPECT_FALSE(mData.GetDataChunk(Seconds(20) + TickTime::TicksToTime(1), chunk));
    EXPECT_FALSE(chunk);
}

// Track time is caller time plus the offset. Caller 0 is therefore track 10, where a chunk stands,
// and the next one is track 20, returned as caller 10. Caller 25 is track 35, and the chunk before
// it is track 30, or caller 20.
TEST_F(NavigationTest, TimeOffsetShiftsCallerTimes) {
    mData.SetTimeOffset(Seconds(10));
    DataChunkPtr chunk;
    ASSERT_TRUE(mData.GetDataChunk(Seconds(10), chunk)) << "track time 20 is caller time 10";
    EXPECT_EQ(chunk->mTime, Seconds(20)) << "chunks keep their track time";
    TickTime time = Seconds(0);
    ASSERT_TRUE(mData.GetNextDataChunk(time, chunk));
    EXPECT_EQ(time, Seconds(10)) << "track time 20";
    time = Seconds(25);
    ASSERT_TRUE(mData.GetPreviousDataChunk(time, chunk));
    EXPECT_EQ(time, Seconds(20)) << "track time 30";
}

// The two extreme times mean before and after everything and must not be shifted like ordinary
// times. With offset -1000 the first chunk is at caller time 1010, with 1000 at -990, and a walk
// from either end still finds it.
TEST_F(NavigationTest, EndsOfTimeStayEndsWithAnyOffset) {
    for (std::int64_t offset : {-1000, 1000}) {
        SCOPED_TRACE(offset);
        mData.SetTimeOffset(Seconds(offset));
        DataChunkPtr chunk;
        TickTime time = kTime_Min;
        ASSERT_TRUE(mData.GetNextDataChunk(time, chunk));
        EXPECT_EQ(time, Seconds(10 - offset));
        time = kTime_Max;
        ASSERT_TRUE(mData.GetPreviousDataChunk(time, chunk));
        EXPECT_EQ(time, Seconds(30 - offset));
    }
    // Track times near the ends with an offset that pushes caller times past them.
    Data extremes;
    extremes.SetData(Data::kDataFormat_608, {new DataChunk(kTime_Min, BinaryData(2, 0x41)),
                                             new DataChunk(kTime_Max, BinaryData(2, 0x42))});
    // Caller time is track time minus the offset, so a chunk at kTime_Max would come out one
    // second past the largest time. The result has to stop at kTime_Max and not overflow.
    extremes.SetTimeOffset(Seconds(-1));
    DataChunkPtr chunk;
    TickTime time = kTime_Min;
    ASSERT_TRUE(extremes.GetNextDataChunk(time, chunk));
    EXPECT_EQ(chunk->mTime, kTime_Max);
    EXPECT_EQ(time, kTime_Max) << "clamped";
}

TEST_F(NavigationTest, CopyAndAssignment) {
    mData.SetTimeOffset(Seconds(10));
    const Data copy(mData);
    EXPECT_EQ(copy.GetTimeOffset(), Seconds(10)) << "the copy constructor copies the offset";
    EXPECT_EQ(copy.GetChunkCount(), 3u);

    Data target;
    // An offset other than the source's 10 shows which of the two survives the assignment.
    target.SetTimeOffset(Seconds(3));
    target = mData;
    EXPECT_EQ(target.GetTimeOffset(), Seconds(3)) << "assignment keeps the target's offset";
    EXPECT_EQ(target.GetFormat(), Data::kDataFormat_608);
    DataChunkPtr chunk;
    // Both lookups reach the chunk at track time 20: 17 plus 3 in the target, 10 plus 10 in the
    // source.
    ASSERT_TRUE(target.GetDataChunk(Seconds(17), chunk));
    DataChunkPtr original;
    ASSERT_TRUE(mData.GetDataChunk(Seconds(10), original));
    EXPECT_EQ(chunk->mTime, original->mTime);
    EXPECT_EQ(chunk->mData, original->mData) << "the chunks are copied";

    using namespace kro_test;
    // A 708 packet together with a field 1 caption pair makes the flavour Both, and the service
    // info supplies the wide flag, so the assignment has format, flavour and flag to carry.
    const std::vector<Triplet> data708 = PacketTriplets(Packet(0, Block(1, BinaryData({0x41}))));
    Data wide708;
    wide708.SetData(Data::kDataFormat_708,
                    {new DataChunk(Seconds(1), Anc(Cdp(Concat({CcDataSection(Concat({data708, {{kMarkerField1, 0x94, 0x20}}})),
                                                               ServiceInfoSection({{true, true}})}))))});
    ASSERT_TRUE(wide708.GetWideAspectRatio());
    // The target still holds three 608 chunks here. Assignment replaces them, so one chunk is left
    // and not four.
    target = wide708;
    EXPECT_EQ(target.GetFormat(), Data::kDataFormat_708);
    EXPECT_EQ(target.Get708Flavor(), Data::kDataFormat708Flavor_Both);
    EXPECT_TRUE(target.GetWideAspectRatio());
    EXPECT_EQ(target.GetChunkCount(), 1u);
    EXPECT_EQ(target.GetTimeOffset(), Seconds(3));
}

}  // namespace
}  // namespace krocaptioning
