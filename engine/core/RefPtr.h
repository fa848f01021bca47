#pragma once

#include <cstddef>
#include <functional>
#include <utility>

#include "engine/core/Ref.h"

namespace engine {

// Holds one reference on an engine object: making or copying one retains, resetting or destroying
// releases. Assigning retains the new object before releasing the old one, so assigning an object
// that is only kept alive by this pointer is safe; assigning the same object does nothing.
// adopt() takes over a reference the caller already owns.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : object_(object) {
        if (object_) object_->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() { reset(); }

    static RefPtr adopt(T* object) {
        RefPtr pointer;
        pointer.object_ = object;
        return pointer;
    }

    RefPtr& operator=(const RefPtr& other) {
        assign(other.object_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(object_, std::exchange(other.object_, nullptr));
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(T* object) {
        assign(object);
        return *this;
    }

    void reset() {
        if (T* old = std::exchange(object_, nullptr)) old->release();
    }
    void reset(T* object) { assign(object); }
    // Gives up the reference without releasing it.
    T* detach() { return std::exchange(object_, nullptr); }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

    template <class U>
    bool operator==(const RefPtr<U>& other) const {
        return object_ == other.get();
    }
    bool operator==(const T* other) const { return object_ == other; }
    bool operator==(std::nullptr_t) const { return object_ == nullptr; }
    template <class U>
    bool operator<(const RefPtr<U>& other) const {
        return std::less<const void*>()(object_, other.get());
    }

private:
    void assign(T* object) {
        if (object == object_) return;
        if (object) object->retain();
        T* old = std::exchange(object_, object);
        if (old) old->release();
    }

    T* object_ = nullptr;
};

// A new object whose only reference is the returned pointer (not in the release pool).
template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

// The two ways objects are made: makeRef (owned by the returned pointer) and a class's create(),
// whose result sits in the release pool. create() is written with one of these two helpers.

// A new object whose creator reference sits in the release pool.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    object->autorelease();
    return object;
}

// For classes with an init step: hands the made object to the release pool; null stays null.
template <class T>
T* autoreleased(RefPtr<T> object) {
    T* raw = object.detach();
    if (raw) raw->autorelease();
    return raw;
}

}  // namespace engine

template <class T>
struct std::hash<engine::RefPtr<T>> {
    std::size_t operator()(const engine::RefPtr<T>& p) const noexcept { return std::hash<T*>()(p.get()); }
};
