/*
 * Exercises the platform helpers: reference-counted objects, the small block allocator, file
 * extensions and thread ids. The counting tests share a probe class that adds one to an atomic
 * counter whenever an instance is destroyed, so the final number reveals both leaks and double
 * deletes. Two of them release handles on several threads at once and read the counter only after
 * joining them.
 */
#include <krocaptioning/Platform>

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace probe {

// A derived class in another namespace: the reference functions must be
// found through the base class.
class Counted : public krocore::RefCountedObject {
public:
    explicit Counted(std::atomic<int>& ioDestroyed) : mDestroyed(ioDestroyed) {}
    // The increment is atomic because the last handle, and with it this destructor, may go on any
    // thread.
    ~Counted() override { mDestroyed.fetch_add(1); }

private:
    // Only a reference, so the counter must outlive every object. The tests declare it before
    // their handles, which are therefore destroyed first.
    std::atomic<int>& mDestroyed;
};

}  // namespace probe

namespace {

TEST(RefCountedObject, CountsHandlesAndDestroysAtZero) {
    std::atomic<int> destroyed{0};
    {
        // The object starts without a handle; taking the raw pointer is what brings the count to
        // 1.
        boost::intrusive_ptr<probe::Counted> first(new probe::Counted(destroyed));
        EXPECT_EQ(first->GetReferenceCount(), 1);
        boost::intrusive_ptr<probe::Counted> second = first;
        EXPECT_EQ(first->GetReferenceCount(), 2);
        second.reset();
        EXPECT_EQ(first->GetReferenceCount(), 1);
        EXPECT_EQ(destroyed.load(), 0);
    }
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(RefCountedObject, CopyingAnObjectDoesNotCopyItsCount) {
    std::atomic<int> destroyed{0};
    boost::intrusive_ptr<probe::Counted> original(new probe::Counted(destroyed));
    // The copy refers to the same counter as the original, so the destruction of either one shows
    // up there.
    boost::intrusive_ptr<probe::Counted> copy(new probe::Counted(*original));
    // A count copied along would make this 2, one more than there are handles, and the copy would
    // not be destroyed at the reset below.
    EXPECT_EQ(copy->GetReferenceCount(), 1);
    EXPECT_EQ(original->GetReferenceCount(), 1);
    copy.reset();
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(RefCountedObject, HandlesReleasedOnManyThreadsDestroyOnce) {
    constexpr int kObjects = 200;
    constexpr int kThreads = 8;
    std::atomic<int> destroyed{0};
    std::vector<boost::intrusive_ptr<probe::Counted>> objects;
    for (int i = 0; i < kObjects; ++i) objects.emplace_back(new probe::Counted(destroyed));

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread gets its own handles, copies them further and drops all.
        std::vector<boost::intrusive_ptr<probe::Counted>> handles = objects;
        // The handles are moved into the thread's function, so each thread owns one reference per
        // object; mutable is needed because the function clears them.
        threads.emplace_back([own = std::move(handles)]() mutable {
            for (int round = 0; round < 50; ++round) {
                // Copies all 200 handles and drops them again at the end of each round, so the
                // counts go up and down on 8 threads at the same time.
                std::vector<boost::intrusive_ptr<probe::Counted>> extra = own;
            }
            own.clear();
        });
    }
    // Dropped while the threads may still be running, so the last release of an object can fall on
    // this thread or on any other.
    objects.clear();
    for (std::thread& thread : threads) thread.join();
    // The joins come first, so no release is pending: fewer than 200 would be a leak, more a
    // double destruction.
    EXPECT_EQ(destroyed.load(), kObjects);
}

// The first handle of a new object counts one reference: copies count on,
// and the object dies once, with its last handle, on whichever thread drops
// it.
TEST(RefCountedObject, HandlesDroppedOnManyThreadsDestroyOnce) {
    constexpr int kObjects = 200;
    constexpr int kThreads = 4;
    std::atomic<int> destroyed{0};
    std::vector<boost::intrusive_ptr<probe::Counted>> objects;
    for (int i = 0; i < kObjects; ++i) {
        objects.push_back(boost::intrusive_ptr<probe::Counted>(new probe::Counted(destroyed)));
        ASSERT_EQ(objects.back()->GetReferenceCount(), 1);
    }
    boost::intrusive_ptr<probe::Counted> copy = objects.front();
    EXPECT_EQ(copy->GetReferenceCount(), 2);
    copy.reset();
    EXPECT_EQ(objects.front()->GetReferenceCount(), 1);
    EXPECT_EQ(destroyed.load(), 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        std::vector<boost::intrusive_ptr<probe::Counted>> handles = objects;
        // These threads only release: each object has the handle in the main list and one per
        // thread, five in all.
        threads.emplace_back([own = std::move(handles)]() mutable { own.clear(); });
    }
    objects.clear();
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(destroyed.load(), kObjects);
}

TEST(SmallBlockAllocator, BacksStandardContainers) {
    using Allocator = krocore::SmallBlockStdAllocator<std::uint8_t>;
    // Growing to 10000 bytes one at a time makes the vector request blocks of many sizes, large
    // ones included.
    std::vector<std::uint8_t, Allocator> bytes;
    for (int i = 0; i < 10000; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
    // Values wrap at 256, so this one is 9999 - 39 * 256 = 15.
    EXPECT_EQ(bytes[9999], static_cast<std::uint8_t>(9999));

    // A map allocates its own node type, so this also needs the allocator to convert to another
    // element type.
    std::map<int, int, std::less<int>, krocore::SmallBlockStdAllocator<std::pair<const int, int>>> map;
    for (int i = 0; i < 100; ++i) map[i] = i * i;
    EXPECT_EQ(map.at(99), 9801);
    // Equal even for different element types, which tells containers that memory from one may be
    // released through the other.
    EXPECT_TRUE(Allocator() == krocore::SmallBlockStdAllocator<int>());

    void* block = krocore::SmallBlockAllocator::Allocate(24);
    ASSERT_NE(block, nullptr);
    // The size given here is the one that was allocated.
    krocore::SmallBlockAllocator::Dispose(block, 24);
    krocore::SmallBlockAllocator::Dispose(nullptr, 0);
}

TEST(File, ExtensionOfTheLastPathComponent) {
    struct Case {
        const char16_t* mPath;
        const char16_t* mWithDot;
        const char16_t* mWithoutDot;
    };
    // Only a dot inside the last component counts, with both slash and backslash as separators. Of
    // several dots the last one decides, so archive.tar.gz gives gz, and the case of the letters
    // is kept.
    const Case cases[] = {
        {u"captions.scc", u".scc", u"scc"},
        {u"/media/show.v2/EPISODE.SCC", u".SCC", u"SCC"},
        {u"C:\\work\\take.1\\file.mcc", u".mcc", u"mcc"},
        {u"archive.tar.gz", u".gz", u"gz"},
        {u"/media/show.v2/README", u"", u""},   // the dot is in a folder name
        {u"C:\\dir.x\\noext", u"", u""},
        {u"/home/user/.profile", u"", u""},     // a leading dot names the file
        {u"name.", u"", u""},                   // trailing dot: no extension
        {u"", u"", u""},
    };
    for (const Case& c : cases) {
        const krocore::filesupport::File file(c.mPath);
        EXPECT_EQ(file.GetExtension(true), c.mWithDot) << krocore::UTF16to8(c.mPath);
        EXPECT_EQ(file.GetExtension(false), c.mWithoutDot) << krocore::UTF16to8(c.mPath);
    }
}

TEST(Threads, IdsDifferBetweenThreads) {
    const std::uint64_t mine = krocore::threads::GetCurrentThreadID();
    EXPECT_EQ(krocore::threads::GetCurrentThreadID(), mine);
    // Starts equal to this thread's id, so the test fails if the other thread doesn't write its
    // own.
    std::uint64_t other = mine;
    // Joined at once, so the write through the reference is finished before the comparison.
    std::thread([&other] { other = krocore::threads::GetCurrentThreadID(); }).join();
    EXPECT_NE(other, mine);
}

}  // namespace
