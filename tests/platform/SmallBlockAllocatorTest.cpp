// The named allocation calls: blocks of every size keep their bytes apart,
// are aligned for their size and may be disposed of on another thread than
// the one that allocated them.
#include <krocaptioning/Platform>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

using krocore::SmallBlockAllocator;

struct Block {
    std::uint8_t* mPointer;
    std::size_t mSize;
    std::uint8_t mFill;
};

bool Holds(const Block& inBlock) {
    return std::all_of(inBlock.mPointer, inBlock.mPointer + inBlock.mSize,
                       [&](std::uint8_t inByte) { return inByte == inBlock.mFill; });
}

Block Make(std::size_t inSize, std::uint8_t inFill) {
    Block block{static_cast<std::uint8_t*>(SmallBlockAllocator::Allocate(inSize)), inSize, inFill};
    std::memset(block.mPointer, inFill, inSize);
    return block;
}

// Blocks of all sizes, small and large, live side by side: filling each with
// its own byte and disposing of a random half in between leaves every
// surviving block intact, across many pages of every size class.
TEST(SmallBlockAllocatorSlabs, BlocksOfEverySizeKeepTheirBytes) {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> size(0, 300);
    std::vector<Block> live;
    for (int round = 0; round < 40000; ++round) {
        live.push_back(Make(size(random), static_cast<std::uint8_t>(round)));
        if (round % 3 == 2) {
            const std::size_t victim = random() % live.size();
            ASSERT_TRUE(Holds(live[victim])) << "round " << round;
            SmallBlockAllocator::Dispose(live[victim].mPointer, live[victim].mSize);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(victim));
        }
    }
    for (const Block& block : live) {
        ASSERT_TRUE(Holds(block)) << block.mSize;
        SmallBlockAllocator::Dispose(block.mPointer, block.mSize);
    }
}

TEST(SmallBlockAllocatorSlabs, BlocksAreAlignedForTheirSize) {
    for (std::size_t size = 1; size <= 300; ++size) {
        void* block = SmallBlockAllocator::Allocate(size);
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(block);
        const std::size_t wanted = size % 16 == 0 ? 16 : (size % 8 == 0 ? 8 : 1);
        EXPECT_EQ(address % wanted, 0u) << "size " << size;
        SmallBlockAllocator::Dispose(block, size);
    }
}

// Each thread allocates blocks and hands them to the next thread, which
// checks and disposes of them, while all threads work at the same time.
TEST(SmallBlockAllocatorSlabs, ThreadsAllocateAndDisposeConcurrently) {
    constexpr int kThreads = 4;
    constexpr int kBlocks = 20000;
    std::vector<std::vector<Block>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&made, t]() {
            for (int i = 0; i < kBlocks; ++i) {
                made[t].push_back(Make(static_cast<std::size_t>(8 + (i * 7) % 120), static_cast<std::uint8_t>(t + i)));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    threads.clear();
    std::vector<int> damaged(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&made, &damaged, t]() {
            for (const Block& block : made[(t + 1) % kThreads]) {
                if (!Holds(block)) ++damaged[t];
                SmallBlockAllocator::Dispose(block.mPointer, block.mSize);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(damaged, std::vector<int>(kThreads, 0));
}

// Blocks wander between threads that end: each round's threads dispose of
// the blocks the previous round made (into their own caches, which go back
// when they end) and make new ones. No block is ever handed out twice: the
// live blocks keep their bytes and never overlap.
TEST(SmallBlockAllocatorSlabs, ThreadsThatEndHandTheirCachedBlocksBack) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 6;
    constexpr int kBlocks = 3000;
    std::vector<std::vector<Block>> made(kThreads);
    std::vector<int> damaged(kThreads, 0);
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::vector<Block>> previous = std::move(made);
        made.assign(kThreads, {});
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t]() {
                for (int i = 0; i < kBlocks; ++i) {
                    // Sizes of a few classes, so that caches fill and spill.
                    const std::size_t size = static_cast<std::size_t>(8 + (i % 5) * 24);
                    made[t].push_back(Make(size, static_cast<std::uint8_t>(round * 16 + t + i)));
                    if (!previous.empty() && i < static_cast<int>(previous[(t + 1) % kThreads].size())) {
                        const Block& old = previous[(t + 1) % kThreads][static_cast<std::size_t>(i)];
                        if (!Holds(old)) ++damaged[t];
                        SmallBlockAllocator::Dispose(old.mPointer, old.mSize);
                    }
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
    }
    EXPECT_EQ(damaged, std::vector<int>(kThreads, 0));
    std::vector<Block> live;
    for (const auto& blocks : made) live.insert(live.end(), blocks.begin(), blocks.end());
    std::sort(live.begin(), live.end(), [](const Block& a, const Block& b) { return a.mPointer < b.mPointer; });
    for (std::size_t i = 0; i + 1 < live.size(); ++i) {
        ASSERT_LE(live[i].mPointer + live[i].mSize, live[i + 1].mPointer) << "blocks overlap";
    }
    for (const Block& block : live) {
        ASSERT_TRUE(Holds(block));
        SmallBlockAllocator::Dispose(block.mPointer, block.mSize);
    }
}

}  // namespace
