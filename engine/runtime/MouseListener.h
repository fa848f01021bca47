#pragma once

#include <functional>

#include "engine/core/Geometry.h"
#include "engine/runtime/EventListener.h"

namespace engine {

// Wheel and pointer movement. The wheel amount is in notches (positive y = away from the user);
// the pointer location is in design units.
class MouseListener : public EventListener {
public:
    static MouseListener* create();

    std::function<void(Vec2 amount)> onMouseScroll;
    std::function<void(Vec2 location)> onMouseMove;

    MouseListener() : EventListener(Type::Mouse) {}
};

}  // namespace engine
