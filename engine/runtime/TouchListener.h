#pragma once

#include <functional>
#include <vector>

#include "engine/runtime/EventListener.h"
#include "engine/runtime/Touch.h"

namespace engine {

// Touches one at a time. onTouchBegan returns whether the listener claims the touch; only the
// claiming listener gets that touch's moved/ended/cancelled. With swallowing, a claimed touch
// reaches no later listener (of either touch kind) for its whole life.
class TouchListener : public EventListener {
public:
    static TouchListener* create();

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    bool hasClaimed(int touchId) const;

    TouchListener() : EventListener(Type::Touch) {}

private:
    friend class InputDispatcher;

    bool swallow_ = false;
    std::vector<int> claimed_;
};

}  // namespace engine
