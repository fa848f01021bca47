/*
 * Exercises the battle interface through its named callbacks, key releases, taps and direct calls,
 * and checks the effect on the scene, the layer, the board and the money. Hero tests write a unit
 * of their own and give it a button of the same name, which is what pairs the two. Test mode, the
 * tutorial step, macros and the isometric value are static state, so they have to be set before
 * the step that reads them. The wave icon tests depend on elapsed game time, so the order and
 * length of their waits matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/services/UserData.h"
#include "battle/units/UnitInfo.h"
#include "battle_ui/interface/HeroButton.h"
#include "battle_ui/interface/WaveIcon.h"
#include "battle_ui/places/TowerPlace.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "framework/core/xmlLoader.h"
#include "framework/menus/ScrollMenu.h"
#include "tests/support/BattleScreenFixture.h"

namespace {

const std::string kOneWave =
    "<wave><creep name=\"creep_basic\" delay=\"1\" score=\"5\" healthrate=\"1\"/></wave>";

class GameInterfaceTest : public BattleScreenTest {
protected:
    // Null when there is no such child, and also when the child is of another type, since a
    // dynamic_cast of null gives null.
    WaveIcon* icon() const { return dynamic_cast<WaveIcon*>(interface()->getChildByName("waveicon")); }
    void pressKey(engine::KeyCode key) {
        engine::Director::instance().getInputDispatcher().keyReleased(key);
        frames(1);
    }
    // A hero of its own kind on the board, with its button in the heroes menu.
    Unit* addHero(const std::string& name) {
        // The unit's file has to be written before the caches are dropped and the hero is built:
        // buildCreep looks the unit up by this name.
        write("ini/units/" + name + ".xml",
              unitXml("type=\"unit\" unittype=\"hero\" health=\"100\"", "", creepMachine(5)));
        // Both caches are emptied so that a file or unit info remembered under this name from
        // earlier does not hide the new one.
        engine::FileUtils::shared().purgeCache();
        UnitInfo::shared().clear();
        IntrusivePtr<Unit> hero = board()->buildCreep(name);
        hero->setName(name);
        hero->setPosition({500, 500});
        board()->addUnit(hero.get());
        addButton(name);
        return hero.get();
    }
    // The macro has to be set while the button's file is loaded, and is erased at once so that
    // later loads do not pick up this hero's name. The menu keeps the button alive after the local
    // pointer is gone.
    HeroButton* addButton(const std::string& name) {
        Macros::set("hero_name", name);
        IntrusivePtr<HeroButton> button = xmlLoader::load_node<HeroButton>(GameInterface::kHeroButtonFile);
        Macros::erase("hero_name");
        button->setName(name);
        interface()->getHeroesMenu()->addItem(button.get());
        return button.get();
    }
};

}  // namespace

TEST_F(GameInterfaceTest, ThePauseButtonWaitsForTheTutorialButTheBackKeyDoesNot) {
    open(1);
    NodeExt::Callback pause = interface()->get_callback_by_description("pause");
    // At this tutorial step the pause callback does nothing, while the back key pauses as long as
    // the interface takes keys.
    GameScene::setTutorialStepOverride("3c");
    pause(nullptr);
    EXPECT_EQ(scene->getPauseLayer(), nullptr);
    interface()->setDispatchKeyboard(false);
    pressKey(engine::KeyCode::Back);
    EXPECT_EQ(scene->getPauseLayer(), nullptr);
    interface()->setDispatchKeyboard(true);
    pressKey(engine::KeyCode::Back);
    EXPECT_NE(scene->getPauseLayer(), nullptr);
    // The first pause layer is taken away so that the last check can be met by a new one alone.
    scene->getPauseLayer()->removeFromParent();
    frames(30);
    GameScene::setTutorialStepOverride("skip");
    pause(nullptr);
    EXPECT_NE(scene->getPauseLayer(), nullptr);
}

TEST_F(GameInterfaceTest, TheDescriptionsBackKeySwitchIsOn) {
    open(1);
    EXPECT_TRUE(interface()->getDispatchKeyboard());
    ASSERT_NE(interface()->getTimeRateButton(1), nullptr);
    ASSERT_NE(interface()->getHeroesMenu(), nullptr);
}

TEST_F(GameInterfaceTest, TheTimeRateButtonsSwapAndSetFastMode) {
    open(1);
    engine::Node* normal = interface()->getTimeRateButton(1);
    engine::Node* fast = interface()->getTimeRateButton(2);
    // "yes" turns fast mode on and leaves button 1 showing; "no" turns it off and leaves button 2.
    interface()->get_callback_by_description("timerate:yes")(nullptr);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(fast->isVisible());
    EXPECT_TRUE(layer()->getFastMode());
    interface()->get_callback_by_description("timerate:no")(nullptr);
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(fast->isVisible());
    EXPECT_FALSE(layer()->getFastMode());
}

// The first wave's icon shows 0.1 s after it is made and starts the wave 10 s after that.
TEST_F(GameInterfaceTest, TheFirstWavesIconShowsSoonAndStartsTheWaveByItself) {
    open(1);
    frames(1);
    ASSERT_NE(icon(), nullptr);
    // Holds the icon beyond its removal from the interface, so its missing parent can still be
    // checked at the end.
    IntrusivePtr<WaveIcon> first(icon());
    EXPECT_FALSE(first->isVisible());
    EXPECT_FLOAT_EQ(first->getDelay(), 0.1f);
    EXPECT_FLOAT_EQ(first->getDuration(), 10);
    seconds(0.15f);
    EXPECT_TRUE(first->isVisible());
    // The wave is due about 10.1 s after the icon is made. This wait ends near 9.97 s, just short
    // of it, and the next 0.4 s passes it.
    seconds(9.8f);
    EXPECT_FALSE(layer()->hasWavesStarted());
    int before = gold();
    seconds(0.4f);
    EXPECT_TRUE(layer()->hasWavesStarted());
    EXPECT_EQ(first->getParent(), nullptr);
    // Started by its time, the wave brings no bonus.
    EXPECT_EQ(gold(), before);
}

TEST_F(GameInterfaceTest, TappingTheIconStartsTheWaveEarlyWithTheBonus) {
    open(1);
    seconds(0.5f);
    ASSERT_TRUE(icon() && icon()->isVisible());
    int before = gold();
    tap(icon()->getIcon()->getPosition());
    EXPECT_TRUE(layer()->hasWavesStarted());
    int bonus = gold() - before;
    // A range rather than one figure, because half a second has already passed before the tap.
    EXPECT_GE(bonus, 19);
    EXPECT_LE(bonus, 20);
    // The bonus flies up from the icon, with its amount.
    engine::Node* fly = interface()->getChildByName("gearforwave");
    ASSERT_NE(fly, nullptr);
    auto* value = dynamic_cast<engine::Label*>(fly->getChildByName("value"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getString(), "+" + std::to_string(bonus));
}

// A route that starts left of the screen: the icon stays at x 150, its arrow points left.
TEST_F(GameInterfaceTest, AnIconIsKeptOnTheScreenWithItsArrowTowardsTheRoad) {
    preferTestFiles();
    writeMap(5, "<place x=\"300\" y=\"500\" active=\"yes\"/>", kOneWave);
    open(5);
    seconds(3);  // after the camera flight
    ASSERT_NE(icon(), nullptr);
    engine::Vec2 at = icon()->getIcon()->getPosition();
    EXPECT_FLOAT_EQ(at.x, WaveIcon::kMarginX);
    // The road's real point lies left of the margin, which shows that the icon was moved there and
    // does not just happen to stand at it.
    EXPECT_LT(screenOf(icon()->getMapPoint()).x, WaveIcon::kMarginX);
    EXPECT_LT(icon()->getArrow()->getPosition().x, at.x);
    // Rotations of 180 and -180 point the same way, so the sign is dropped.
    EXPECT_NEAR(std::fabs(icon()->getArrow()->getRotation()), 180, 1);
}

TEST_F(GameInterfaceTest, AResurrectionIsPaidOnceAndOnlyForAHeroInItsDeath) {
    open(1);
    Unit* hero = addHero("probe_hero");
    HeroButton* button = interface()->getHeroButton("probe_hero");
    ASSERT_NE(button, nullptr);
    // With 25 crystals the two presses below must leave 15: the first takes 10, and the second
    // finds a resurrection already paid for.
    ScoreCounter::shared().setMoney(ScoreCounter::kCrystals, 25, false);
    // Alive: a press selects, never charges.
    interface()->onHeroButton(button);
    EXPECT_EQ(layer()->getSelectedUnit(), hero);
    hero->setCurrentHealth(0);
    // The button learns of the death while frames run, so isDead() is checked after them.
    frames(2);
    ASSERT_TRUE(button->isDead());
    EXPECT_EQ(layer()->getSelectedUnit(), nullptr);
    interface()->onHeroButton(button);
    interface()->onHeroButton(button);
    EXPECT_EQ(crystals(), 15);
    frames(2);
    EXPECT_FALSE(button->isDead());
    EXPECT_GT(hero->getCurrentHealth(), 0);
    // Not enough crystals: the hero stays dead and nothing is taken.
    hero->setCurrentHealth(0);
    frames(2);
    ScoreCounter::shared().setMoney(ScoreCounter::kCrystals, 5, false);
    interface()->onHeroButton(button);
    frames(2);
    EXPECT_TRUE(button->isDead());
    EXPECT_EQ(crystals(), 5);
    // A dead button whose hero the board does not have costs nothing.
    HeroButton* ghost = addButton("probe_ghost");
    // The button is marked dead by hand, as no unit named "probe_ghost" exists to die.
    ghost->onDie();
    ScoreCounter::shared().setMoney(ScoreCounter::kCrystals, 25, false);
    interface()->onHeroButton(ghost);
    EXPECT_EQ(crystals(), 25);
}

// The value is a percentage: 25 of 100 gives 25. A maximum of 0 gives 0 instead of a division by
// zero, and a null hero is accepted and gives 0 as well.
TEST_F(GameInterfaceTest, HealthProgressIsZeroOverAZeroMaximum) {
    open(1);
    Unit* hero = addHero("probe_hero");
    EXPECT_FLOAT_EQ(HeroButton::healthProgress(hero), 100);
    hero->setCurrentHealth(25);
    EXPECT_FLOAT_EQ(HeroButton::healthProgress(hero), 25);
    hero->setHealth(0);
    EXPECT_FLOAT_EQ(HeroButton::healthProgress(hero), 0);
    EXPECT_FLOAT_EQ(HeroButton::healthProgress(nullptr), 0);
}

TEST_F(GameInterfaceTest, DeveloperKeysActOnlyInTestMode) {
    open(1);
    // The same key is pressed with test mode off and then on, so the 1000 gold can be put down to
    // the mode.
    int before = gold();
    pressKey(engine::KeyCode::F5);
    EXPECT_EQ(gold(), before);
    GameInterface::setTestMode(true);
    pressKey(engine::KeyCode::F5);
    EXPECT_EQ(gold(), before + 1000);
    pressKey(engine::KeyCode::Digit5);
    EXPECT_FLOAT_EQ(engine::Director::instance().getScheduler().getTimeScale(), 5);
}

// A place takes taps 70 to its side; vertically "isometricValue" times less, and a missing or
// non-positive value counts as 1.
TEST_F(GameInterfaceTest, APlacesTapAreaIsAnEllipseFlattenedByTheIsometricValue) {
    struct Case {
        const char* isometric;
        engine::Vec2 offset;
        bool taken;
    };
    for (const Case& c : {Case{"2", {70, 0}, true}, Case{"2", {71, 0}, false}, Case{"2", {0, 35}, true},
                          Case{"2", {0, -36}, false}, Case{"", {0, 70}, true}, Case{"0", {0, -70}, true},
                          Case{"-3", {0, 71}, false}}) {
        ScopedConfig config({{"isometricValue", c.isometric}});
        // The board remembers the value, so it has to be reset after each change of the config for
        // the new one to be read.
        GameBoard::resetIsometricValue();
        IntrusivePtr<TowerPlace> place(TowerPlace::create({{400, 300}, true, false, ""}));
        float distance = 0;
        EXPECT_EQ(place->checkClick(engine::Vec2{400, 300} + c.offset, distance), c.taken)
            << c.isometric << " at " << c.offset.x << "x" << c.offset.y;
        // The distance is the plain length of the offset, not flattened, and is filled in for a
        // refused tap too: 71 for the offset (71, 0).
        EXPECT_FLOAT_EQ(distance, std::hypot(c.offset.x, c.offset.y));
    }
    // By now the last config has gone out of scope; this reset keeps its value from reaching later
    // tests.
    GameBoard::resetIsometricValue();
}

TEST_F(GameInterfaceTest, TheDeveloperMenuShowsTheLevelAndSendsItsKeys) {
    open(1);
    EXPECT_EQ(interface()->getDeveloperMenu(), nullptr);
    // The menu is made when a level opens, so the first scene is dropped and test mode is set
    // before the second open.
    scene = nullptr;
    GameInterface::setTestMode(true);
    open(1);
    engine::Menu* menu = interface()->getDeveloperMenu();
    ASSERT_NE(menu, nullptr);
    auto* label = dynamic_cast<engine::Label*>(menu->getChildByName("devMenuLevelNumber"));
    ASSERT_NE(label, nullptr);
    // The label counts from 1 and pads to two digits, so index 1 reads as 02.
    EXPECT_EQ(label->getString(), "Level #02");
    int buttons = 0;
    for (const char* text : {"R 1", "R 5", "R 9", "R 0", "R 99", "WIN", "+GEARs", "+GEMs"})
        buttons += menu->getChildByName(text) != nullptr;
    EXPECT_EQ(buttons, 8);
    auto* win = dynamic_cast<engine::MenuItem*>(menu->getChildByName("WIN"));
    ASSERT_NE(win, nullptr);
    win->activate();
    EXPECT_TRUE(board()->isFinished());
    EXPECT_GT(board()->getFinishLevelParams().healthLeft, 0);
}
