#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "battle/board/FinishLevelParams.h"
#include "battle/level/GameMode.h"
#include "battle/score/Reward.h"
#include "battle_ui/scene/FinishAction.h"
#include "framework/core/NodeExt.h"
#include "framework/nodes/SmartScene.h"

class DeckSelector;
class GameBoard;
class GameInterface;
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

    static constexpr const char* kFile = "ini/gamescene/scene.xml";
    static constexpr const char* kScoreNodeFile = "ini/gamescene/scorenode.xml";
    static constexpr const char* kPauseFile = "ini/gamescene/pause.xml";
    static constexpr const char* kActionsFile = "ini/gamescene/gamelayer_actions.xml";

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

    // The statistics value of a level: the mode word ("NORMAL", "HARD", else empty), "-" and the
    // level's number from 1.
    static std::string statisticsValue(GameMode mode, int levelIndex);
    // The tutorial step the battle sees: the one set here for this run (never saved), else the
    // player's "tutorial_step".
    static std::string tutorialStep();
    static void setTutorialStepOverride(std::string step) { tutorialStepOverride_ = std::move(step); }
    // The last finished battle in words ("battle won: 3 stars, health left 18, waves passed 10");
    // "" before any.
    static const std::string& lastResultSummary() { return lastResultSummary_; }
    static std::string describeResult(const FinishLevelParams& params);
    // Tutorial events of the battle ("level_startwave", ...) go to the sink, when one is set.
    using TutorialSink = std::function<void(const std::string& event)>;
    static void setTutorialSink(TutorialSink sink) { tutorialSink_ = std::move(sink); }
    static void dispatchTutorialEvent(const std::string& event) {
        if (tutorialSink_) tutorialSink_(event);
    }
    // Builds a description as a window pushed over the battle; null when it does not build.
    engine::Layer* showDialog(const std::string& path);
    // Called once the deck is chosen: the hand is built and the first wave may come.
    void onDeckSelected();
    bool isDeckSelectorOpen() const { return deckSelector_ != nullptr; }
    // The open deck selection; null when none is open.
    DeckSelector* getDeckSelector() const;
    int getRestartCount() const { return restarts_; }
    engine::Layer* getPauseLayer() const { return pauseLayer_.get(); }
    LevelStatisticLayer* getStatisticLayer() const { return statisticLayer_.get(); }
    const std::vector<IntrusivePtr<GameBoard>>& getBoards() const { return boards_; }
    const std::vector<IntrusivePtr<Reward>>& getRewards() const { return rewards_; }

    void onLayerPushed(engine::Layer* layer) override;
    void onLayerPoped(engine::Layer* layer) override;
    void clearStack() override;

private:
    void runLevel();
    void createGameLayer();
    void createScoreNode(const std::string& path);
    void createInterfaceLocal(const std::string& path);
    void loadLevel();
    void runLevelCommon();
    void onCutsceneFinished();
    void openDeckSelector();
    void publishTutorialPositions();

    inline static std::string tutorialStepOverride_;
    inline static TutorialSink tutorialSink_;
    inline static std::string lastResultSummary_;
    int restarts_ = 0;
    bool cutsceneDone_ = false;
    std::vector<IntrusivePtr<GameInterface>> interfaces_;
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
