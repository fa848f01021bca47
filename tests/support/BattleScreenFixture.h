#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "app/core/Macros.h"
#include "battle/BattleTypes.h"
#include "battle/board/GameBoard.h"
#include "battle/score/ScoreCounter.h"
#include "battle_ui/BattleAtlases.h"
#include "battle_ui/BattleUiTypes.h"
#include "battle_ui/interface/GameInterface.h"
#include "battle_ui/layer/GameLayer.h"
#include "battle_ui/scene/GameScene.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/InputDispatcher.h"
#include "game/GameApplication.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/DeckStart.h"
#include "tests/support/UserDataFixture.h"

// A battle scene of the sample pack run by the director at a fixed step, with scratch saved data,
// the battle's tutorial skipped, its atlases loaded and its configuration as the pack sets it
// (a test may add its own folder's files before opening a level). Touches are injected in design
// units; tutorial events are recorded.
class BattleScreenTest : public BattleDataTest {
protected:
    static constexpr float kFrame = 1.f / 60;

    void SetUp() override {
        BattleDataTest::SetUp();
        usePack();
        config_ = std::make_unique<ScopedConfig>(std::initializer_list<std::pair<std::string, std::string>>{
            {"isometricValue", "2"},
            {"resourceGameSceneFolder", "images/gamescene/"},
            {"heroResurrectionCost", "10"},
            {"levelMapSize", "1024x768"},
            {"scrollerEnabled", "no"}});
        // The defaults and macros the launch gives the configuration.
        GameApplication::applyConfigurations(Config::shared());
        registerBattleTypes();
        registerBattleUiTypes();
        GameBoard::resetIsometricValue();
        GameScene::setTutorialStepOverride("skip");
        GameScene::setTutorialSink([this](const std::string& event) { tutorialEvents.push_back(event); });
        loadBattleAtlases();
        engine::Director::instance().getScheduler().setTimeScale(1);
    }
    void TearDown() override {
        scene = nullptr;
        GameScene::setTutorialSink({});
        GameScene::setTutorialStepOverride("");
        GameInterface::setTestMode(false);
        engine::Director::instance().getScheduler().setTimeScale(1);
        config_.reset();
        GameBoard::resetIsometricValue();
        BattleDataTest::TearDown();
    }

    // Files the test writes are found before the pack's.
    void preferTestFiles() {
        engine::FileUtils::shared().setSearchPaths({dir_.path(), ""});
        engine::FileUtils::shared().purgeCache();
    }
    // A small map as ini/maps/map<index>.xml: one straight road along y 300 from x -40 to 1400,
    // the given places, waves and other elements (events, ...).
    void writeMap(int index, const std::string& places, const std::string& waves,
                  const std::string& more = "", const std::string& attributes = "") {
        write("ini/maps/map" + std::to_string(index) + ".xml",
              "<map size=\"1366x768\"" + attributes +
                  "><normal startscore=\"500\" healths=\"20\" star1=\"1\" star2=\"12\" star3=\"18\"/>"
                  "<routes><route name=\"0\" type=\"earth\"><main><point x=\"-40\" y=\"300\"/>"
                  "<point x=\"1400\" y=\"300\"/></main><left><point x=\"-40\" y=\"310\"/><point "
                  "x=\"1400\" y=\"310\"/></left><right><point x=\"-40\" y=\"290\"/><point x=\"1400\" "
                  "y=\"290\"/></right></route></routes><towerplaces>" +
                  places + "</towerplaces><waves defaultdelayonewave=\"12\">" + waves + "</waves>" + more +
                  "</map>");
        engine::FileUtils::shared().purgeCache();
    }

    // The battle of a level (index from 0), running from the next frame.
    // With startDeck the deck selection, once it opens, is closed with "start", as a player who
    // keeps the deck would.
    GameScene* open(int index, GameMode mode = GameMode::normal, bool startDeck = true) {
        scene = GameScene::create(index, mode);
        if (startDeck) startDeckWhenItOpens(scene.get());
        engine::Director::instance().runWithScene(scene.get());
        frame(0);
        return scene.get();
    }
    GameLayer* layer() const { return scene ? scene->getGameLayer() : nullptr; }
    GameBoard* board() const { return layer() ? layer()->getGameBoard() : nullptr; }
    GameInterface* interface() const { return layer() ? layer()->getInterface() : nullptr; }

    static void frames(int count) {
        for (int i = 0; i < count; ++i) frame(kFrame);
    }
    static void seconds(float s) { frames(int(s / kFrame + 0.5f)); }
    // A press and release at a point of the screen (design units), a frame apart.
    static void tap(engine::Vec2 at, int id = 1) {
        engine::InputDispatcher& input = engine::Director::instance().getInputDispatcher();
        input.touchesBegan({{id, at}});
        frame(kFrame);
        input.touchesEnded({{id, at}});
        frame(kFrame);
    }
    // Where a map point is on the screen.
    engine::Vec2 screenOf(engine::Vec2 mapPoint) const {
        return layer()->getObjectsNode()->convertToWorldSpace(mapPoint);
    }
    static int gold() { return ScoreCounter::shared().getMoney(ScoreCounter::kGold); }
    static int crystals() { return ScoreCounter::shared().getMoney(ScoreCounter::kCrystals); }
    int tutorialCount(const std::string& event) const {
        int count = 0;
        for (const std::string& e : tutorialEvents) count += e == event;
        return count;
    }

    IntrusivePtr<GameScene> scene;
    std::vector<std::string> tutorialEvents;

private:
    std::unique_ptr<ScopedConfig> config_;
};
