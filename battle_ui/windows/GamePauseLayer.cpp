#include "battle_ui/windows/GamePauseLayer.h"

GamePauseLayer* GamePauseLayer::create(GameScene* scene, const std::string& path) {
    auto layer = make_intrusive<GamePauseLayer>();
    return layer->init(scene, path) ? engine::autoreleased(std::move(layer)) : nullptr;
}

bool GamePauseLayer::init(GameScene* scene, const std::string&) {
    if (!LayerExt::init()) return false;
    scene_ = scene;
    return true;
}

void GamePauseLayer::onNotEnought(int) {}
