// Atomic reference counting: the count's updates are inline; destruction
// at the last reference lives here.
#include <krocaptioning/Platform>

namespace krocore {

RefCountedObject::~RefCountedObject() = default;

void RefCountedObject::LastReferenceRemoved() const noexcept {
    if (mDestroying != 0 || mNotDeletable != 0) return;
    mDestroying = 1;
    delete this;
}

}  // namespace krocore
