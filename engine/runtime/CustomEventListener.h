#pragma once

#include <functional>
#include <string>

#include "engine/runtime/EventListener.h"

namespace engine {

// A named event with optional user data (the dispatcher passes the pointer through untouched).
class CustomEventListener : public EventListener {
public:
    using Callback = std::function<void(void* userData)>;
    static CustomEventListener* create(std::string eventName, Callback callback);

    const std::string& getEventName() const { return eventName_; }
    Callback callback;

    CustomEventListener(std::string eventName, Callback callback)
        : EventListener(Type::Custom), callback(std::move(callback)), eventName_(std::move(eventName)) {}

private:
    std::string eventName_;
};

}  // namespace engine
