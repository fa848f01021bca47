#pragma once

#include <cstddef>
#include <functional>
#include <utility>

#include "engine/core/Ref.h"

// Holds one reference on an engine object: making or copying one retains, resetting or destroying
// releases. Assigning retains the new object before releasing the old one, so assigning an object
// that is only kept alive by this pointer is safe.
template <class T>
class IntrusivePtr {
public:
    IntrusivePtr() = default;
    IntrusivePtr(std::nullptr_t) {}
    IntrusivePtr(T* object) : object_(object) {
        if (object_) object_->retain();
    }
    IntrusivePtr(const IntrusivePtr& other) : IntrusivePtr(other.object_) {}
    IntrusivePtr(IntrusivePtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <class U>
    IntrusivePtr(const IntrusivePtr<U>& other) : IntrusivePtr(other.get()) {}
    virtual ~IntrusivePtr() { reset(); }

    // Takes over a reference the caller already owns, such as a fresh `new`.
    static IntrusivePtr adopt(T* object) {
        IntrusivePtr pointer;
        pointer.object_ = object;
        return pointer;
    }

    IntrusivePtr& operator=(const IntrusivePtr& other) {
        reset(other.object_);
        return *this;
    }
    IntrusivePtr& operator=(IntrusivePtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(object_, std::exchange(other.object_, nullptr));
            if (old) old->release();
        }
        return *this;
    }
    IntrusivePtr& operator=(T* object) {
        reset(object);
        return *this;
    }

    void reset() {
        if (T* old = std::exchange(object_, nullptr)) old->release();
    }
    void reset(T* object) {
        if (object == object_) return;
        if (object) object->retain();
        T* old = std::exchange(object_, object);
        if (old) old->release();
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

    template <class U>
    bool operator==(const IntrusivePtr<U>& other) const {
        return object_ == other.get();
    }
    bool operator==(const T* other) const { return object_ == other; }
    bool operator==(std::nullptr_t) const { return object_ == nullptr; }
    template <class U>
    bool operator<(const IntrusivePtr<U>& other) const {
        return std::less<const void*>()(object_, other.get());
    }

private:
    T* object_ = nullptr;
};

// A new T whose only reference is the returned pointer: not in the release pool, no init run.
template <class T, class... Args>
IntrusivePtr<T> make_intrusive(Args&&... args) {
    return IntrusivePtr<T>::adopt(new T(std::forward<Args>(args)...));
}

template <class T>
struct std::hash<IntrusivePtr<T>> {
    std::size_t operator()(const IntrusivePtr<T>& p) const noexcept { return std::hash<T*>()(p.get()); }
};
