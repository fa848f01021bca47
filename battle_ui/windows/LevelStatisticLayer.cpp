#include "battle_ui/windows/LevelStatisticLayer.h"

LevelStatisticLayer* LevelStatisticLayer::create(GameScene* scene, GameScene::StatisticResult result,
                                                 const FinishLevelParams& params) {
    auto layer = make_intrusive<LevelStatisticLayer>();
    return layer->init(scene, result, params) ? engine::autoreleased(std::move(layer)) : nullptr;
}

bool LevelStatisticLayer::init(GameScene* scene, GameScene::StatisticResult, const FinishLevelParams&) {
    if (!LayerExt::init()) return false;
    scene_ = scene;
    return true;
}

void LevelStatisticLayer::setRewards(const std::vector<IntrusivePtr<Reward>>&) {}
void LevelStatisticLayer::onNotEnought(int) {}
