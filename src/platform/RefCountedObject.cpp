// Atomic reference counting and the small-block allocator.
#include <krocaptioning/Platform>

#include <new>

namespace krocore {

RefCountedObject::~RefCountedObject() = default;

void RefCountedObject::AddReference() const noexcept {
    // A new reference is always taken through an existing one, so no ordering
    // is needed here.
    mReferenceCount.fetch_add(1, std::memory_order_relaxed);
}

void RefCountedObject::RemoveReference() const noexcept {
    // acq_rel: every write made through other handles happens before the
    // destruction on the thread that drops the last one.
    if (mReferenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    if (mDestroying != 0 || mNotDeletable != 0) return;
    mDestroying = 1;
    delete this;
}

void intrusive_ptr_add_ref(const RefCountedObject* inObject) noexcept { inObject->AddReference(); }

void intrusive_ptr_release(const RefCountedObject* inObject) noexcept { inObject->RemoveReference(); }

// The global sized allocation functions are thread-safe and fast for small
// blocks on every platform we build for.
void* SmallBlockAllocator::Allocate(std::size_t inSize) { return ::operator new(inSize); }

void SmallBlockAllocator::Dispose(void* inPointer, std::size_t inSize) noexcept {
    if (inPointer == nullptr) return;
#if defined(__cpp_sized_deallocation)
    ::operator delete(inPointer, inSize);
#else
    // Compilers that leave sized deallocation off (clang by default) only
    // declare the unsized form.
    static_cast<void>(inSize);
    ::operator delete(inPointer);
#endif
}

}  // namespace krocore
