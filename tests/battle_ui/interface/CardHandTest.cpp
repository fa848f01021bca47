/*
 * Plays cards from the hand of a running battle by sending touches to the input dispatcher, then
 * checks what the board, the piles and the interface report. The base fixture opens a level, lets
 * its opening pass and sets the gold, so a test body starts in a begun game. Target points are
 * searched for on the live board in screen coordinates and handed to the drag and tap helpers, and
 * unit counts taken before a move are compared with those after it. Derived fixtures change the
 * level or write a map through hooks that run before the level opens. Ability and robot skill
 * piles stay shut until the first wave, so their tests bring that wave on first.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle/board/GameBoard.h"
#include "battle/routes/TripleRoute.h"
#include "battle/units/Hero.h"
#include "battle/units/UnitRobot.h"
#include "battle/units/UnitType.h"
#include "battle_ui/hand/CardsStack.h"
#include "battle_ui/hand/UICard.h"
#include "battle_ui/interface/HeroButton.h"
#include "battle_ui/interface/WaveIcon.h"
#include "battle_ui/places/TowerPlace.h"
#include "cards/CardsController.h"
#include "tests/support/BattleScreenFixture.h"

// The hand of the first level's default deck, played with touches: piles are dragged or tapped
// onto the map as a player would.
namespace {

class CardHandTest : public BattleScreenTest {
protected:
    // The hooks level() and beforeOpen() are virtual and are called here rather than in a
    // constructor, so a derived fixture's versions are the ones that run.
    void SetUp() override {
        BattleScreenTest::SetUp();
        // Runs before open() because a derived fixture may write the very map that open() is about
        // to load.
        beforeOpen();
        open(level());
        seconds(6);  // the opening banner and the camera flight
        // A fatal failure inside SetUp makes gtest skip the test body, so no test goes on to touch
        // a hand in a game that has not started.
        ASSERT_TRUE(interface()->isGameStarted());
        // Set after the level has opened, so the tests have 1000 gold whatever the level itself
        // gave.
        ScoreCounter::shared().setMoney(ScoreCounter::kGold, 1000, false);
        frames(2);
    }
    // The level played, from 0, and what the test sets up before it opens.
    virtual int level() const { return 0; }
    virtual void beforeOpen() {}
    CardsStack* pile(const std::string& name) const { return interface()->getPile(name); }
    // The front card of the list is the top of the pile. Its position is relative to its parent,
    // so the parent converts it to the screen. The pile must exist and hold a card: neither is
    // checked here.
    engine::Vec2 topCardOnScreen(const std::string& name) const {
        UICard* card = pile(name)->getCards().front().get();
        return card->getParent()->convertToWorldSpace(card->getPosition());
    }
    // Presses the pile's top card and pulls it to a point of the screen in small steps; a few
    // frames run after the release.
    void drag(const std::string& name, engine::Vec2 to, int settle = 2) {
        // Read once, before the press, so that all steps are measured from the same start even
        // while the card follows the finger.
        engine::Vec2 from = topCardOnScreen(name);
        engine::InputDispatcher& input = engine::Director::instance().getInputDispatcher();
        // The same touch id is used for the press, the moves and the release, which makes them one
        // gesture for the dispatcher.
        input.touchesBegan({{7, from}});
        frame(kFrame);
        // The float divisor matters: with integers the fraction would be 0 until the last step.
        // From (100, 100) to (300, 500) the first step is at (120, 140) and the tenth is exactly
        // on the target.
        for (int step = 1; step <= 10; ++step) {
            input.touchesMoved({{7, from + (to - from) * (step / 10.f)}});
            frame(kFrame);
        }
        input.touchesEnded({{7, to}});
        // With a settle of 0 the caller sees the state right after the release, before another
        // frame has run.
        frames(settle);
    }
    // Counts units sharing at least one bit with the mask. Units still waiting to join the board
    // are included, so one created by a drop is seen at once: two on the board and one pending
    // give 3.
    int count(unsigned type) const {
        int n = 0;
        for (const auto& unit : board()->getUnits()) n += (unit->getType() & type) != 0;
        for (const auto& unit : board()->getPendingUnits()) n += (unit->getType() & type) != 0;
        return n;
    }
    // Whether a point of the screen is clear of the hand and the screen's edges.
    static bool onTheField(engine::Vec2 at) {
        // The bounds are exclusive. In a view of 1000 by 700 a point passes with x between 150 and
        // 850 and y between 250 and 600.
        engine::Size visible = engine::Director::instance().getVisibleSize();
        return at.x > 150 && at.x < visible.width - 150 && at.y > 250 && at.y < visible.height - 100;
    }
    // Takes a screen point; the board is asked in the layer's game space, hence the conversion.
    bool passable(engine::Vec2 screen) const {
        return board()->isPassable(layer()->convertToGameSpace(screen));
    }
    // A point of the screen on a road (the main lane of a route), within a distance of a map
    // point when one is given.
    engine::Vec2 roadOnScreen(engine::Vec2 near = {}, float within = 0) const {
        // Returns the first fitting point in route order, or (-1, -1) when there is none, which
        // callers detect by a negative x. Each segment is sampled from its start in tenths of its
        // length; its end is left to the next segment as that one's start.
        for (const TripleRoute& route : board()->getCreepsRoutes()) {
            const RoutePoints& road = route.main;
            // Written as i + 1 < size because size() is unsigned: size() - 1 would wrap round to a
            // huge number for an empty road.
            for (std::size_t i = 0; i + 1 < road.size(); ++i)
                for (float t = 0; t < 1; t += 0.1f) {
                    engine::Vec2 point = road[i] + (road[i + 1] - road[i]) * t;
                    engine::Vec2 at = screenOf(point);
                    // The distance is measured on the map, so it compares the unconverted road
                    // point with near. The default of 0 turns this filter off.
                    if (within > 0 && !GameBoard::checkRadiusByEllipse(near, point, within)) continue;
                    if (onTheField(at) && passable(at)) return at;
                }
        }
        return {-1, -1};
    }
    // A point of the field no unit may stand on.
    engine::Vec2 blockedOnScreen() const {
        engine::Size visible = engine::Director::instance().getVisibleSize();
        // Scans a grid with a step of 20 from the lower left. Its limits lie inside those of
        // onTheField, so a point found here is also clear of the hand and the edges.
        for (float y = 260; y < visible.height - 100; y += 20)
            for (float x = 160; x < visible.width - 160; x += 20)
                if (!passable({x, y})) return {x, y};
        return {-1, -1};
    }
    // Calls the first wave by its icon (or waits for it) until the pile is let in.
    void untilTheFirstWave(const std::string& name = "ability_fire_rain") {
        // Tries for up to 60 rounds of a second and gives up silently, so callers assert
        // isEnabled() afterwards. The named pile must already exist, as it is dereferenced in the
        // loop condition.
        for (int s = 0; s < 60 && !pile(name)->isEnabled(); ++s) {
            for (const auto& icon : interface()->getWaveIcons())
                if (icon->isVisible() && icon->getIcon())
                    tap(icon->getIcon()->getParent()->convertToWorldSpace(icon->getIcon()->getPosition()));
            seconds(1);
        }
    }
    // The first place at least 80 from the sides and the top and 200 from the bottom, or null. The
    // layer keeps ownership of the place returned.
    TowerPlace* visiblePlace() const {
        engine::Size visible = engine::Director::instance().getVisibleSize();
        for (const auto& place : layer()->getTowerPlaceNodes()) {
            engine::Vec2 at = screenOf(place->getPosition());
            if (at.x > 80 && at.x < visible.width - 80 && at.y > 200 && at.y < visible.height - 80)
                return place.get();
        }
        return nullptr;
    }
};

// The fourth level: its robot fires rockets, the skill of the hangar deck's rocket part.
class RobotSkillPileTest : public CardHandTest {
protected:
    int level() const override { return 3; }
};

// A small level whose robot enters the board well after the first wave came.
class LateRobotTest : public CardHandTest {
protected:
    int level() const override { return 5; }
    // The map is written under index 5, the same number level() returns, so the level opened is
    // this one. It has three identical waves of a single creep, and its robot carries a delay of
    // 20.
    void beforeOpen() override {
        preferTestFiles();
        std::string wave =
            "<wave><creep name=\"creep_basic\" delay=\"1\" score=\"5\" healthrate=\"1\"/></wave>";
        writeMap(5, "", wave + wave + wave,
                 "<units><robot name=\"robot_mk1\" delay=\"20\" x=\"640\" y=\"400\"/></units>");
    }
};

}  // namespace

TEST_F(CardHandTest, TheDefaultDeckLaysOutAPilePerCard) {
    for (const char* name : {"tower_gunman", "tower_magic", "hero_ironhand", "ability_fire_rain"})
        ASSERT_NE(pile(name), nullptr) << name;
    // Abilities wait for the first wave; the rest may be played.
    EXPECT_FALSE(pile("ability_fire_rain")->isEnabled());
    EXPECT_TRUE(pile("tower_gunman")->getCards().front()->isEnabled());
}

TEST_F(CardHandTest, ATowerDroppedOnAPlaceIsBuiltAndOneDroppedOnBareGroundSlidesBack) {
    TowerPlace* place = visiblePlace();
    ASSERT_NE(place, nullptr);
    // Both baselines are taken before the drop, so the checks hold whatever the level starts with.
    int towers = count(UnitType::tower);
    int gold = ScoreCounter::shared().getMoney(ScoreCounter::kGold);
    drag("tower_gunman", screenOf(place->getPosition()));
    EXPECT_EQ(count(UnitType::tower), towers + 1);
    EXPECT_LT(ScoreCounter::shared().getMoney(ScoreCounter::kGold), gold) << "the board charged the tower";

    // The magic tower onto a corner of the screen far from every place: nothing is built, the
    // card goes back onto its pile.
    drag("tower_magic", {300, 560});
    EXPECT_EQ(count(UnitType::tower), towers + 1);
    // Gives the slide back time to end. The card's position is relative to its parent, so a length
    // under 1 means it is home again.
    seconds(1);
    EXPECT_LT(pile("tower_magic")->getCards().front()->getPosition().length(), 1.f);
}

TEST_F(CardHandTest, TappingACardThenTheMapPlaysIt) {
    TowerPlace* place = visiblePlace();
    ASSERT_NE(place, nullptr);
    int towers = count(UnitType::tower);
    // The first tap makes the card pending and the second, on the map, plays it and clears the
    // pending card.
    tap(topCardOnScreen("tower_gunman"));
    EXPECT_NE(interface()->getPendingCard(), nullptr);
    tap(screenOf(place->getPosition()));
    EXPECT_EQ(interface()->getPendingCard(), nullptr);
    EXPECT_EQ(count(UnitType::tower), towers + 1);
}

TEST_F(CardHandTest, ASoldTowersCardComesBackToItsPile) {
    TowerPlace* place = visiblePlace();
    ASSERT_NE(place, nullptr);
    drag("tower_gunman", screenOf(place->getPosition()));
    Unit* tower = nullptr;
    // The tower may be in either list at this point, depending on whether the board has taken it
    // in yet, so both are searched.
    for (const auto& unit : board()->getUnits())
        if (unit->getType() & UnitType::tower) tower = unit.get();
    for (const auto& unit : board()->getPendingUnits())
        if (unit->getType() & UnitType::tower) tower = unit.get();
    ASSERT_NE(tower, nullptr);
    // The deck gives this pile a single card: playing it leaves 0, and the removal brings the
    // count back to 1.
    EXPECT_EQ(pile("tower_gunman")->getCount(), 0);
    board()->removeTower(tower, true);
    frames(2);
    EXPECT_EQ(pile("tower_gunman")->getCount(), 1);
}

TEST_F(CardHandTest, TheHeroGoesOnARoadAndNotOnBlockedGround) {
    engine::Vec2 blocked = blockedOnScreen();
    ASSERT_GE(blocked.x, 0) << "the field has ground no unit may stand on";
    int heroes = count(UnitType::hero);
    // The card count is kept along with the hero count, because a refused drop must neither place
    // a hero nor use up the card.
    int cards = pile("hero_ironhand")->getCount();
    ASSERT_GT(cards, 0);
    drag("hero_ironhand", blocked);
    EXPECT_EQ(count(UnitType::hero), heroes);
    EXPECT_EQ(pile("hero_ironhand")->getCount(), cards) << "the card is not used";
    seconds(1);
    ASSERT_FALSE(pile("hero_ironhand")->getCards().empty());
    EXPECT_LT(pile("hero_ironhand")->getCards().front()->getPosition().length(), 1.f) << "it slid back";

    engine::Vec2 road = roadOnScreen();
    ASSERT_GE(road.x, 0) << "a road crosses the field";
    drag("hero_ironhand", road);
    EXPECT_EQ(count(UnitType::hero), heroes + 1);
    EXPECT_EQ(pile("hero_ironhand")->getCount(), cards - 1);
    HeroButton* button = interface()->getHeroButton("hero_ironhand");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->getHero(), nullptr);
    // The cast gives both sides the type Unit*, so this checks that the button and the board hold
    // the same object.
    EXPECT_EQ(button->getHero(), static_cast<Unit*>(board()->getHero("hero_ironhand")));
}

TEST_F(CardHandTest, AnAbilityWaitsForTheFirstWaveAndItsCooldown) {
    engine::Vec2 road = roadOnScreen();
    ASSERT_GE(road.x, 0);
    int skills = count(UnitType::skill);
    // The pile and its cards are enabled separately: the first wave opens the pile, while the top
    // card stays shut until its cooldown ends.
    CardsStack* abilities = pile("ability_fire_rain");
    EXPECT_FALSE(abilities->isEnabled());
    EXPECT_FALSE(abilities->getCards().front()->isEnabled());
    drag("ability_fire_rain", road);
    EXPECT_EQ(count(UnitType::skill), skills) << "nothing is cast before the first wave";

    untilTheFirstWave();
    ASSERT_TRUE(abilities->isEnabled());
    EXPECT_EQ(abilities->getCards().size(), 3u);
    EXPECT_FALSE(abilities->getCards().front()->isEnabled()) << "the first wave starts its cooldown";
    // Makes sure the card can be paid for, whatever the wave's call did to the gold.
    ScoreCounter::shared().setMoney(ScoreCounter::kGold, 1000, false);
    seconds(16);
    ASSERT_TRUE(abilities->getCards().front()->isEnabled());
    int before = gold();
    // No frame runs after the release, so gold earned later cannot blur the price check. With 1000
    // gold and a cost of 50, exactly 950 would have to remain.
    drag("ability_fire_rain", road, 0);
    EXPECT_EQ(count(UnitType::skill), skills + 1) << "the rain falls where it was dropped";
    EXPECT_EQ(gold(),
              before - CardsController::shared().getCard("ability_fire_rain")->getIntParameter("cost"));
    frames(2);
    EXPECT_EQ(abilities->getCards().size(), 3u) << "an ability pile never runs out";
    EXPECT_FALSE(abilities->getCards().front()->isEnabled()) << "cooling down again";
}

TEST_F(CardHandTest, TappingASecondCardMakesItThePendingOne) {
    tap(topCardOnScreen("tower_gunman"));
    // Compares pointers: the pending card is the controller's own card object, not a copy.
    ASSERT_EQ(interface()->getPendingCard(), CardsController::shared().getCard("tower_gunman"));
    tap(topCardOnScreen("tower_magic"));
    EXPECT_EQ(interface()->getPendingCard(), CardsController::shared().getCard("tower_magic"));
    engine::Node* cancel = pile("tower_magic")->getCards().front()->getChildByName("cancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isVisible()) << "the pending card shows its cancel icon";
    // A tap on the pending card takes it back.
    tap(topCardOnScreen("tower_magic"));
    EXPECT_EQ(interface()->getPendingCard(), nullptr);
}

TEST_F(RobotSkillPileTest, TheRocketPileWaitsForTheFirstWaveFiresAndComesBackWhenCancelled) {
    ASSERT_NE(board()->getRobot(), nullptr);
    CardsStack* rockets = pile("robot_rocket");
    ASSERT_NE(rockets, nullptr);
    EXPECT_EQ(interface()->getChildByPath("menu/robot_rocket"), rockets);
    // Each comparison adds 0 or 1, so a second child named "menu" would raise the sum to 2.
    int menus = 0;
    for (const auto& child : interface()->getChildren()) menus += child->getName() == "menu";
    EXPECT_EQ(menus, 1) << "the description's piles join the interface's own menu";
    EXPECT_TRUE(rockets->isVisible());
    EXPECT_FALSE(rockets->isEnabled());
    ASSERT_EQ(rockets->getCards().size(), 3u);
    EXPECT_EQ(rockets->getCards().front()->getCard(), CardsController::shared().getCard("robot_rocket"));

    untilTheFirstWave("robot_rocket");
    ASSERT_TRUE(rockets->isEnabled());
    seconds(7);  // the cooldown the first wave started
    ASSERT_TRUE(rockets->getCards().front()->isEnabled());

    // The robot's position is in map coordinates, as roadOnScreen expects for its centre, while
    // the point returned is on the screen.
    engine::Vec2 target = roadOnScreen(board()->getRobot()->getPosition(), 450);
    ASSERT_GE(target.x, 0) << "a road within the rocket's reach";
    int skills = count(UnitType::skill);
    drag("robot_rocket", target);
    // These frames come on top of the two run by drag, leaving the robot time to answer the
    // request.
    frames(10);
    EXPECT_EQ(count(UnitType::skill), skills + 1) << "the rocket flies";
    EXPECT_EQ(rockets->getCards().size(), 3u);
    EXPECT_EQ(rockets->getCount(), 3);
    EXPECT_FALSE(rockets->getCards().front()->isEnabled()) << "the robot's answer started the cooldown";

    // Aimed by a tap, then taken back: the same cards, the same count, no cooldown.
    seconds(7);
    ASSERT_TRUE(rockets->getCards().front()->isEnabled());
    // Sets of pointers compare the identity of the cards and ignore their order, so a pile rebuilt
    // with equal but new cards would not match.
    std::set<UICard*> before;
    for (const auto& card : rockets->getCards()) before.insert(card.get());
    tap(topCardOnScreen("robot_rocket"));
    ASSERT_EQ(interface()->getPendingCard(), CardsController::shared().getCard("robot_rocket"));
    tap(topCardOnScreen("robot_rocket"));
    EXPECT_EQ(interface()->getPendingCard(), nullptr);
    frames(10);
    std::set<UICard*> after;
    for (const auto& card : rockets->getCards()) after.insert(card.get());
    EXPECT_EQ(after, before);
    EXPECT_EQ(rockets->getCount(), 3);
    EXPECT_TRUE(rockets->getCards().front()->isEnabled()) << "no cooldown";
}

TEST_F(LateRobotTest, ARobotArrivingAfterTheFirstWaveBringsAPlayableSkillPile) {
    ASSERT_EQ(board()->getRobot(), nullptr);
    EXPECT_EQ(pile("robot_rocket"), nullptr);
    // Waits on the default fire rain pile, because the rocket pile does not exist yet and
    // untilTheFirstWave would dereference null.
    untilTheFirstWave();
    ASSERT_TRUE(pile("ability_fire_rain")->isEnabled());
    for (int s = 0; s < 40 && !board()->getRobot(); ++s) seconds(1);
    ASSERT_NE(board()->getRobot(), nullptr);
    CardsStack* rockets = pile("robot_rocket");
    ASSERT_NE(rockets, nullptr);
    EXPECT_TRUE(rockets->isVisible());
    EXPECT_TRUE(rockets->isEnabled());
    ASSERT_FALSE(rockets->getCards().empty());
    // Unlike a pile that was there when the first wave came, this one is ready as soon as it
    // appears, with no cooldown to wait out.
    EXPECT_TRUE(rockets->getCards().front()->isEnabled());
}
