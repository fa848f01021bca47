/*
 * Runs a battle from set-up to result: it builds the board, layer, score panel and interface,
 * loads the level, plays an optional opening cutscene and then opens the deck choice. runLevel is
 * that sequence, and a restart clears the old battle and runs it again in the same scene. Windows
 * go on the scene's layer stack; onLayerPoped compares pointers to tell which one closed and moves
 * the battle on.
 */
#include "battle_ui/scene/GameScene.h"

#include <pugixml.hpp>

#include "app/services/AudioEngine.h"
#include "app/services/UserData.h"
#include "battle/board/GameBoard.h"
#include "battle/level/LevelParams.h"
#include "battle/score/ScoreCounter.h"
#include "battle_ui/deck/DeckSelector.h"
#include "battle_ui/interface/GameInterface.h"
#include "battle_ui/layer/GameLayer.h"
#include "battle_ui/panels/ScoreNode.h"
#include "battle_ui/scene/IRestartAsker.h"
#include "battle_ui/windows/GamePauseLayer.h"
#include "battle_ui/windows/LevelStatisticLayer.h"
#include "engine/core/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "framework/core/xmlLoader.h"
#include "framework/menus/Scroller.h"
#include "framework/nodes/LayerExt.h"
#include "host/AdMob.h"

namespace {

// Tutorial pointers find these nodes by the names published as "pos_x_"/"pos_y_" macros.
constexpr std::pair<const char*, const char*> kTutorialNodes[] = {
    {"gamelayer/interface/scorenode/waves", "gi_waves"},
    {"gamelayer/interface/scorenode/gears", "gi_gears"},
    {"gamelayer/interface/scorenode/health", "gi_health"},
    {"gamelayer/interface/tower_gunman", "card_tower_gunman"},
    {"gamelayer/interface/hero_ironhand", "card_hero_ironhand"},
    {"gamelayer/mainlayer/objects/towerplace0", "towerplace0"},
    {"gamelayer/mainlayer/objects/towerplace1", "towerplace1"},
    {"gamelayer/mainlayer/objects/towerplace2", "towerplace2"},
    {"gamelayer/mainlayer/objects/towerplace3", "towerplace3"},
};

}  // namespace

GameScene* GameScene::create(int levelIndex, GameMode mode, bool withBot) {
    auto scene = make_intrusive<GameScene>();
    return scene->init(levelIndex, mode, withBot) ? engine::autoreleased(std::move(scene)) : nullptr;
}

bool GameScene::init(int levelIndex, GameMode mode, bool withBot) {
    if (!SmartScene::init(nullptr)) return false;
    setName("gameScene");
    levelIndex_ = levelIndex;
    levelMode_ = mode;
    withBot_ = withBot;
    NodeExt::load(kFile);
    if (mode == GameMode::multiplayer)
        engine::Log::write("gamescene", "the duel is not available yet: a single board");
    runLevel();
    return true;
}

// The order matters: the score panel is created for the game layer, the interface then adopts the
// panel, and both exist before the level loads. The cutscene check comes last because it may start
// the battle at once.
void GameScene::runLevel() {
    createGameLayer();
    createScoreNode(kScoreNodeFile);
    createInterfaceLocal(GameInterface::kFile);
    loadLevel();
    runLevelCommon();
}

void GameScene::createGameLayer() {
    auto board = make_intrusive<GameBoard>();
    GameLayer* layer = GameLayer::create(this, board.get());
    // Layer and board need each other: the layer gets the board when created, the board gets the
    // layer here.
    board->setLayer(layer);
    gameLayers_.emplace_back(layer);
    boards_.push_back(board);
    resetMainLayer(layer);
}

void GameScene::createScoreNode(const std::string& path) {
    scoreNode_ = ScoreNode::create(getGameLayer(), path);
    // The panel is optional; later users of scoreNode_ test it for null.
    if (!scoreNode_) return;
    // The paths in kTutorialNodes find the panel by this name, beneath the interface that adopts
    // it.
    scoreNode_->setName("scorenode");
    scoreNode_->setPosition({0, engine::Director::instance().getVisibleSize().height});
    scoreNode_->setVisibleSurvivalScore(levelMode_ == GameMode::survival);
}

void GameScene::createInterfaceLocal(const std::string& path) {
    GameLayer* layer = getGameLayer();
    GameInterface* interface = GameInterface::create(layer, this, false);
    interface->NodeExt::load(path);
    if (scoreNode_) interface->addChild(scoreNode_.get());
    layer->addChild(interface, 10);
    layer->setInterface(interface);
    interfaces_.emplace_back(interface);
}

void GameScene::loadLevel() {
    for (const IntrusivePtr<GameLayer>& layer : gameLayers_) {
        GameBoard* board = layer->getGameBoard();
        board->loadLevel(levelIndex_, levelMode_);
        layer->NodeExt::load(kActionsFile);
        // "oncreate" runs with the level already loaded, but before the board is told that loading
        // has finished.
        layer->runEvent("oncreate");
        board->onLoadFinished();
    }
}

// Reads the level file only for its "preRunCutscene" node. A file that is missing, does not parse
// or lacks the node leads straight to onCutsceneFinished.
void GameScene::runLevelCommon() {
    pugi::xml_document document;
    std::string text =
        engine::FileUtils::shared().readText(GameBoard::getPathToLevel(levelIndex_, levelMode_));
    pugi::xml_node cutscene;
    if (!text.empty() && document.load_buffer(text.data(), text.size()))
        cutscene = document.document_element().child("preRunCutscene");
    if (!cutscene) {
        onCutsceneFinished();
        return;
    }
    for (const IntrusivePtr<GameInterface>& interface : interfaces_) interface->setVisible(false);
    // Every layer's animation reports its end; the battle goes on once, at the first.
    for (const IntrusivePtr<GameLayer>& layer : gameLayers_) {
        IntrusivePtr<GameScene> self(this);
        // The count is captured by value to recognise a stale report: an animation started at
        // count 0 that ends after a restart finds 1 and is ignored. The captured reference keeps
        // the scene alive until then.
        int restarts = restarts_;
        engine::Node* animation = layer->createAnimationFromXmlNode(cutscene, [self, restarts] {
            if (self->restarts_ == restarts && !self->cutsceneDone_) self->onCutsceneFinished();
        });
        // A layer whose animation could not be made counts as finished at once; otherwise the
        // battle could wait for a report that never comes.
        if (animation && layer->getScroller())
            layer->getScroller()->addChild(animation, animation->getLocalZOrder());
        else if (!animation)
            onCutsceneFinished();
    }
}

void GameScene::onCutsceneFinished() {
    // Several layers may report, some of them directly from the loop in runLevelCommon, and the
    // deck choice must open once per battle.
    if (cutsceneDone_) return;
    cutsceneDone_ = true;
    for (const IntrusivePtr<GameInterface>& interface : interfaces_) interface->setVisible(true);
    if (levelMode_ != GameMode::multiplayer) openDeckSelector();
}

void GameScene::openDeckSelector() {
    DeckSelector* selector = DeckSelector::create(this);
    if (!selector) {
        // A pack without the selector plays with the deck the player has, as its "start" would.
        nextTutorial();
        onDeckSelected();
        return;
    }
    // Stored so that onLayerPoped can recognise the selector when it closes.
    deckSelector_ = selector;
    pushLayer(selector, true);
    nextTutorial();
}

// The deck menu is made before the positions are published, so nodes it adds to the interface can
// be found.
void GameScene::onDeckSelected() {
    if (!interfaces_.empty()) interfaces_.front()->createDeckMenu();
    deckSelector_ = nullptr;
    publishTutorialPositions();
}

void GameScene::publishTutorialPositions() {
    for (const auto& [path, name] : kTutorialNodes) {
        engine::Node* node = getChildByPath(path);
        // A node that is not there is skipped, and its macros keep the values they had.
        if (!node) continue;
        // A node's position is relative to its parent, so the parent does the conversion. The
        // waves counter ends up in "pos_x_gi_waves" and "pos_y_gi_waves".
        engine::Vec2 world = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                                               : node->getPosition();
        Macros::set(std::string("pos_x_") + name, std::to_string(world.x));
        Macros::set(std::string("pos_y_") + name, std::to_string(world.y));
    }
}

DeckSelector* GameScene::getDeckSelector() const {
    return dynamic_cast<DeckSelector*>(deckSelector_.get());
}

GameLayer* GameScene::getGameLayer() const {
    return gameLayers_.empty() ? nullptr : gameLayers_.front().get();
}

void GameScene::openPause(engine::Ref*) {
    if (!isCanOpenPause()) return;
    AudioEngine::shared().pauseAllEffects();
    GamePauseLayer* layer = GamePauseLayer::create(this, kPauseFile);
    if (!layer) return;
    // While this is set isCanOpenPause refuses a second window; onLayerPoped clears it and resumes
    // the sound effects paused above.
    pauseLayer_ = layer;
    pushLayer(layer, levelMode_ != GameMode::multiplayer);
}

bool GameScene::isCanOpenPause() const {
    return !pauseLayer_ && !shopLayer_;
}

void GameScene::openShop2(engine::Ref*, bool) {
    if (!isCanOpenShop()) return;
    static bool logged = false;
    if (!logged) engine::Log::write("gamescene", "no shop yet");
    logged = true;
}

bool GameScene::isCanOpenShop() const {
    return levelMode_ != GameMode::multiplayer && !shopLayer_;
}

// Levels are counted from 1 here: index 4 in hard mode gives "HARD-5". For modes other than normal
// and hard the word is empty.
std::string GameScene::statisticsValue(GameMode mode, int levelIndex) {
    const char* word = mode == GameMode::normal ? "NORMAL" : mode == GameMode::hard ? "HARD" : "";
    return std::string(word) + "-" + std::to_string(levelIndex + 1);
}

bool GameScene::tryRestartLevel(IRestartAsker* fromLayer) {
    if (levelMode_ == GameMode::multiplayer) return false;
    LevelParams::LevelPay pay = LevelParams::shared().getLevelPay(levelIndex_, levelMode_);
    // Holding exactly the required amount is enough, and a free user passes regardless. The amount
    // is only compared here, not subtracted.
    if (ScoreCounter::shared().getMoney(pay.kind) < pay.amount && !UserData::shared().isFree()) {
        if (fromLayer) fromLayer->onNotEnought(3);
        return false;
    }
    restartLevel();
    AdMob::sendStatistics("player_restart", statisticsValue(levelMode_, levelIndex_));
    return true;
}

void GameScene::restartLevel() {
    // The old battle may be what asked (its window's button); it goes at the end of the frame.
    std::vector<IntrusivePtr<GameLayer>> old = gameLayers_;
    for (const IntrusivePtr<GameLayer>& layer : old) layer->clear();
    statisticLayer_ = nullptr;
    // Also empties gameLayers_, so the next layer created becomes the first, which is the one
    // getGameLayer returns. The copy above keeps the old layers alive meanwhile.
    clearStack();
    // runLevel appends to these lists, so entries left from the old battle would stay in front of
    // the new ones.
    boards_.clear();
    interfaces_.clear();
    scoreNode_ = nullptr;
    // Both changes must precede runLevel: the new count makes the old cutscene's reports stale,
    // and with cutsceneDone_ still true the new battle would never reach its deck choice.
    ++restarts_;
    cutsceneDone_ = false;
    runLevel();
}

void GameScene::closeLevel() {
    AdMob::sendStatistics("player_exit", statisticsValue(levelMode_, levelIndex_));
    for (const IntrusivePtr<GameLayer>& layer : gameLayers_) layer->clear();
    engine::Director& director = engine::Director::instance();
    // With another scene beneath, the game returns to it; as the only scene, it ends the director.
    if (director.getSceneCount() > 1)
        director.popScene();
    else
        director.end();
}

// Health alone decides the first word: 1 star, 5 health and 10 waves give "battle won: 1 star,
// health left 5, waves passed 10".
std::string GameScene::describeResult(const FinishLevelParams& params) {
    return std::string(params.healthLeft > 0 ? "battle won" : "battle lost") + ": " +
           std::to_string(params.stars) + (params.stars == 1 ? " star" : " stars") + ", health left " +
           std::to_string(params.healthLeft) + ", waves passed " + std::to_string(params.wavesPassed);
}

void GameScene::onLevelFinished(const FinishLevelParams& params) {
    lastResultSummary_ = describeResult(params);
    // Survival is rated by waves passed, other modes by stars. The rewards are kept for
    // openLevelStatistic, so this method has to run first.
    int value = levelMode_ == GameMode::survival ? params.wavesPassed : params.stars;
    rewards_ = LevelParams::shared().onLevelFinished(levelIndex_, value, levelMode_).rewards;
}

LevelStatisticLayer* GameScene::openLevelStatistic(StatisticResult result, const FinishLevelParams& params) {
    setPushMode(PushLayerMode::AsRequested);
    statisticLayer_ = LevelStatisticLayer::create(this, result, params);
    // Without a star the window gets no rewards, except in survival, where stars do not decide.
    // The window is returned, not pushed.
    if (statisticLayer_ && (params.stars > 0 || levelMode_ == GameMode::survival))
        statisticLayer_->setRewards(rewards_);
    return statisticLayer_.get();
}

void GameScene::nextTutorial() {}

void GameScene::destroyTutorial() {}

std::string GameScene::tutorialStep() {
    // A non-empty override wins over the step saved in the user data.
    if (!tutorialStepOverride_.empty()) return tutorialStepOverride_;
    return UserData::shared().get_string("tutorial_step");
}

bool GameScene::runGameBoardsEvent(const std::string& name) {
    bool ran = false;
    // The call stands before "|| ran" so that every board runs the event; the other way round, the
    // first success would skip the rest.
    for (const IntrusivePtr<GameBoard>& board : boards_) ran = board->runEvent(name) || ran;
    return ran;
}

// Names come from other players: shown as written, never looked up as texts.
void GameScene::displayName(const std::string& name, bool opponent) {
    if (!scoreNode_) return;
    std::string path =
        scoreNode_->getParamCollection().get(opponent ? "pathto_nickname_opponent" : "pathto_nickname");
    auto* label = dynamic_cast<engine::Label*>(path.empty() ? nullptr : scoreNode_->getChildByPath(path));
    // The engine's own setter: a text label would look the name up as a text key.
    if (label) label->engine::Label::setString(name);
}

void GameScene::connectStatus(bool connected) {
    if (!interfaces_.empty()) interfaces_.front()->connectStatus(connected);
}

engine::Layer* GameScene::showDialog(const std::string& path) {
    IntrusivePtr<engine::Node> node = xmlLoader::load_node(path);
    auto* layer = dynamic_cast<engine::Layer*>(node.get());
    // A description whose root is not a layer gives null, and nothing is pushed.
    if (!layer) return nullptr;
    pushLayer(layer, true);
    return layer;
}

// Keeps the battle interface from reacting beneath a window. A game layer that is itself the one
// pushed leaves its own interface enabled.
void GameScene::onLayerPushed(engine::Layer* layer) {
    for (std::size_t i = 0; i < gameLayers_.size() && i < 2; ++i)
        if (layer != gameLayers_[i].get() && gameLayers_[i]->getInterface())
            gameLayers_[i]->getInterface()->setEnabled(false);
}

void GameScene::onLayerPoped(engine::Layer* layer) {
    for (std::size_t i = 0; i < gameLayers_.size() && i < 2; ++i)
        if (gameLayers_[i]->getInterface()) gameLayers_[i]->getInterface()->setEnabled(true);
    if (layer == deckSelector_.get()) {
        auto* selector = dynamic_cast<DeckSelector*>(layer);
        // Cancelling the deck choice leaves the level; any other way of closing the selector
        // starts the battle with the chosen deck.
        if (selector && selector->isCancelled()) {
            deckSelector_ = nullptr;
            closeLevel();
        } else {
            onDeckSelected();
        }
    } else if (layer == pauseLayer_.get()) {
        pauseLayer_ = nullptr;
        AudioEngine::shared().resumeAllEffects();
    } else if (layer == shopLayer_.get()) {
        shopLayer_ = nullptr;
    }
}

// Besides the stack, the scene's own references must go: a pauseLayer_ left set would make
// isCanOpenPause refuse in the next battle.
void GameScene::clearStack() {
    SmartScene::clearStack();
    gameLayers_.clear();
    pauseLayer_ = nullptr;
    shopLayer_ = nullptr;
    statisticLayer_ = nullptr;
}
