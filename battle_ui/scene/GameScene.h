#pragma once

#include <string>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "battle/board/FinishLevelParams.h"
#include "battle/level/GameMode.h"
#include "battle/score/Reward.h"
#include "battle_ui/scene/FinishAction.h"
#include "framework/core/NodeExt.h"
#include "framework/nodes/SmartScene.h"

class GameBoard;
class GameLayer;
class IRestartAsker;
class LevelStatisticLayer;
class ScoreNode;

// The scene of one battle: assembles the battle layer, the score panel, the interface and the
// board for a level and mode, and owns the battle's modal flow: the cutscene before the level, the
// deck selection, pause, shop, restart, exit and the results window.
class GameScene : public SmartScene, public NodeExt {
public:
    enum class StatisticResult : int { defeat = 0, victory = 1, neutral = 2 };

    static GameScene* create(int levelIndex, GameMode mode, bool withBot = false);
    bool init(int levelIndex, GameMode mode, bool withBot);
    engine::Node* as_node_pointer() override { return this; }

    int getLevelIndex() const { return levelIndex_; }
    GameMode getLevelMode() const { return levelMode_; }
    bool getSessionWithBot() const { return withBot_; }
    // The first game layer; null while none exists.
    GameLayer* getGameLayer() const;
    ScoreNode* getScoreNode() const { return scoreNode_.get(); }

    void openPause(engine::Ref* sender);
    bool isCanOpenPause() const;
    void openShop2(engine::Ref* sender, bool flag);
    bool isCanOpenShop() const;
    // fromLayer: the window that asked (told when the player cannot pay); may be null.
    bool tryRestartLevel(IRestartAsker* fromLayer);
    void restartLevel();
    void closeLevel();
    void onLevelFinished(const FinishLevelParams& params);
    LevelStatisticLayer* openLevelStatistic(StatisticResult result, const FinishLevelParams& params);
    void nextTutorial();
    void destroyTutorial();
    // True when any board ran the event.
    bool runGameBoardsEvent(const std::string& name);
    void displayName(const std::string& name, bool opponent);
    void connectStatus(bool connected);

    void onLayerPushed(engine::Layer* layer) override;
    void onLayerPoped(engine::Layer* layer) override;
    void clearStack() override;

private:
    std::vector<IntrusivePtr<GameLayer>> gameLayers_;
    std::vector<IntrusivePtr<GameBoard>> boards_;
    IntrusivePtr<ScoreNode> scoreNode_;
    int levelIndex_ = 0;
    GameMode levelMode_ = GameMode::normal;
    bool withBot_ = false;
    IntrusivePtr<engine::Layer> pauseLayer_;
    IntrusivePtr<engine::Layer> shopLayer_;
    IntrusivePtr<engine::Layer> deckSelector_;
    IntrusivePtr<engine::Layer> waitOpponentLayer_;
    IntrusivePtr<LevelStatisticLayer> statisticLayer_;
    FinishAction opponentAction_ = FinishAction::none;
    FinishAction localAction_ = FinishAction::none;
    int sessionCounter_ = 0;
    std::vector<IntrusivePtr<Reward>> rewards_;
};
