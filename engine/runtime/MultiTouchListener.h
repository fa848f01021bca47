#pragma once

#include <functional>
#include <vector>

#include "engine/runtime/EventListener.h"
#include "engine/runtime/Touch.h"

namespace engine {

// All touches of an event at once: each callback gets the touches of that phase that no
// swallowing single-touch listener took.
class MultiTouchListener : public EventListener {
public:
    using Callback = std::function<void(const std::vector<Touch*>&)>;
    static MultiTouchListener* create();

    Callback onTouchesBegan;
    Callback onTouchesMoved;
    Callback onTouchesEnded;
    Callback onTouchesCancelled;

    MultiTouchListener() : EventListener(Type::MultiTouch) {}
};

}  // namespace engine
