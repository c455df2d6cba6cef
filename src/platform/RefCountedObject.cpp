// Atomic reference counting.
#include <krocaptioning/Platform>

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

}  // namespace krocore
