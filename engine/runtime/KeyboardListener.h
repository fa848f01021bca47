#pragma once

#include <functional>

#include "engine/runtime/EventListener.h"
#include "engine/runtime/KeyCode.h"

namespace engine {

// Every active keyboard listener gets every key, in priority order.
class KeyboardListener : public EventListener {
public:
    static KeyboardListener* create();

    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;

    KeyboardListener() : EventListener(Type::Keyboard) {}
};

}  // namespace engine
