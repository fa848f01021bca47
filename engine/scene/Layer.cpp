/*
 * Provides a container node that init() sizes to the director's design size as read at that
 * moment.
 */
#include "engine/scene/Layer.h"

#include "engine/runtime/Director.h"

namespace engine {

Layer* Layer::create() {
    auto layer = makeRef<Layer>();
    return layer->init() ? autoreleased(std::move(layer)) : nullptr;
}

bool Layer::init() {
    setContentSize(Director::instance().getDesignSize());
    return true;
}

}  // namespace engine
