// The first handle to a new reference-counted object, taken without an
// atomic update.
#pragma once

#include <krocaptioning/Platform>

#include <boost/intrusive_ptr.hpp>

namespace krocore {

class FirstReference {
public:
    // inObject is new: no handle counts it yet and no other thread knows it.
    // A plain store then counts the first reference; a locked update would
    // wait for every store made while filling the object to drain.
    template <class T>
    static boost::intrusive_ptr<T> Take(T* inObject) noexcept {
        const RefCountedObject& counted = *inObject;
        counted.mReferenceCount.store(1, std::memory_order_relaxed);
        return boost::intrusive_ptr<T>(inObject, false);
    }
};

}  // namespace krocore
