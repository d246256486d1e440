#pragma once

#include <type_traits>

#include "platform/core/Assert.h"
#include "platform/core/Object.h"

/// A non-owning reference that tells when its object is gone ("missing"): Get() is then null.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* object) : id(object ? object->GetObjectId() : ObjectId{}) {}

    T* Get() const {
        static_assert(std::is_base_of_v<Object, T>);
        return static_cast<T*>(Object::Find(id));
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const {
        T* object = Get();
        LB_ASSERT(object != nullptr);
        return object;
    }
    /// True when this handle was never set (as opposed to set and now missing).
    bool IsNull() const { return id.index == 0; }
    void Reset() { id = ObjectId{}; }

    bool operator==(const Handle&) const = default;

private:
    ObjectId id;
};
