/*
 * Builds a custom-event listener and returns it autoreleased, so whoever keeps it must retain it.
 */
#include "engine/runtime/CustomEventListener.h"

#include "engine/core/RefPtr.h"

namespace engine {

CustomEventListener* CustomEventListener::create(std::string eventName, Callback callback) {
    return createAutoreleased<CustomEventListener>(std::move(eventName), std::move(callback));
}

}  // namespace engine
