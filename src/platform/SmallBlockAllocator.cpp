// The named allocation calls of the platform layer: thin calls to a standard
// allocator. Release builds use mimalloc, whose per-thread free lists keep
// the many equal small blocks of a track (chunks, payload bytes, map nodes)
// cheap to make and drop; sanitizer builds use the global functions, so that
// the sanitizers see every block.
#include <krocaptioning/Platform>

#include <new>

#if defined(KRO_ALLOCATE_WITH_MIMALLOC)
#include <mimalloc.h>
#endif

namespace krocore {

#if defined(KRO_ALLOCATE_WITH_MIMALLOC)

void* SmallBlockAllocator::Allocate(std::size_t inSize) {
    void* block = mi_malloc(inSize);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void SmallBlockAllocator::Dispose(void* inPointer, std::size_t /*inSize*/) noexcept { mi_free(inPointer); }

#else

void* SmallBlockAllocator::Allocate(std::size_t inSize) { return ::operator new(inSize); }

void SmallBlockAllocator::Dispose(void* inPointer, std::size_t /*inSize*/) noexcept { ::operator delete(inPointer); }

#endif

}  // namespace krocore
