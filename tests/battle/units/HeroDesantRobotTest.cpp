/*
 * Runs heroes, a desant unit, the robot and its rockets on a board with an open grid, and checks
 * how they walk, fight, die, return and use their abilities. Units are written as XML with a
 * shared fighting machine, then driven by commands, health changes and counted frames, sixty to a
 * second. Results are read from the units and from what the board's layer, the tutorial sink,
 * Macros and ScoreCounter recorded. The tutorial handler and the card catalogue are shared beyond
 * one test, so the fixtures clear or reload them at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/core/Macros.h"
#include "battle/grid/AStarGrid.h"
#include "battle/units/HeroIncognito.h"
#include "battle/units/TutorialSink.h"
#include "battle/units/UnitDesant.h"
#include "battle/units/UnitRobot.h"
#include "battle/units/UnitRocket.h"
#include "cards/CardsController.h"
#include "support/BattleFixture.h"

namespace {

// Stands, walks, fights what it sees once standing, dies and leaves death after `death` seconds.
std::string fighterMachine(float death, const std::string& extraTransitions = "") {
    // Walking has no seetarget transition, so a moving unit passes by what it sees until it stops.
    // The charge volume of 1000 keeps a fight of a few seconds from running out of shots at one
    // per 0.5 second. Extra transitions go inside the same list.
    return "<machine_unit start_state=\"stop\"><params><state_readyfire delay=\"0.5\" "
           "charge_volume=\"1000\"/>"
           "<state_death duration=\"" +
           std::to_string(death) +
           "\"/></params><transitions><stop move=\"move\"/><move stop=\"stop\"/><stop "
           "seetarget=\"readyfire\"/>"
           "<readyfire notarget=\"stop\"/><readyfire move=\"move\"/><stop die=\"death\"/><move "
           "die=\"death\"/>"
           "<readyfire die=\"death\"/><death stop=\"stop\"/>" +
           extraTransitions + "</transitions></machine_unit>";
}

TripleRoute road(RoutePoints main) {
    TripleRoute route;
    route.main = std::move(main);
    return route;
}

class HeroAndDesantTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // 30 by 30 open cells of 20 by 20 around the origin.
        grid = AStarGrid::create(30, 30, {20, 20}, {0, 0}, std::string(900, '1'));
        board->setGrid(grid);
        origin = grid->getCellPosition(15, 15);
        // The handler captures this fixture and the sink outlives it, so TearDown has to clear the
        // handler.
        TutorialSink::shared().setHandler([this](const std::string& event) {
            tutorial.push_back(event);
            return true;
        });
    }
    void TearDown() override {
        TutorialSink::shared().setHandler(nullptr);
        BattleTest::TearDown();
    }
    void writeHero(const std::string& name, const std::string& attributes, float death = 1,
                   const std::string& children = "") {
        writeUnit(name, unitXml("unittype=\"hero\" health=\"100\" velocity=\"200\" radius=\"40\" "
                                "handradius=\"10\" " +
                                    attributes,
                                "damage=\"5\"", kAllAngles + fighterMachine(death) + children));
    }
    void writeCreep(const std::string& name, float health = 1000) {
        writeUnit(name, unitXml("type=\"unit\" unittype=\"creep\" health=\"" + std::to_string(health) +
                                    "\" radius=\"1\"",
                                "", kAllAngles + creepMachine()));
    }
    Hero* hero(const std::string& kind, engine::Vec2 at) {
        auto* made = dynamic_cast<Hero*>(place(kind, at));
        if (made) board->addHero(made);
        return made;
    }
    // A unit's cell offset from the origin cell, as a point.
    engine::Vec2 cell(int dr, int dc) const { return grid->getCellPosition(15 + dr, 15 + dc); }

    IntrusivePtr<AStarGrid> grid;
    engine::Vec2 origin;
    std::vector<std::string> tutorial;
};

TEST_F(HeroAndDesantTest, AHeroSentPastCreepsDoesNotStopAndFightsOnceItStands) {
    writeHero("walker", "type=\"hero\"");
    writeCreep("blocker");
    Hero* walker = hero("walker", cell(0, -6));
    Unit* creep = place("blocker", cell(0, 0));
    engine::Vec2 goal = cell(0, 6);
    ASSERT_TRUE(walker->moveTo(goal));
    EXPECT_EQ(tutorial, std::vector<std::string>{"level_hero_move_start"});
    EXPECT_TRUE(walker->isMovingByCommand());
    EXPECT_EQ(walker->getBasePosition(), goal);
    frames(20);
    EXPECT_TRUE(walker->isState(MachineUnit::state_move)) << "creeps on the way do not stop it";
    frames(200);
    EXPECT_LT(walker->getPosition().distance(goal), 2.f);
    EXPECT_FALSE(walker->isMovingByCommand());
    EXPECT_EQ(tutorial.back(), "level_hero_move_finish");
    // Out of its radius the creep is left alone; brought near, the hero walks up and fights it.
    creep->setPosition(cell(0, 4));
    frames(120);
    EXPECT_LT(creep->getCurrentHealth(), 1000);
    EXPECT_LT(walker->getPosition().distance(creep->getPosition()), 40.f);
}

TEST_F(HeroAndDesantTest, ADeadHerosBarRefillsWhileItsHealthStaysZeroAndItLeavesWithItsCardBack) {
    writeHero("fallen", "type=\"hero\"", 2);
    Hero* fallen = hero("fallen", origin);
    std::vector<float> shown;
    fallen->observerHealth().add(1, [&](float current, float) { shown.push_back(current); });
    fallen->setCurrentHealth(0);
    // Clears what the kill itself reported, so that only the refill of the bar is left in the
    // list.
    shown.clear();
    // One frame enters death and sixty more are 1 second of its 2, which puts the bar at half of
    // 100.
    frames(61);
    ASSERT_TRUE(fallen->isState(MachineUnit::state_death));
    EXPECT_FLOAT_EQ(fallen->getCurrentHealth(), 0);
    ASSERT_FALSE(shown.empty());
    EXPECT_NEAR(shown.back(), 50, 1.5f) << "half the bar after half the death";
    EXPECT_EQ(fallen->observerHealth().muteCount(), 1);
    frames(62);
    EXPECT_TRUE(board->getHeroes().empty());
    EXPECT_EQ(layer.cards, std::vector<std::string>{"fallen"});
    EXPECT_EQ(layer.heroButtons, std::vector<std::string>{"fallen"});
}

TEST_F(HeroAndDesantTest, AResurrectedHeroComesBackWholeAndRunsItsDeathFinish) {
    writeHero("phoenix", "type=\"hero\"", 5,
              "<events><list name=\"on_die_finish\"><setproperty property=\"addradius\" value=\"1\"/></list>"
              "</events>");
    Hero* phoenix = hero("phoenix", origin);
    // Rate 2 doubles the health of 100, so a full return means 200. The radius stays at 40 and
    // gains 1 from on_die_finish, which shows that the event ran although death was cut short at
    // half a second of 5.
    phoenix->setRate(2);
    phoenix->setCurrentHealth(0);
    frames(30);
    phoenix->resurrect();
    frames(3);
    EXPECT_FALSE(phoenix->isState(MachineUnit::state_death));
    EXPECT_FLOAT_EQ(phoenix->getCurrentHealth(), 200);
    EXPECT_FLOAT_EQ(phoenix->getRadius(), 41);
    // The mute held during death has to be released, or the health bar would stop hearing of
    // changes.
    EXPECT_EQ(phoenix->observerHealth().muteCount(), 0);
    EXPECT_EQ(board->getHeroes().size(), 1u);
    EXPECT_TRUE(layer.cards.empty());
}

// Each block sets to zero a number that a share or a duration would be divided by: the length of
// death, the full health, the level's health and the speed. A plain division could give infinity
// or not-a-number, so the results have to be finite.
TEST_F(HeroAndDesantTest, ZeroDurationsVelocitiesAndHealthsGiveFiniteValues) {
    writeHero("instant", "type=\"hero\"", 0);
    Hero* instant = hero("instant", origin);
    std::vector<float> shown;
    instant->observerHealth().add(1, [&](float current, float) { shown.push_back(current); });
    instant->setCurrentHealth(0);
    frames(3);
    for (float value : shown) EXPECT_TRUE(std::isfinite(value));

    writeHero("hollow", "type=\"heroincognito\"");
    auto* hollow = dynamic_cast<HeroIncognito*>(hero("hollow", origin));
    ASSERT_TRUE(hollow);
    // A negative health over a full health of 0 has no share, so it must not pass for less than a
    // third.
    hollow->setDefaultHealth(0);
    hollow->setCurrentHealth(-5);
    EXPECT_EQ(hollow->getTeleportsLeft(), 2) << "no share of no health starts a teleport";
    EXPECT_TRUE(std::isfinite(hollow->getCurrentHealth()));

    writeUnit("emptyrobot", unitXml("type=\"robot\" unittype=\"hero\" health=\"0\"", "", fighterMachine(1)));
    IntrusivePtr<Unit> robot = board->buildCreep("emptyrobot");
    auto* asRobot = dynamic_cast<UnitRobot*>(robot.get());
    ASSERT_TRUE(asRobot);
    asRobot->setUseAsLevelHealth(true);
    asRobot->setCurrentHealth(0);
    EXPECT_EQ(ScoreCounter::shared().getMoney(ScoreCounter::kHealth), 0);

    writeUnit("stillrocket",
              unitXml("type=\"unitrocket\" unittype=\"skill\" velocity=\"0\"", "",
                      "<machine_unit start_state=\"cocking\"><transitions><cocking ready=\"stop\"/>"
                      "</transitions></machine_unit>"));
    IntrusivePtr<Unit> built = board->buildCreep("stillrocket");
    auto* rocket = dynamic_cast<UnitRocket*>(built.get());
    ASSERT_TRUE(rocket);
    EXPECT_FLOAT_EQ(rocket->flightDuration(), 0);
}

TEST_F(HeroAndDesantTest, AnIncognitoHeroJumpsToARoadAtAThirdOfItsHealthAsOftenAsAllowed) {
    board->setCreepsRoutes({road({cell(-5, 0), cell(5, 0)})});
    // The teleport event adds 1 to the radius of 40, so the radius tells how many jumps took
    // place.
    writeHero(
        "ghost", "type=\"heroincognito\" teleports=\"2\" frequence=\"10\"", 1,
        "<events><list name=\"teleport\"><setproperty property=\"addradius\" value=\"1\"/></list></events>");
    auto* ghost = dynamic_cast<HeroIncognito*>(hero("ghost", cell(0, 8)));
    ASSERT_TRUE(ghost);
    ghost->setCurrentHealth(50);
    // Falling from 50 to 25 passes a third of 100, about 33.3. The jump uses up one teleport and
    // leaves the health at 35, above that mark again.
    ghost->setCurrentHealth(25);
    EXPECT_FLOAT_EQ(ghost->getCurrentHealth(), 35);
    EXPECT_EQ(ghost->getTeleportsLeft(), 1);
    EXPECT_FLOAT_EQ(ghost->getRadius(), 41);
    EXPECT_EQ(Macros::get("unit"), "ghost");
    engine::Vec2 landed = ghost->getPosition();
    EXPECT_NE(landed, cell(0, 8));
    EXPECT_EQ(Macros::get("newpos"), pointToStr(landed));
    EXPECT_EQ(Macros::get("oldpos"), pointToStr(cell(0, 8)));
    // On the road: the road runs along one diagonal of the cells.
    EXPECT_NEAR(landed.x + landed.y, cell(0, 0).x + cell(0, 0).y, 0.01f);
    // Not again within the frequency.
    ghost->setCurrentHealth(50);
    ghost->setCurrentHealth(25);
    EXPECT_FLOAT_EQ(ghost->getCurrentHealth(), 25);
    // 601 frames are just over the 10 seconds of frequence. The health is raised to 50 before each
    // try, so the fall to 25 crosses the third again.
    frames(601);
    ghost->setCurrentHealth(50);
    ghost->setCurrentHealth(25);
    EXPECT_EQ(ghost->getTeleportsLeft(), 0);
    frames(601);
    ghost->setCurrentHealth(50);
    ghost->setCurrentHealth(25);
    EXPECT_FLOAT_EQ(ghost->getCurrentHealth(), 25) << "no teleports left";
}

TEST_F(HeroAndDesantTest, AnIncognitoHeroWithoutARoadSegmentOrAReachablePointStaysPut) {
    struct Case {
        const char* name;
        std::vector<TripleRoute> routes;
        std::string cells;
    };
    // A jump needs a segment of road and a reachable cell on it. One point makes no segment, and a
    // grid without cells has nothing to reach.
    const Case cases[] = {
        {"no routes", {}, std::string(900, '1')},
        {"a route of one point", {road({{0, 0}})}, std::string(900, '1')},
        {"a grid of no cells", {road({{0, 0}, {100, 0}})}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newBoard();
        int side = c.cells.empty() ? 0 : 30;
        board->setGrid(AStarGrid::create(side, side, {20, 20}, {0, 0}, c.cells));
        board->setCreepsRoutes(c.routes);
        writeHero("ghost", "type=\"heroincognito\"");
        auto* ghost = dynamic_cast<HeroIncognito*>(hero("ghost", origin));
        ghost->setCurrentHealth(50);
        ghost->setCurrentHealth(25);
        // The health still goes up to 35, but no teleport is spent when there was nowhere to land.
        EXPECT_FLOAT_EQ(ghost->getCurrentHealth(), 35);
        EXPECT_EQ(ghost->getPosition(), origin);
        EXPECT_EQ(ghost->getTeleportsLeft(), 2);
    }
}

TEST_F(HeroAndDesantTest, ADesantWalksUpToTheNearestCreepAndFightsIt) {
    writeUnit("trooper", unitXml("type=\"desant\" unittype=\"desant\" health=\"100\" velocity=\"100\" "
                                 "radius=\"300\" handradius=\"20\"",
                                 "damage=\"5\"", kAllAngles + fighterMachine(1)));
    writeCreep("victim");
    auto* trooper = dynamic_cast<UnitDesant*>(place("trooper", cell(0, -5)));
    ASSERT_TRUE(trooper);
    EXPECT_FLOAT_EQ(trooper->getHandRadius(), 20);
    Unit* victim = place("victim", cell(0, 5));
    frames(240);
    // The trooper must close to about its hand radius of 20, far inside its radius of 300; the sum
    // allows 41 in all.
    EXPECT_LT(trooper->getPosition().distance(victim->getPosition()), 20 + 10 + 10 + 1.f);
    EXPECT_LT(victim->getCurrentHealth(), 1000);
}

// Adds a catalogue, a deck, a part and a rocket to the fixture above, and describes a robot whose
// parts and skills refer to them.
class RobotTest : public HeroAndDesantTest {
protected:
    void SetUp() override {
        HeroAndDesantTest::SetUp();
        // Only the heavy gun is in the deck. The fast legs have a card but are not in it, so the
        // legs stay stock. The gun's card also names the skill robot_rocket, whose own card gives
        // it a cooldown.
        write("ini/cards/cards.xml", R"(<cardslist><cards>
            <hangar name="robot_gun_heavy" early="yes" paramcollection="skill:robot_rocket">
              <cardlevels><level health="50" firedelay="2"/></cardlevels></hangar>
            <hangar name="robot_legs_fast" early="yes"/>
            <other name="robot_rocket" paramcollection="cooldown:3"/>
          </cards></cardslist>)");
        write("ini/cards/default_decks.xml",
              R"(<decks><deck types="hangar" cards="robot_gun_heavy"/></decks>)");
        write("ini/units/parts/part.xml", R"(<node type="node" name="part"/>)");
        // The rocket sleeps until it gets seetarget, flies while cocking and goes to death when
        // ready, which lets a test choose the moment of launch.
        write(
            "ini/units/robot_missile.xml",
            R"(<units><unit type="unitrocket" unittype="skill" velocity="400"><machine_unit start_state="sleep">
                 <transitions><sleep seetarget="cocking"/><cocking ready="death"/></transitions></machine_unit>
                 </unit></units>)");
        // The test's cards before the sample pack's.
        engine::FileUtils::shared().setSearchPaths({dir_.path(), ""});
        engine::FileUtils::shared().purgeCache();
        CardsController::shared().reload();
        writeUnit("robot",
                  unitXml("type=\"robot\" unittype=\"hero\" health=\"100\"", "",
                          fighterMachine(1,
                                         "<stop prepare_skill=\"preparing_skill\"/>"
                                         "<preparing_skill activate_skill=\"activation_skill\"/>"
                                         "<preparing_skill reset_skill=\"stop\"/>"
                                         "<activation_skill reset_skill=\"stop\"/>") +
                              R"(<paramcollection><skillanimation_duration value="0.5"/></paramcollection>
                <parts>
                  <robot_gun_stock stock="yes"><p path="ini/units/parts/part.xml" z="2"/></robot_gun_stock>
                  <robot_gun_heavy><p path="ini/units/parts/part.xml" z="3"/><p path="ini/units/parts/part.xml"/></robot_gun_heavy>
                  <robot_legs_stock stock="yes"><p path="ini/units/parts/part.xml"/></robot_legs_stock>
                  <gun stock="no"/>
                </parts>
                <skills>
                  <robot_rocket unitpath="ini/units/robot_missile.xml" radius="300" bysector="1" angle="0"
                                sector="90" offset="0x20" start_vec="0x1"/>
                  <robot_far unitpath="ini/units/robot_missile.xml" radius="300" bysector="1" angle="-1e30" sector="90"/>
                  <robot_broken unitpath="ini/units/nothing.xml" radius="300"/>
                </skills>)"));
    }
    void TearDown() override {
        HeroAndDesantTest::TearDown();
        // The catalogue is shared with other tests, so it is loaded anew once the base has torn
        // down.
        CardsController::shared().reload();
    }
    UnitRobot* robot() {
        IntrusivePtr<Unit> built = board->buildCreep("robot");
        auto* made = dynamic_cast<UnitRobot*>(built.get());
        if (!made) return nullptr;
        made->setPosition(origin);
        // The board takes its own hold here; without it the robot would be freed with built, and
        // the returned pointer would dangle.
        board->addUnit(made);
        return made;
    }
};

TEST_F(RobotTest, PartsOfTheDecksHangarCardsReplaceTheStockPartOfTheirSlot) {
    UnitRobot* r = robot();
    ASSERT_TRUE(r);
    // The name gun has no word before or after it, so no slot comes out, while robot_gun_heavy
    // gives its middle word.
    const RobatPart& bare = r->getParts().at("gun");
    EXPECT_EQ(bare.slot, "");
    EXPECT_FALSE(bare.stock);
    EXPECT_EQ(r->getParts().at("robot_gun_heavy").slot, "gun");
    r->buildDetails();
    EXPECT_EQ(r->getWornParts(), (std::vector<std::string>{"robot_gun_heavy", "robot_legs_stock"}));
    // Two pieces for the heavy gun and one for the stock legs.
    EXPECT_EQ(r->getChildrenCount(), 3u);
    r->applyDetailParameters();
    EXPECT_FLOAT_EQ(r->getReadyfireDelay(), 0.25f) << "a part's fire delay divides the machine's 0.5";
}

TEST_F(RobotTest, ItsHealthIsTheLevelsHealthInWholePercentAndItsEndLosesTheLevel) {
    UnitRobot* r = robot();
    EXPECT_EQ(board->getRobot(), r);
    r->setUseAsLevelHealth(true);
    r->setCurrentHealth(45.2f);
    // 45.2 of 100 is 45.2 percent and is rounded up to 46, so a little health left never shows as
    // none.
    EXPECT_EQ(ScoreCounter::shared().getMoney(ScoreCounter::kHealth), 46);
    r->setCurrentHealth(0);
    frames(70);
    EXPECT_EQ(ScoreCounter::shared().getMoney(ScoreCounter::kHealth), 0);
    EXPECT_EQ(board->getRobot(), nullptr);
}

TEST_F(RobotTest, ASkillAimedInsideItsSectorLaunchesARocketThatFliesThereThenTheRobotResets) {
    UnitRobot* r = robot();
    frames(1);
    r->prepareSkill("robot_rocket");
    EXPECT_TRUE(r->isState(MachineUnit::StateId(UnitRobot::state_preparing_skill)));
    // Straight along angle 0 and 200 away, inside the sector of 45 degrees to each side and the
    // radius of 300.
    engine::Vec2 aim = origin + engine::Vec2(200, 0);
    r->activateSkill(aim);
    EXPECT_TRUE(r->isState(MachineUnit::StateId(UnitRobot::state_activation_skill)));
    EXPECT_EQ(layer.robotSkills, std::vector<std::string>{"+robot_rocket"});
    UnitRocket* rocket = nullptr;
    for (const GameBoard::Units* list : {&board->getUnits(), &board->getPendingUnits()})
        for (const IntrusivePtr<Unit>& unit : *list)
            if (auto* found = dynamic_cast<UnitRocket*>(unit.get())) rocket = found;
    ASSERT_TRUE(rocket);
    // Keeps the rocket alive after the board drops it at the end of its flight, since the last
    // checks still read it.
    IntrusivePtr<Unit> hold(rocket);
    EXPECT_EQ(rocket->getPosition(), origin + engine::Vec2(0, 20));
    rocket->push_event(MachineUnit::event_seetarget);
    frames(10);
    EXPECT_TRUE(rocket->isState(MachineUnit::state_cocking));
    EXPECT_GT(rocket->getPosition().y, origin.y + 20) << "it leaves along its start vector";
    frames(40);
    EXPECT_TRUE(r->isState(MachineUnit::state_stop)) << "the animation's time is up";
    EXPECT_LT(rocket->getPosition().distance(aim), 1.f);
    EXPECT_FALSE(rocket->isState(MachineUnit::state_cocking));
}

TEST_F(RobotTest, AHugeNegativeAngleIsTestedAtOnce) {
    UnitRobot* r = robot();
    // At 1e30 neighbouring floats lie far more than 360 apart, so each addition would leave the
    // angle as it was. The answer itself does not matter here, only that the call returns.
    r->prepareSkill("robot_far");
    // Raising −1e30 by 360 at a time would never end.
    r->isCanActivateSkill(origin + engine::Vec2(0, -200));
    SUCCEED();
}

TEST_F(RobotTest, SkillsAimedOutsideTheirSectorUnlistedOrUnbuildableAreCancelled) {
    struct Case {
        const char* skill;
        engine::Vec2 offset;
    };
    const Case cases[] = {
        {"robot_rocket", {0, 200}},    // 90 degrees off a sector of ±45
        {"robot_unlisted", {100, 0}},  // no parameters, no reach
        {"robot_broken", {100, 0}},    // its unit does not build
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        // Each case starts from a new board and an empty list, so the single entry expected below
        // belongs to this case.
        newBoard();
        layer.robotSkills.clear();
        UnitRobot* r = robot();
        r->prepareSkill(c.skill);
        r->activateSkill(origin + c.offset);
        // The cancel reaches the machine as an event, so frames are needed before it is back in
        // stop.
        frames(2);
        EXPECT_TRUE(r->isState(MachineUnit::state_stop));
        // A minus marks a cancelled skill. With one entry in all, no launch was reported before
        // it, not even for the unit that fails to build.
        EXPECT_EQ(layer.robotSkills, std::vector<std::string>{std::string("-") + c.skill});
    }
}

}  // namespace
