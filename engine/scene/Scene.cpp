/*
 * Creates scenes whose content size is read from the director once, when init() runs.
 */
#include "engine/scene/Scene.h"

#include "engine/runtime/Director.h"

namespace engine {

Scene* Scene::create() {
    auto scene = makeRef<Scene>();
    return scene->init() ? autoreleased(std::move(scene)) : nullptr;
}

bool Scene::init() {
    setContentSize(Director::instance().getDesignSize());
    return true;
}

}  // namespace engine
