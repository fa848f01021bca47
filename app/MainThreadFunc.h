#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "app/Singlton.h"
#include "engine/core/Ref.h"

// The queue through which threads of the host hand work to the main thread. It is drained once per
// frame; a callable queued while the queue drains (from the main thread or any other) runs in the
// same drain, after the ones already queued.
class MainThreadFunc : public engine::Ref, public Singlton<MainThreadFunc> {
public:
    // Any thread.
    void push_back(std::function<void()> function);
    // Main thread. Callables run without the lock held, so one may push, or wait for a thread that
    // is pushing, without deadlock.
    void drain();

private:
    // Recursive, so that no push from the main thread can ever deadlock against its own drain.
    std::recursive_mutex mutex_;
    std::vector<std::function<void()>> queue_;
    // Reused between drains so that a frame with work allocates nothing once warmed up.
    std::vector<std::function<void()>> running_;
};
