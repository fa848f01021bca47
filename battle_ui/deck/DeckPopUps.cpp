/*
 * Opens deck pop-ups on the nearest SmartScene above a node, falling back to the running scene.
 */
#include "battle_ui/deck/DeckPopUps.h"

#include "battle_ui/dialogs/PopUp.h"
#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "framework/nodes/SmartScene.h"

namespace {

SmartScene* sceneOf(engine::Node* node) {
    for (engine::Node* at = node; at; at = at->getParent())
        if (auto* scene = dynamic_cast<SmartScene*>(at)) return scene;
    // Also reached when `node` is null; the result is null when the running scene is no
    // SmartScene.
    return dynamic_cast<SmartScene*>(engine::Director::instance().getRunningScene());
}

}  // namespace

engine::Layer* pushDeckPopUp(engine::Node* from, std::string_view path) {
    SmartScene* scene = sceneOf(from);
    if (!scene) return nullptr;
    PopUp* popUp = PopUp::create(std::string(path));
    if (!popUp) {
        // A string_view need not end in a zero byte, so its length is passed too.
        engine::Log::format("deck", "the pop-up %.*s does not build", int(path.size()), path.data());
        return nullptr;
    }
    scene->pushLayer(popUp, true);
    return popUp;
}
