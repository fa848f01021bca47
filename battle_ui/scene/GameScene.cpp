#include "battle_ui/scene/GameScene.h"

#include "battle/board/GameBoard.h"
#include "battle_ui/layer/GameLayer.h"
#include "battle_ui/panels/ScoreNode.h"
#include "battle_ui/windows/LevelStatisticLayer.h"

GameScene* GameScene::create(int levelIndex, GameMode mode, bool withBot) {
    auto scene = make_intrusive<GameScene>();
    return scene->init(levelIndex, mode, withBot) ? engine::autoreleased(std::move(scene)) : nullptr;
}

bool GameScene::init(int levelIndex, GameMode mode, bool withBot) {
    if (!SmartScene::init(nullptr)) return false;
    levelIndex_ = levelIndex;
    levelMode_ = mode;
    withBot_ = withBot;
    return true;
}

GameLayer* GameScene::getGameLayer() const {
    return gameLayers_.empty() ? nullptr : gameLayers_.front().get();
}
void GameScene::openPause(engine::Ref*) {}
bool GameScene::isCanOpenPause() const {
    return !pauseLayer_ && !shopLayer_;
}
void GameScene::openShop2(engine::Ref*, bool) {}
bool GameScene::isCanOpenShop() const {
    return levelMode_ != GameMode::multiplayer && !shopLayer_;
}
bool GameScene::tryRestartLevel(IRestartAsker*) {
    return false;
}
void GameScene::restartLevel() {}
void GameScene::closeLevel() {}
void GameScene::onLevelFinished(const FinishLevelParams&) {}
LevelStatisticLayer* GameScene::openLevelStatistic(StatisticResult, const FinishLevelParams&) {
    return nullptr;
}
void GameScene::nextTutorial() {}
void GameScene::destroyTutorial() {}
bool GameScene::runGameBoardsEvent(const std::string&) {
    return false;
}
void GameScene::displayName(const std::string&, bool) {}
void GameScene::connectStatus(bool) {}
void GameScene::onLayerPushed(engine::Layer*) {}
void GameScene::onLayerPoped(engine::Layer*) {}
void GameScene::clearStack() {
    SmartScene::clearStack();
}
