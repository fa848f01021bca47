#pragma once

#include <atomic>
#include <mutex>

// Base of every service: one process-wide instance made on the first `shared()`, whose creation
// hook `onCreate` runs once, right after construction. The instance is never destroyed, so services
// may use each other until the process ends whatever the order of static destruction.
//
// The first `shared()` may come from a host thread, and `onCreate` may itself ask for the instance
// (or for other services), so creation runs under a recursive lock and the instance is published
// to other threads only once its hook has finished.
template <class T>
class Singlton {
public:
    static T& shared() {
        if (T* ready = ready_.load(std::memory_order_acquire)) return *ready;
        std::lock_guard lock(creationMutex_);
        if (T* ready = ready_.load(std::memory_order_relaxed)) return *ready;
        if (creating_) return *creating_;
        creating_ = new T;
        static_cast<Singlton&>(*creating_).onCreate();
        ready_.store(creating_, std::memory_order_release);
        return *creating_;
    }

    Singlton(const Singlton&) = delete;
    Singlton& operator=(const Singlton&) = delete;

protected:
    Singlton() = default;
    virtual ~Singlton() = default;
    virtual void onCreate() {}

private:
    inline static std::atomic<T*> ready_{nullptr};
    inline static T* creating_ = nullptr;
    inline static std::recursive_mutex creationMutex_;
};
