#pragma once

#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "app/core/Singlton.h"
#include "engine/core/Ref.h"

// The queue through which threads of the host hand work to the main thread. It is drained once per
// frame in the scheduler's system band, before any node's update or timer; a callable queued while the
// queue drains (from the main thread or any other) runs in the same drain, after the ones already
// queued. The launch sequence makes the service on the main thread, before any host thread runs.
class MainThreadFunc : public engine::Ref, public Singlton<MainThreadFunc> {
public:
    static constexpr std::string_view kScheduleKey = "MainThreadFunc";

    // Any thread.
    void push_back(std::function<void()> function);
    // Main thread. Callables run without the lock held, so one may push, or wait for a thread that
    // is pushing, without deadlock.
    void drain();
    // Puts the drain in the director's system band, again after a director reset.
    void scheduleDrain();

protected:
    void onCreate() override { scheduleDrain(); }

private:
    // Recursive, so that no push from the main thread can ever deadlock against its own drain.
    std::recursive_mutex mutex_;
    std::vector<std::function<void()>> queue_;
    // Reused between drains so that a frame with work allocates nothing once warmed up.
    std::vector<std::function<void()>> running_;
};
