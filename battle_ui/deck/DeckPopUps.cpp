#include "battle_ui/deck/DeckPopUps.h"

#include "app/core/IntrusivePtr.h"
#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "framework/core/xmlLoader.h"
#include "framework/nodes/LayerExt.h"
#include "framework/nodes/SmartScene.h"

namespace {

SmartScene* sceneOf(engine::Node* node) {
    for (engine::Node* at = node; at; at = at->getParent())
        if (auto* scene = dynamic_cast<SmartScene*>(at)) return scene;
    return dynamic_cast<SmartScene*>(engine::Director::instance().getRunningScene());
}

}  // namespace

engine::Layer* pushDeckPopUp(engine::Node* from, std::string_view path) {
    SmartScene* scene = sceneOf(from);
    if (!scene) return nullptr;
    IntrusivePtr<engine::Node> node = xmlLoader::load_node(path);
    if (!node) {
        engine::Log::format("deck", "the pop-up %.*s does not build", int(path.size()), path.data());
        return nullptr;
    }
    IntrusivePtr<engine::Layer> layer(dynamic_cast<engine::Layer*>(node.get()));
    if (!layer) {
        layer = LayerExt::create();
        layer->addChild(node.get());
    }
    scene->pushLayer(layer.get(), true);
    return layer.get();
}
