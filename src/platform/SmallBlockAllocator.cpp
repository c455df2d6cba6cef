// The small-block allocator: size-class slabs for the many small, equally
// sized blocks of a caption track (map nodes, chunks, payload bytes).
//
// Blocks up to kLargestSmallBlock bytes come from 64 KiB pages, each page
// serving one size class (8-byte steps). A page starts with its header, so a
// block finds its page by masking its address. Each class keeps a list of the
// pages that still have a free block, behind one mutex per class; a page
// whose blocks are all free again goes back to the page pool, except one
// empty page per class that is kept for the next allocation. Larger blocks go
// to the global allocation functions.
//
// Every thread keeps a small cache of free blocks per class and takes or
// gives back blocks in batches, so that threads allocating at once rarely
// meet at a class lock. A batch from a page's untouched end is handed over
// as a range, not linked block by block, so that a fresh block is first
// written by its user. A block may be disposed of on any thread: it joins
// that thread's cache. A thread's cache goes back to the pages when the
// thread ends; disposals after that (static destruction on the main thread)
// go to the pages one by one.
//
// Pages are carved from 2 MiB regions that ask the system for huge pages:
// walking a chunk map touches one node, chunk and payload per frame, and with
// small pages most of that time goes to address translation. A region goes
// back to the system once none of its pages is in use.
//
// All state is trivially destructible and constant-initialised, so blocks may
// be disposed of during static destruction too.
#include <krocaptioning/Platform>

#include <atomic>
#include <cstdint>
#include <new>
#include <mutex>
#include <type_traits>

#include <sys/mman.h>

// Under AddressSanitizer every block comes from the global functions, so that
// overruns of small buffers are still caught.
#if defined(__SANITIZE_ADDRESS__)
#define KRO_SMALL_BLOCKS_FROM_GLOBAL_NEW 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KRO_SMALL_BLOCKS_FROM_GLOBAL_NEW 1
#endif
#endif
#if !defined(KRO_SMALL_BLOCKS_FROM_GLOBAL_NEW)
#define KRO_SMALL_BLOCKS_FROM_GLOBAL_NEW 0
#endif

namespace krocore {
namespace {

constexpr std::size_t kGranule = 8;
constexpr bool kUseSlabs = KRO_SMALL_BLOCKS_FROM_GLOBAL_NEW == 0;
constexpr std::size_t kLargestSmallBlock = 256;
constexpr std::size_t kClassCount = kLargestSmallBlock / kGranule;
constexpr std::size_t kPageSize = 64 * 1024;
constexpr std::size_t kRegionSize = 2 * 1024 * 1024;
constexpr std::size_t kPagesPerRegion = kRegionSize / kPageSize;
// The header is padded to 64 bytes, so that blocks whose size is a multiple of
// 16 are 16-byte aligned (block addresses are page + 64 + n * size). The first
// page of a region also holds the region's header, after its own.
constexpr std::size_t kPageHeaderSize = 64;
constexpr std::size_t kRegionHeaderSize = 64;

struct FreeBlock {
    FreeBlock* mNext;
};

struct Page {
    Page* mPrevious;        // in the class's list of pages with a free block
    Page* mNext;
    FreeBlock* mFreeBlocks;  // disposed blocks, reused first
    char* mUntouched;        // the first block never handed out
    std::uint32_t mUsed;     // blocks handed out and not disposed
    bool mListed;            // in the class's list
};
static_assert(sizeof(Page) <= kPageHeaderSize, "the page header must fit before the first block");

struct Region {
    std::uint32_t mPagesCarved;  // pages handed out at least once, from the start
    std::uint32_t mPagesInUse;   // pages serving a size class
};
static_assert(sizeof(Region) <= kRegionHeaderSize, "the region header must fit in the first page");

// The locks are constant-initialised and need no destruction, so that the
// allocator works before and after static construction and destruction.
static_assert(std::is_trivially_destructible<std::mutex>::value, "the locks must outlive static destruction");
using LockGuard = std::lock_guard<std::mutex>;

// One size class. Aligned to a cache line so that classes used by different
// threads do not share one.
struct alignas(64) SizeClass {
    std::mutex mLock;
    Page* mAvailable = nullptr;  // pages with at least one free block, most recent first
    bool mHasEmptyPage = false;  // one listed page has no block in use
};

SizeClass gClasses[kClassCount];

std::size_t ClassIndex(std::size_t inSize) { return inSize == 0 ? 0 : (inSize - 1) / kGranule; }
std::size_t BlockSize(std::size_t inClass) { return (inClass + 1) * kGranule; }

Page* PageOf(void* inBlock) {
    return reinterpret_cast<Page*>(reinterpret_cast<std::uintptr_t>(inBlock) & ~(std::uintptr_t{kPageSize} - 1));
}

char* PageEnd(Page* inPage) { return reinterpret_cast<char*>(inPage) + kPageSize; }

void Link(SizeClass& ioClass, Page* inPage) {
    inPage->mPrevious = nullptr;
    inPage->mNext = ioClass.mAvailable;
    if (ioClass.mAvailable != nullptr) ioClass.mAvailable->mPrevious = inPage;
    ioClass.mAvailable = inPage;
    inPage->mListed = true;
}

void Unlink(SizeClass& ioClass, Page* inPage) {
    if (inPage->mPrevious != nullptr) inPage->mPrevious->mNext = inPage->mNext;
    else ioClass.mAvailable = inPage->mNext;
    if (inPage->mNext != nullptr) inPage->mNext->mPrevious = inPage->mPrevious;
    inPage->mPrevious = nullptr;
    inPage->mNext = nullptr;
    inPage->mListed = false;
}

// The pool of pages: regions being carved and pages given back whose region
// still has pages in use. Taken rarely (once per page), so one lock serves.
struct PagePool {
    std::mutex mLock;
    Region* mCarving = nullptr;  // the region new pages are carved from
    Page* mFreePages = nullptr;  // doubly linked through mPrevious and mNext
};

PagePool gPagePool;

Region* RegionOf(Page* inPage) {
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(inPage) & ~(std::uintptr_t{kRegionSize} - 1);
    return reinterpret_cast<Region*>(base + kPageHeaderSize);
}

Page* PageAt(Region* inRegion, std::size_t inIndex) {
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(inRegion) - kPageHeaderSize;
    return reinterpret_cast<Page*>(base + inIndex * kPageSize);
}

// A region aligned to its size: twice the size is mapped and the ends cut off.
Region* NewRegion() {
    void* mapped = ::mmap(nullptr, 2 * kRegionSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kRegionSize - 1) & ~(std::uintptr_t{kRegionSize} - 1);
    if (aligned > start) ::munmap(mapped, aligned - start);
    const std::uintptr_t tail = aligned + kRegionSize;
    const std::uintptr_t end = start + 2 * kRegionSize;
    if (end > tail) ::munmap(reinterpret_cast<void*>(tail), end - tail);
#if defined(MADV_HUGEPAGE)
    ::madvise(reinterpret_cast<void*>(aligned), kRegionSize, MADV_HUGEPAGE);
#endif
    Region* region = reinterpret_cast<Region*>(aligned + kPageHeaderSize);
    region->mPagesCarved = 0;
    region->mPagesInUse = 0;
    return region;
}

void PushFreePage(Page* inPage) {
    inPage->mPrevious = nullptr;
    inPage->mNext = gPagePool.mFreePages;
    if (gPagePool.mFreePages != nullptr) gPagePool.mFreePages->mPrevious = inPage;
    gPagePool.mFreePages = inPage;
}

void RemoveFreePage(Page* inPage) {
    if (inPage->mPrevious != nullptr) inPage->mPrevious->mNext = inPage->mNext;
    else gPagePool.mFreePages = inPage->mNext;
    if (inPage->mNext != nullptr) inPage->mNext->mPrevious = inPage->mPrevious;
}

// The page's first block, after its header (and the region's, on the first page).
char* FirstBlock(Page* inPage) {
    const bool first = inPage == PageAt(RegionOf(inPage), 0);
    return reinterpret_cast<char*>(inPage) + kPageHeaderSize + (first ? kRegionHeaderSize : 0);
}

Page* NewPage() {
    Page* page = nullptr;
    {
        LockGuard guard(gPagePool.mLock);
        if (gPagePool.mFreePages != nullptr) {
            page = gPagePool.mFreePages;
            RemoveFreePage(page);
        } else {
            if (gPagePool.mCarving == nullptr || gPagePool.mCarving->mPagesCarved == kPagesPerRegion) {
                gPagePool.mCarving = NewRegion();
            }
            page = PageAt(gPagePool.mCarving, gPagePool.mCarving->mPagesCarved++);
        }
        ++RegionOf(page)->mPagesInUse;
    }
    page->mPrevious = nullptr;
    page->mNext = nullptr;
    page->mFreeBlocks = nullptr;
    page->mUntouched = FirstBlock(page);
    page->mUsed = 0;
    page->mListed = false;
    return page;
}

// A page none of whose blocks is in use; its region goes back to the system
// with its last page.
void ReleasePage(Page* inPage) noexcept {
    void* unmap = nullptr;
    {
        LockGuard guard(gPagePool.mLock);
        Region* region = RegionOf(inPage);
        if (--region->mPagesInUse > 0 || region == gPagePool.mCarving) {
            PushFreePage(inPage);
            return;
        }
        for (std::size_t i = 0; i < region->mPagesCarved; ++i) {
            Page* page = PageAt(region, i);
            if (page != inPage) RemoveFreePage(page);
        }
        unmap = PageAt(region, 0);
    }
    ::munmap(unmap, kRegionSize);
}

bool IsFull(Page* inPage, std::size_t inBlockSize) {
    return inPage->mFreeBlocks == nullptr && inPage->mUntouched + inBlockSize > PageEnd(inPage);
}

// Takes one block of the class; the class lock is held.
void* TakeBlock(SizeClass& ioClass, std::size_t inBlockSize) {
    Page* page = ioClass.mAvailable;
    if (page == nullptr) {
        page = NewPage();
        Link(ioClass, page);
    }
    if (page->mUsed == 0) ioClass.mHasEmptyPage = false;
    void* block;
    if (page->mFreeBlocks != nullptr) {
        block = page->mFreeBlocks;
        page->mFreeBlocks = page->mFreeBlocks->mNext;
    } else {
        block = page->mUntouched;
        page->mUntouched += inBlockSize;
    }
    ++page->mUsed;
    if (IsFull(page, inBlockSize)) Unlink(ioClass, page);
    return block;
}

// Gives one block back to its page; the class lock is held.
void ReturnBlock(SizeClass& ioClass, void* inBlock) noexcept {
    Page* page = PageOf(inBlock);
    FreeBlock* block = static_cast<FreeBlock*>(inBlock);
    block->mNext = page->mFreeBlocks;
    page->mFreeBlocks = block;
    --page->mUsed;
    if (!page->mListed) Link(ioClass, page);
    if (page->mUsed == 0) {
        if (ioClass.mHasEmptyPage) {
            Unlink(ioClass, page);
            ReleasePage(page);
        } else {
            // The kept page is as new again: its blocks go out as ranges, not
            // by walking a list scattered over the page.
            ioClass.mHasEmptyPage = true;
            page->mFreeBlocks = nullptr;
            page->mUntouched = FirstBlock(page);
        }
    }
}

// Blocks a thread takes from or gives back to the pages at once: about
// 16 KiB, at least 16 and at most 512 blocks. A cache holds at most two
// batches, enough for the chunks a decode of 16 seconds makes and drops, so
// that a thread scrubbing a track seldom takes a class lock.
constexpr std::uint32_t BatchOfSize(std::size_t inBlockSize) {
    const std::size_t blocks = 16384 / inBlockSize;
    return static_cast<std::uint32_t>(blocks < 16 ? 16 : (blocks > 512 ? 512 : blocks));
}

struct BatchSizes {
    std::uint32_t mOfClass[kClassCount];
};

constexpr BatchSizes MakeBatchSizes() {
    BatchSizes sizes{};
    for (std::size_t i = 0; i < kClassCount; ++i) sizes.mOfClass[i] = BatchOfSize((i + 1) * kGranule);
    return sizes;
}

constexpr BatchSizes kBatchSizes = MakeBatchSizes();

std::uint32_t BatchSize(std::size_t inClass) { return kBatchSizes.mOfClass[inClass]; }

// A thread's free blocks per class: a list of disposed blocks, used first,
// and a range of blocks never handed out. Trivially destructible, so that it
// stays usable while the thread's other thread-local objects are destroyed.
struct ThreadCache {
    FreeBlock* mHeads[kClassCount];
    std::uint32_t mCounts[kClassCount];  // blocks in the list
    char* mRangeStart[kClassCount];      // the range: blocks of the class, up to mRangeEnd
    char* mRangeEnd[kClassCount];
    bool mFlushOnExit;  // the flusher below is armed
    bool mGone;         // the thread is ending: no more caching
};

thread_local ThreadCache tCache{};

// The thread's cache, reached in one instruction: a thread-local of the
// shared library in the general model costs a call per access, which on the
// hot path is as much as the rest of an allocation. Only this pointer (eight
// bytes) uses the static thread-local block; it is null until the thread's
// first allocation or disposal.
__attribute__((tls_model("initial-exec"))) thread_local ThreadCache* tCacheOfThread = nullptr;

void Flush(ThreadCache& ioCache, std::size_t inClass, std::uint32_t inCount) noexcept {
    SizeClass& sizeClass = gClasses[inClass];
    const LockGuard guard(sizeClass.mLock);
    for (std::uint32_t i = 0; i < inCount && ioCache.mHeads[inClass] != nullptr; ++i) {
        FreeBlock* block = ioCache.mHeads[inClass];
        ioCache.mHeads[inClass] = block->mNext;
        --ioCache.mCounts[inClass];
        ReturnBlock(sizeClass, block);
    }
}

// Gives the thread's cache back when the thread ends: the range's blocks
// join the list first.
struct ThreadCacheFlusher {
    ~ThreadCacheFlusher() {
        tCache.mGone = true;
        tCacheOfThread = nullptr;
        for (std::size_t index = 0; index < kClassCount; ++index) {
            const std::size_t blockSize = BlockSize(index);
            for (char* block = tCache.mRangeStart[index]; block != tCache.mRangeEnd[index]; block += blockSize) {
                FreeBlock* free = reinterpret_cast<FreeBlock*>(block);
                free->mNext = tCache.mHeads[index];
                tCache.mHeads[index] = free;
                ++tCache.mCounts[index];
            }
            tCache.mRangeStart[index] = tCache.mRangeEnd[index] = nullptr;
            Flush(tCache, index, tCache.mCounts[index]);
        }
    }
};

// The thread's cache on its first use: the flusher is armed and the pointer
// set. Null once the thread is ending: its blocks then go to the pages.
ThreadCache* FirstUseOfCache() {
    ThreadCache& cache = tCache;
    if (cache.mGone) return nullptr;
    if (!cache.mFlushOnExit) {
        thread_local ThreadCacheFlusher tFlusher;
        (void)tFlusher;
        cache.mFlushOnExit = true;
    }
    tCacheOfThread = &cache;
    return &cache;
}

// Takes a block from the thread's cache: from its list, then from its range.
inline void* TakeCached(ThreadCache& ioCache, std::size_t inClass) {
    if (FreeBlock* block = ioCache.mHeads[inClass]) {
        ioCache.mHeads[inClass] = block->mNext;
        --ioCache.mCounts[inClass];
        return block;
    }
    char* const block = ioCache.mRangeStart[inClass];
    if (block == ioCache.mRangeEnd[inClass]) return nullptr;
    ioCache.mRangeStart[inClass] = block + BlockSize(inClass);
    return block;
}

// An allocation the thread's cache cannot serve: the first of the thread,
// one after its end, or one that refills the cache.
__attribute__((noinline)) void* AllocateUncached(std::size_t inClass) {
    SizeClass& sizeClass = gClasses[inClass];
    const std::size_t blockSize = BlockSize(inClass);
    ThreadCache* const cachePointer = tCacheOfThread != nullptr ? tCacheOfThread : FirstUseOfCache();
    if (cachePointer == nullptr) {
        const LockGuard guard(sizeClass.mLock);
        return TakeBlock(sizeClass, blockSize);
    }
    ThreadCache& cache = *cachePointer;
    if (void* block = TakeCached(cache, inClass)) return block;
    // One block for the caller and the rest of a batch for the cache.
    const std::uint32_t batch = BatchSize(inClass);
    const LockGuard guard(sizeClass.mLock);
    Page* page = sizeClass.mAvailable;
    if (page == nullptr) {
        page = NewPage();
        Link(sizeClass, page);
    }
    if (page->mFreeBlocks == nullptr) {
        // A page without disposed blocks hands over a range of its untouched end.
        const std::size_t room = static_cast<std::size_t>(PageEnd(page) - page->mUntouched) / blockSize;
        const std::size_t count = room < batch ? room : batch;
        if (page->mUsed == 0) sizeClass.mHasEmptyPage = false;
        char* const result = page->mUntouched;
        page->mUntouched += count * blockSize;
        page->mUsed += static_cast<std::uint32_t>(count);
        if (IsFull(page, blockSize)) Unlink(sizeClass, page);
        cache.mRangeStart[inClass] = result + blockSize;
        cache.mRangeEnd[inClass] = result + count * blockSize;
        return result;
    }
    void* result = TakeBlock(sizeClass, blockSize);
    for (std::uint32_t i = 1; i < batch; ++i) {
        FreeBlock* block = static_cast<FreeBlock*>(TakeBlock(sizeClass, blockSize));
        block->mNext = cache.mHeads[inClass];
        cache.mHeads[inClass] = block;
        ++cache.mCounts[inClass];
    }
    return result;
}

inline void* AllocateSmall(std::size_t inClass) {
    if (ThreadCache* const cache = tCacheOfThread) {
        if (void* block = TakeCached(*cache, inClass)) return block;
    }
    return AllocateUncached(inClass);
}

// A disposal the thread's cache does not take alone: the first of the
// thread, one after its end, or one that spills a batch to the pages.
__attribute__((noinline)) void DisposeUncached(void* inBlock, std::size_t inClass) noexcept {
    ThreadCache* const cachePointer = tCacheOfThread != nullptr ? tCacheOfThread : FirstUseOfCache();
    if (cachePointer == nullptr) {
        SizeClass& sizeClass = gClasses[inClass];
        const LockGuard guard(sizeClass.mLock);
        ReturnBlock(sizeClass, inBlock);
        return;
    }
    ThreadCache& cache = *cachePointer;
    FreeBlock* block = static_cast<FreeBlock*>(inBlock);
    block->mNext = cache.mHeads[inClass];
    cache.mHeads[inClass] = block;
    const std::uint32_t batch = BatchSize(inClass);
    if (++cache.mCounts[inClass] > 2 * batch) Flush(cache, inClass, batch);
}

inline void DisposeSmall(void* inBlock, std::size_t inClass) noexcept {
    ThreadCache* const cache = tCacheOfThread;
    if (cache != nullptr && cache->mCounts[inClass] < 2 * BatchSize(inClass)) {
        FreeBlock* block = static_cast<FreeBlock*>(inBlock);
        block->mNext = cache->mHeads[inClass];
        cache->mHeads[inClass] = block;
        ++cache->mCounts[inClass];
        return;
    }
    DisposeUncached(inBlock, inClass);
}

}  // namespace

void* SmallBlockAllocator::Allocate(std::size_t inSize) {
    if (!kUseSlabs || inSize > kLargestSmallBlock) return ::operator new(inSize);
    return AllocateSmall(ClassIndex(inSize));
}

void SmallBlockAllocator::Dispose(void* inPointer, std::size_t inSize) noexcept {
    if (inPointer == nullptr) return;
    if (kUseSlabs && inSize <= kLargestSmallBlock) {
        DisposeSmall(inPointer, ClassIndex(inSize));
        return;
    }
#if defined(__cpp_sized_deallocation)
    ::operator delete(inPointer, inSize);
#else
    // Compilers that leave sized deallocation off (clang by default) only
    // declare the unsized form.
    ::operator delete(inPointer);
#endif
}

}  // namespace krocore
