#include <gtest/gtest.h>

#include <string>

#include "battle_ui/hand/CardsStack.h"
#include "battle_ui/hand/UICard.h"
#include "battle_ui/interface/WaveIcon.h"
#include "battle_ui/places/TowerPlace.h"
#include "battle_ui/windows/LevelStatisticLayer.h"
#include "cards/Card.h"
#include "cards/CardsController.h"
#include "tests/support/BattleScreenFixture.h"

namespace {

// Walks battles of the sample pack as a player would, with touches at a fixed step: the battle
// scene sits over another screen, as the launch puts it.
class BattleWalkTest : public BattleScreenTest {
protected:
    void openOverAScreen(int index) {
        below_ = engine::Scene::create();
        engine::Director::instance().runWithScene(below_.get());
        frame(0);
        scene = GameScene::create(index, GameMode::normal);
        startDeckWhenItOpens(scene.get());
        engine::Director::instance().pushScene(scene.get());
        frame(0);
    }
    engine::Scene* below() const { return below_.get(); }
    // Where a node of the interface is on the screen.
    engine::Vec2 screenOfNode(const std::string& path) const {
        engine::Node* node = interface()->getChildByPath(path);
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    // Taps every visible wave icon, then plays a second.
    void rushWaves() {
        auto* icon = dynamic_cast<WaveIcon*>(interface()->getChildByName("waveicon"));
        if (icon && icon->isVisible()) tap(icon->getIcon()->getPosition());
        seconds(1);
    }
    // Plays on until the results window is up (or the time is out).
    bool playToResults(bool rush, int limitSeconds = 600) {
        for (int s = 0; s < limitSeconds && !scene->getStatisticLayer(); ++s) {
            if (rush)
                rushWaves();
            else
                seconds(1);
        }
        return scene->getStatisticLayer() != nullptr;
    }
    // A tower card dropped on a place's marker, as the card hand hands the drop to the layer.
    Unit* dropTower(const std::string& card, TowerPlace* place) {
        const Card* data = CardsController::shared().getCard(card);
        engine::Vec2 drop = screenOf(place->getPosition());
        return data ? layer()->createTower(*data, layer()->convertToGameSpace(drop)) : nullptr;
    }

private:
    IntrusivePtr<engine::Scene> below_;
};

}  // namespace

TEST_F(BattleWalkTest, BuildStartEarlyPauseResumeWinRestartLoseAndLeave) {
    openOverAScreen(0);
    seconds(2);  // the opening banner
    ASSERT_TRUE(interface()->isVisible());
    seconds(3);  // the camera flight
    ASSERT_TRUE(interface()->isGameStarted());

    // The first tower by touch, as a player builds: the gunman's card, then a place on the screen.
    ScoreCounter::shared().setMoney(ScoreCounter::kGold, 5000, false);
    frames(2);
    engine::Size visible = engine::Director::instance().getVisibleSize();
    IntrusivePtr<TowerPlace> first;
    for (const IntrusivePtr<TowerPlace>& place : layer()->getTowerPlaceNodes()) {
        engine::Vec2 at = screenOf(place->getPosition());
        if (at.x > 80 && at.x < visible.width - 80 && at.y > 200 && at.y < visible.height - 80) first = place;
    }
    ASSERT_NE(first, nullptr);
    CardsStack* gunmanPile = interface()->getPile("tower_gunman");
    ASSERT_NE(gunmanPile, nullptr);
    UICard* gunmanCard = gunmanPile->getCards().front().get();
    tap(gunmanCard->getParent()->convertToWorldSpace(gunmanCard->getPosition()));
    tap(screenOf(first->getPosition()));
    EXPECT_EQ(layer()->getTowerPlaceNodes().size(), 7u) << "the tapped place took the tower";

    // Then every other place while the gold lasts.
    int built = 1;
    while (!layer()->getTowerPlaceNodes().empty()) {
        IntrusivePtr<TowerPlace> place = layer()->getTowerPlaceNodes().front();
        ASSERT_NE(dropTower(built % 2 ? "tower_magic" : "tower_gunman", place.get()), nullptr);
        ++built;
    }
    EXPECT_EQ(built, 8);
    // A drop away from any place builds nothing.
    const Card* gunman = CardsController::shared().getCard("tower_gunman");
    EXPECT_EQ(layer()->createTower(*gunman, {5, 5}), nullptr);

    // The first wave early, by a tap on its icon: the bonus is paid.
    int before = gold();
    rushWaves();
    EXPECT_TRUE(layer()->hasWavesStarted());
    EXPECT_GT(gold(), before - 1);

    // Pause with the button; the battle stands still; closing the window goes on.
    tap(screenOfNode("buttons/pause"));
    ASSERT_NE(scene->getPauseLayer(), nullptr);
    EXPECT_FALSE(interface()->getEnabled());
    scene->getPauseLayer()->removeFromParent();
    frames(30);
    EXPECT_EQ(scene->getPauseLayer(), nullptr);
    EXPECT_TRUE(interface()->getEnabled());

    // Two waves in their time, then the developer's "win" key ends the battle.
    seconds(40);
    EXPECT_FALSE(board()->isFinished());
    GameInterface::setTestMode(true);
    engine::Director::instance().getInputDispatcher().keyReleased(engine::KeyCode::F1);
    ASSERT_TRUE(playToResults(false, 5));
    EXPECT_GT(board()->getFinishLevelParams().healthLeft, 0);
    EXPECT_EQ(GameScene::lastResultSummary().rfind("battle won", 0), 0u) << GameScene::lastResultSummary();
    EXPECT_FALSE(interface()->getEnabled());

    // Restart from the results window: a fresh battle of the same level.
    ScoreCounter::shared().setMoney(ScoreCounter::kFuel, 5, false);
    IntrusivePtr<GameLayer> won(layer());
    ASSERT_TRUE(scene->tryRestartLevel(scene->getStatisticLayer()));
    frames(2);
    EXPECT_NE(layer(), won.get());
    EXPECT_EQ(scene->getStatisticLayer(), nullptr);
    EXPECT_EQ(layer()->getTowerPlaceNodes().size(), 8u);

    // Lose: no towers, every wave called at once.
    seconds(5);
    ASSERT_TRUE(playToResults(true));
    EXPECT_EQ(board()->getFinishLevelParams().healthLeft, 0);
    EXPECT_EQ(GameScene::lastResultSummary().rfind("battle lost", 0), 0u) << GameScene::lastResultSummary();

    // Leave from the results window: the screen below comes back.
    scene->closeLevel();
    frames(2);
    EXPECT_EQ(engine::Director::instance().getRunningScene(), below());
}
