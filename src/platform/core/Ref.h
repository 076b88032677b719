/*
 * Stores an object's handle instead of its pointer and resolves it again through Object::Resolve
 * on each access, so a result of get() should not be kept across calls that may destroy the
 * object.
 */
#pragma once

#include "platform/core/Object.h"

#include <cstddef>

namespace quarnel::platform {

// Weak handle to an engine object. Reads as null once the object is gone;
// never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) {
            handle_ = object->handle();
            set_ = true;
        }
    }
    // The static_cast also accepts base to derived without a runtime check, so the caller must
    // know the real type.
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        if (!set_) return nullptr;
        return static_cast<T*>(Object::Resolve(handle_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    // Two different objects that are both gone compare equal, since both read as null.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    ObjectHandle handle_;
    bool set_ = false;
};

}  // namespace quarnel::platform
