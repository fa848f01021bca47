/*
 * Asks the engine's director for the design size on every call.
 */
#include "app/core/engine_access.h"

#include "engine/runtime/Director.h"

engine::Size designResolution() {
    return engine::Director::instance().getDesignSize();
}
