#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "app/services/UserData.h"
#include "battle/BattleTypes.h"
#include "battle/board/GameBoard.h"
#include "battle/board/IGameLayer.h"
#include "battle/score/ScoreCounter.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitInfo.h"
#include "engine/core/Random.h"
#include "engine/resources/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/FrameworkFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/UserDataFixture.h"

// The player's saved data in a fresh folder of the test's own, read anew with the counters.
class ScratchSaves {
public:
    ScratchSaves() {
        engine::FileUtils::shared().setWritablePath(dir_.path());
        UserData::shared().load();
        ScoreCounter::shared().restart();
    }
    ~ScratchSaves() { engine::FileUtils::shared().setWritablePath(""); }
    const std::string& path() const { return dir_.path(); }

private:
    testing_support::TempDir dir_;
};

// Content only from the test's own folder (usePack() puts the sample pack first), with scratch
// saved data.
class BattleDataTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        engine::FileUtils::shared().setSearchPaths({dir_.path()});
        engine::FileUtils::shared().purgeCache();
        saves_ = std::make_unique<ScratchSaves>();
    }
    void TearDown() override {
        saves_.reset();
        engine::FileUtils::shared().purgeCache();
        FrameworkTest::TearDown();
    }
    void usePack() {
        engine::FileUtils::shared().setSearchPaths({"", dir_.path()});
        engine::FileUtils::shared().purgeCache();
    }

    std::unique_ptr<ScratchSaves> saves_;
};

// A layer that draws nothing: an "objects" node inside the running scene, and a record of the
// shots it was asked to show, the cards it was given back, the hero buttons it took away and what
// the robot told it.
class RecordingGameLayer : public IGameLayer {
public:
    engine::Node* getObjectsNode() override { return objects.get(); }
    void createShootEffect(Unit* attacker, Unit* target, const std::string&) override {
        shots.emplace_back(attacker, target);
    }
    void createCard(const std::string& name, int) override { cards.push_back(name); }
    void destroyHeroButton(const std::string& name) override { heroButtons.push_back(name); }
    void onRobotSkillActivated(const std::string& skill) override { robotSkills.push_back("+" + skill); }
    void onRobotSkillCanceled(const std::string& skill) override { robotSkills.push_back("-" + skill); }
    IntrusivePtr<engine::Node> objects;
    std::vector<std::pair<Unit*, Unit*>> shots;
    std::vector<std::string> cards;
    std::vector<std::string> heroButtons;
    std::vector<std::string> robotSkills;
};

// A board that keeps the gold and health its hooks are given.
class RecordingBoard : public GameBoard {
public:
    void addLevelScore(int score) override { gold += score; }
    void subHealth(int amount) override { health -= amount; }
    // No level is played, so the game never ends.
    bool checkGameFinished() override { return false; }
    int gold = 0;
    int health = 20;
};

// Steps the board once per frame from inside the scene, as the battle layer does; a test that
// starts a new board is followed.
class BoardDriver : public engine::Node {
public:
    explicit BoardDriver(IntrusivePtr<RecordingBoard>& board) : board_(board) {}
    void update(float dt) override {
        if (board_) board_->update(dt);
    }

private:
    IntrusivePtr<RecordingBoard>& board_;
};

// A running scene with a board under a headless layer; unit kinds written by a test go to
// "ini/units/" in the fixture's folder. Both random streams start from the same seeds.
class BattleTest : public FrameworkTest {
protected:
    static constexpr float kFrame = 1.f / 60;

    void SetUp() override {
        FrameworkTest::SetUp();
        saves_ = std::make_unique<ScratchSaves>();
        // Ranges are circles here whatever the content's configuration says.
        isometric_ = std::make_unique<ScopedConfig>(
            std::initializer_list<std::pair<std::string, std::string>>{{"isometricValue", "1"}});
        registerBattleTypes();
        GameBoard::resetIsometricValue();
        UnitInfo::shared().clear();
        scene_ = engine::Scene::create();
        layer.objects = engine::Node::create();
        scene_->addChild(layer.objects.get());
        newBoard();
        driver_ = make_intrusive<BoardDriver>(board);
        scene_->addChild(driver_.get());
        engine::Director::instance().runWithScene(scene_.get());
        frame(0);
        driver_->scheduleUpdate();
    }
    void TearDown() override {
        driver_->unscheduleUpdate();
        board = nullptr;
        isometric_.reset();
        GameBoard::resetIsometricValue();
        saves_.reset();
        FrameworkTest::TearDown();
    }

    // A fresh board under the layer, with both random streams seeded again.
    void newBoard() {
        if (board)
            for (const IntrusivePtr<Unit>& unit : board->getUnits()) unit->removeFromParent();
        srand48(1);
        engine::Random::seed(1);
        board = make_intrusive<RecordingBoard>();
        board->setLayer(&layer);
    }
    void writeUnit(std::string_view name, std::string_view text) {
        write("ini/units/" + std::string(name) + ".xml", text);
        engine::FileUtils::shared().purgeCache();
        UnitInfo::shared().clear();
    }
    // Runs frames of kFrame through the director.
    static void frames(int count) {
        for (int i = 0; i < count; ++i) frame(kFrame);
    }
    // A unit of a written or sample kind, on the board at a point, not yet moving.
    Unit* place(const std::string& kind, engine::Vec2 at) {
        IntrusivePtr<Unit> unit = board->buildCreep(kind);
        if (!unit) return nullptr;
        unit->setPosition(at);
        board->addUnit(unit.get());
        return unit.get();
    }

    RecordingGameLayer layer;
    IntrusivePtr<RecordingBoard> board;

private:
    std::unique_ptr<ScratchSaves> saves_;
    std::unique_ptr<ScopedConfig> isometric_;
    IntrusivePtr<engine::Scene> scene_;
    IntrusivePtr<BoardDriver> driver_;
};

// A unit description: attributes of the unit element, attributes of effects/positive, and further
// children (machine, mover, events) as written.
inline std::string unitXml(std::string_view attributes, std::string_view positive = "",
                           std::string_view children = "") {
    return "<units><unit " + std::string(attributes) + "><effects><positive " + std::string(positive) +
           "/></effects>" + std::string(children) + "</unit></units>";
}

// Every direction passes the direction test.
inline const std::string kAllAngles =
    "<mover><params><allowangles value=\"0,90,180,270\"/><thresold value=\"0\"/></params></mover>";

// A tower that fires bursts at whatever it sees.
inline std::string towerMachine(float delay, int volume, float charging = 1) {
    return "<machine_unit start_state=\"sleep\"><params><state_readyfire delay=\"" + std::to_string(delay) +
           "\" charge_volume=\"" + std::to_string(volume) + "\"/><state_charging duration=\"" +
           std::to_string(charging) +
           "\"/></params><transitions><sleep seetarget=\"readyfire\"/><readyfire charge=\"charging\"/>"
           "<charging ready=\"readyfire\"/><readyfire notarget=\"sleep\"/></transitions></machine_unit>";
}

// A creep that walks, stands, dies and leaves its death after the given time.
inline std::string creepMachine(float death = 0.5f) {
    return "<machine_unit start_state=\"stop\"><params><state_death duration=\"" + std::to_string(death) +
           "\"/></params><transitions><stop move=\"move\"/><stop die=\"death\"/><move stop=\"stop\"/>"
           "<move die=\"death\"/><death stop=\"stop\"/></transitions></machine_unit>";
}
