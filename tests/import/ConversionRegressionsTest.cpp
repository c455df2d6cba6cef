// Regressions of the conversion found by robustness checks: entry time minus
// a start time at the ends of the TickTime range once overflowed (and wrapped).
#include <krocaptioning/CaptionImport>

#include "support/Tracks.h"

#include <gtest/gtest.h>

#include <limits>

namespace krocaptioning {
namespace {

using kromediatypes::kTime_Max;
using kromediatypes::kTime_Min;

// These bounds mirror the int64 tick count behind TickTime, so the cases can sit exactly on its
// edges.
constexpr std::int64_t kMaxTicks = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinTicks = std::numeric_limits<std::int64_t>::min();

struct StartTimeCase {
    const char* mName;
    std::int64_t mEntryTicks;
    std::int64_t mStartTicks;
    std::int64_t mChunkTicks;
};

// The expected chunk time is entry minus start, held at the nearer end of the range when the
// result does not fit. 5000 - 2000 is 3000. 0 - kMinTicks would be one more than kMaxTicks, so it
// stays at kMaxTicks; kMinTicks - 1 stays at kMinTicks. The last case fits exactly: 0 - kMaxTicks
// is kMinTicks + 1, with no clamping.
constexpr StartTimeCase kStartTimeCases[] = {
    {"ordinary", 5000, 2000, 3000},
    {"entry at zero, start at the minimum", 0, kMinTicks, kMaxTicks},
    {"entry after zero, start at the minimum", 1000, kMinTicks, kMaxTicks},
    {"entry at the maximum, start before zero", kMaxTicks, -1, kMaxTicks},
    {"entry at the minimum, start after zero", kMinTicks, 1, kMinTicks},
    {"entry at zero, start at the maximum", 0, kMaxTicks, kMinTicks + 1},
};

TEST(RegressionConversion, ChunkTimesStayInsideTheTimeRange) {
    for (const StartTimeCase& test : kStartTimeCases) {
        SCOPED_TRACE(test.mName);
        FileData file;
        file.mFormat = Data::kDataFormat_608;
        file.mEntries.push_back({TickTime::TicksToTime(test.mEntryTicks), u"9420"});
        Data track;
        ConvertFileDataToCaptionData(file, track, TickTime::TicksToTime(test.mStartTicks));
        // Must stop here on failure, because the next line dereferences begin() of a map that
        // would be empty.
        ASSERT_EQ(track.GetChunkCount(), 1u);
        EXPECT_EQ(kro_test::ChunkBytesOf(track).begin()->first.GetTicks(), test.mChunkTicks);
    }
}

// The clamped chunk is still reachable by the frame walk and decodes.
TEST(RegressionConversion, ClampedChunkIsReadLikeAnyOther) {
    FileData file;
    file.mFormat = Data::kDataFormat_608;
    file.mEntries.push_back({TickTime::TicksToTime(0), u"9420 c1c2"});
    Data track;
    ConvertFileDataToCaptionData(file, track, kTime_Min);
    // The cursor goes in as the place to search from and comes back as the time of the chunk
    // found, here the clamped kTime_Max.
    TickTime cursor = kTime_Min;
    BinaryData bytes;
    EXPECT_TRUE(GetNext608Data(track, cursor, bytes));
    EXPECT_EQ(cursor, kTime_Max);
    CaptioningModelPtr model;
    GetModelFromData(track, kTime_Min, kTime_Max, DecodeStream(), model);
    EXPECT_TRUE(model);
}

}  // namespace
}  // namespace krocaptioning
