/*
 * Swaps the waiting callables out under the lock and runs them outside it, repeating until a pass
 * finds the queue empty.
 */
#include "app/services/MainThreadFunc.h"

#include "engine/runtime/Director.h"

void MainThreadFunc::push_back(std::function<void()> function) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(function));
}

void MainThreadFunc::drain() {
    // The batch is a local, so a callable that calls drain() itself gets another vector and does
    // not disturb the loop over this one.
    std::vector<std::function<void()>> batch = std::move(running_);
    for (;;) {
        batch.clear();
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) break;
            batch.swap(queue_);
        }
        for (auto& function : batch) function();
    }
    running_ = std::move(batch);
}

void MainThreadFunc::scheduleDrain() {
    engine::Director::instance().getScheduler().scheduleSystem(this, std::string(kScheduleKey),
                                                               [this](float) { drain(); });
}
