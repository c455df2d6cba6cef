// The track's chunk store against a std::map of the same chunks: appends,
// inserts before the end that split full blocks, repeated times, searches at
// the edges of blocks, iteration both ways, rewriting, copies.
#include <krocaptioning/CaptioningData>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <numeric>
#include <random>
#include <vector>

namespace krocaptioning {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Reference = std::map<std::int64_t, Bytes>;

constexpr std::size_t kBlock = TrackChunks::kBlockChunks;

TickTime At(std::int64_t inTicks) { return TickTime::TicksToTime(inTicks); }

// Chunk i: at 10 * i ticks, i % 201 bytes (0 to 200) that say which chunk
// they belong to.
std::int64_t TimeOf(std::size_t inIndex) { return 10 * static_cast<std::int64_t>(inIndex); }
Bytes BytesOf(std::size_t inIndex) {
    Bytes bytes(inIndex % 201);
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<std::uint8_t>(inIndex * 7 + k);
    return bytes;
}

Bytes ToBytes(const ChunkView& inView) { return Bytes(inView.begin(), inView.end()); }

bool Insert(TrackChunks& ioChunks, std::int64_t inTicks, const Bytes& inBytes) {
    return ioChunks.insert(At(inTicks), inBytes.empty() ? nullptr : inBytes.data(), inBytes.size());
}

// Every chunk, forwards and backwards, and every search at, just before and
// just after each time, as the map answers them.
void ExpectSame(const TrackChunks& inChunks, const Reference& inExpected) {
    ASSERT_EQ(inChunks.size(), inExpected.size());
    EXPECT_EQ(inChunks.empty(), inExpected.empty());
    auto position = inChunks.begin();
    for (const auto& [ticks, bytes] : inExpected) {
        ASSERT_TRUE(position != inChunks.end());
        EXPECT_EQ(position.Time().GetTicks(), ticks);
        EXPECT_EQ(position->mTime.GetTicks(), ticks);
        ASSERT_EQ(ToBytes(*position), bytes) << "at " << ticks;
        ++position;
    }
    EXPECT_TRUE(position == inChunks.end());
    for (auto expected = inExpected.rbegin(); expected != inExpected.rend(); ++expected) {
        --position;
        ASSERT_EQ(position.Time().GetTicks(), expected->first) << "backwards";
        ASSERT_EQ(ToBytes(*position), expected->second) << "backwards at " << expected->first;
    }
    EXPECT_TRUE(position == inChunks.begin());

    const auto same = [&](TrackChunks::const_iterator inFound, Reference::const_iterator inWanted, const char* inWhat,
                          std::int64_t inTicks) {
        if (inWanted == inExpected.end()) {
            EXPECT_TRUE(inFound == inChunks.end()) << inWhat << " " << inTicks;
        } else {
            ASSERT_TRUE(inFound != inChunks.end()) << inWhat << " " << inTicks;
            EXPECT_EQ(inFound.Time().GetTicks(), inWanted->first) << inWhat << " " << inTicks;
        }
    };
    std::vector<std::int64_t> probes = {std::numeric_limits<std::int64_t>::min(),
                                        std::numeric_limits<std::int64_t>::max()};
    for (const auto& entry : inExpected) {
        for (const std::int64_t delta : {-1, 0, 1}) probes.push_back(entry.first + delta);
    }
    for (const std::int64_t ticks : probes) {
        same(inChunks.find(At(ticks)), inExpected.find(ticks), "find", ticks);
        same(inChunks.lower_bound(At(ticks)), inExpected.lower_bound(ticks), "lower_bound", ticks);
        same(inChunks.upper_bound(At(ticks)), inExpected.upper_bound(ticks), "upper_bound", ticks);
    }
}

enum class Order { kAscending, kDescending, kShuffled, kEvensThenOdds, kBackToFront };

struct StoreCase {
    const char* mName;
    std::size_t mCount;
    Order mOrder;
};

const StoreCase kStoreCases[] = {
    {"empty", 0, Order::kAscending},
    {"one chunk", 1, Order::kAscending},
    {"one block exactly", kBlock, Order::kAscending},
    {"appends over several blocks", 3 * kBlock + 17, Order::kAscending},
    {"each chunk before all others", 2 * kBlock + 5, Order::kDescending},
    {"random order", 3 * kBlock + 101, Order::kShuffled},
    // Full blocks of the even chunks first: every odd one splits or fills one.
    {"inserts into full blocks", 4 * kBlock, Order::kEvensThenOdds},
    // The last chunk first, then from the front: every insert goes before the end.
    {"back to front", 2 * kBlock + 3, Order::kBackToFront},
};

std::vector<std::size_t> InsertOrder(const StoreCase& inCase) {
    std::vector<std::size_t> order(inCase.mCount);
    std::iota(order.begin(), order.end(), 0);
    switch (inCase.mOrder) {
        case Order::kAscending:
            break;
        case Order::kDescending:
            std::reverse(order.begin(), order.end());
            break;
        case Order::kShuffled: {
            std::mt19937 random(20270105);
            std::shuffle(order.begin(), order.end(), random);
            break;
        }
        case Order::kEvensThenOdds:
            std::stable_partition(order.begin(), order.end(), [](std::size_t inIndex) { return inIndex % 2 == 0; });
            break;
        case Order::kBackToFront:
            if (!order.empty()) std::rotate(order.begin(), order.end() - 1, order.end());
            break;
    }
    return order;
}

class TrackChunksCases : public ::testing::TestWithParam<StoreCase> {};

TEST_P(TrackChunksCases, HoldWhatAMapHolds) {
    const StoreCase& c = GetParam();
    TrackChunks chunks;
    Reference expected;
    for (const std::size_t index : InsertOrder(c)) {
        ASSERT_TRUE(Insert(chunks, TimeOf(index), BytesOf(index))) << index;
        expected.emplace(TimeOf(index), BytesOf(index));
    }
    ExpectSame(chunks, expected);

    // A time held is refused, the first chunk there kept.
    for (std::size_t index = 0; index < c.mCount; index += 97) {
        EXPECT_FALSE(Insert(chunks, TimeOf(index), Bytes{0xEE, 0xEE})) << index;
    }
    ExpectSame(chunks, expected);

    // Rewriting changes sizes in every block, in time order.
    std::int64_t previous = std::numeric_limits<std::int64_t>::min();
    bool inOrder = true;
    chunks.RewriteBytes([&](const TickTime& inTime, BinaryData& ioBytes) {
        inOrder = inOrder && previous < inTime.GetTicks();
        previous = inTime.GetTicks();
        if (ioBytes.size() % 2 == 0) ioBytes.push_back(0x99);
        else ioBytes.assign(4, 0x80);
    });
    EXPECT_TRUE(inOrder);
    for (auto& [ticks, bytes] : expected) {
        if (bytes.size() % 2 == 0) bytes.push_back(0x99);
        else bytes.assign(4, 0x80);
    }
    ExpectSame(chunks, expected);

    // Copies hold the same, and stay whole when the original changes.
    TrackChunks copy(chunks);
    Insert(chunks, -5, Bytes{0x01});
    ExpectSame(copy, expected);
    TrackChunks moved(std::move(copy));
    ExpectSame(moved, expected);
    chunks.clear();
    ExpectSame(chunks, Reference());
}

INSTANTIATE_TEST_SUITE_P(Orders, TrackChunksCases, ::testing::ValuesIn(kStoreCases),
                         [](const ::testing::TestParamInfo<StoreCase>& inInfo) {
                             std::string name = inInfo.param.mName;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// A track of frames of four bytes each costs at most 24 bytes a frame.
TEST(TrackChunks, FourByteChunksCostLittle) {
    TrackChunks chunks;
    const Bytes pair = {0x94, 0x20, 0x80, 0x80};
    constexpr std::size_t kCount = 50 * kBlock + 7;
    for (std::size_t i = 0; i < kCount; ++i) ASSERT_TRUE(Insert(chunks, TimeOf(i), pair));
    EXPECT_LE(chunks.GetMemoryBytes(), 24 * kCount);
    EXPECT_GE(chunks.GetMemoryBytes(), 16 * kCount) << "times, ends and bytes are all counted";
}

// A view reads its chunk's bytes as a span does.
TEST(TrackChunks, ViewsReadTheirBytes) {
    TrackChunks chunks;
    ASSERT_TRUE(Insert(chunks, 3, Bytes{0x10, 0x20, 0x30}));
    ASSERT_TRUE(Insert(chunks, 1, Bytes{}));
    const ChunkView full = *chunks.find(At(3));
    EXPECT_EQ(full.size(), 3u);
    EXPECT_FALSE(full.empty());
    EXPECT_EQ(full[1], 0x20);
    EXPECT_EQ(full.end() - full.begin(), 3);
    EXPECT_EQ(full.data(), full.begin());
    EXPECT_EQ(full.CopyBytes(), BinaryData({0x10, 0x20, 0x30}));
    const ChunkView none = *chunks.begin();
    EXPECT_EQ(none.mTime.GetTicks(), 1);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(none.CopyBytes().empty());
}

}  // namespace
}  // namespace krocaptioning
