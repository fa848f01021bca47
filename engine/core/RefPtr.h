#pragma once

#include <cstddef>
#include <functional>
#include <utility>

#include "engine/core/Ref.h"

namespace engine {

// Holds one reference on an engine object. Construction from a raw pointer retains it;
// adopt() takes over a reference the caller already owns (for example a fresh `new`).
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
    // Gives up the reference without releasing it.
    T* detach() { return std::exchange(object_, nullptr); }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.object_ == b.object_; }
    friend bool operator==(const RefPtr& a, const T* b) { return a.object_ == b; }
    friend bool operator==(const RefPtr& a, std::nullptr_t) { return a.object_ == nullptr; }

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

// The `create` convention: a new object whose creator reference sits in the release pool.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    object->autorelease();
    return object;
}

}  // namespace engine

template <class T>
struct std::hash<engine::RefPtr<T>> {
    std::size_t operator()(const engine::RefPtr<T>& p) const noexcept { return std::hash<T*>()(p.get()); }
};
