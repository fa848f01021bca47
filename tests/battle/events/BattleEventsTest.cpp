/*
 * Runs battle events from XML text and checks what they change on the board: units created or
 * destroyed, areas hit, grid cells blocked, heroes sent off, towers rated. Some events hang on a
 * creep's on_die list, so the test sets its health to 0 and lets frames run until the death fires
 * them. The others are built by the loader and executed at once on a chosen node.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/grid/AStarGrid.h"
#include "battle/units/Hero.h"
#include "framework/core/xmlLoader.h"
#include "framework/nodes/LayerExt.h"
#include "support/BattleFixture.h"

namespace {

class BattleEventsTest : public BattleTest {
protected:
    // A creep that runs `onDie` when it dies.
    void writeDying(const std::string& name, const std::string& onDie, const std::string& attributes = "") {
        writeUnit(name,
                  unitXml("type=\"creep\" unittype=\"creep\" health=\"10\" velocity=\"60\" " + attributes, "",
                          kAllAngles + creepMachine() + "<events><list name=\"on_die\">" + onDie +
                              "</list></events>"));
    }
    void writeChild() {
        writeUnit("child", unitXml("type=\"creep\" unittype=\"creep\" health=\"5\" velocity=\"60\"", "",
                                   kAllAngles + creepMachine()));
    }
    std::vector<Unit*> unitsNamed(const std::string& name) const {
        std::vector<Unit*> found;
        // Units born during a frame may still wait in the pending list, so both lists are
        // searched, the active one first.
        for (const GameBoard::Units* list : {&board->getUnits(), &board->getPendingUnits()})
            for (const IntrusivePtr<Unit>& unit : *list)
                if (unit->getName() == name) found.push_back(unit.get());
        return found;
    }
    static void runEvent(const std::string& xml, NodeExt* on) {
        pugi::xml_document document;
        document.load_string(xml.c_str());
        IntrusivePtr<EventBase> event = xmlLoader::load_event(document.document_element());
        ASSERT_TRUE(event);
        event->execute(on);
    }
};

TEST_F(BattleEventsTest, ASplitterReleasesItsChildrenEvenlyAroundItselfOnTheRestOfItsRoad) {
    writeChild();
    writeDying("splitter", R"(<createunit units="child,child,child" radius="30"/>)");
    Unit* splitter = place("splitter", {100, 0});
    splitter->getMover().setRoute({{100, 0}, {200, 0}, {300, 0}, {300, 500}});
    splitter->move();
    splitter->setCost(7);
    // 30 frames at 60 units a second bring the splitter to about x = 130, still on its first
    // segment. A child's road is then its own start and the three points from (200, 0) on, four in
    // all.
    frames(30);
    IntrusivePtr<Unit> hold(splitter);
    splitter->setCurrentHealth(0);
    frames(1);
    engine::Vec2 died = splitter->getPosition();
    std::vector<Unit*> children = unitsNamed("child");
    ASSERT_EQ(children.size(), 3u);
    std::vector<float> angles;
    for (Unit* child : children) {
        engine::Vec2 offset = child->getMover().getRoute().front() - died;
        EXPECT_NEAR(offset.length(), 30, 0.01f);
        angles.push_back(std::atan2(offset.y, offset.x) * 180 / float(M_PI));
        EXPECT_EQ(child->getMover().getRoute().back(), engine::Vec2(300, 500)) << "the parent's road goes on";
        EXPECT_EQ(child->getMover().getRoute().size(), 4u) << "from the parent's segment";
        EXPECT_EQ(child->getCost(), 7u);
        EXPECT_TRUE(child->isState(MachineUnit::state_move));
    }
    for (int i = 0; i < 3; ++i) {
        // Three children share 360 degrees, 120 each. Adding 720 keeps the operand of fmod
        // positive: a step of -240 across the jump of atan2 becomes 480, and that leaves 120.
        float apart = std::fmod(angles[std::size_t((i + 1) % 3)] - angles[std::size_t(i)] + 720, 360.f);
        EXPECT_NEAR(apart, 120, 0.01f);
    }
}

TEST_F(BattleEventsTest, ACreepWhoseSplitNamesNothingDiesCleanly) {
    writeDying("empty", R"(<createunit units="" radius="30"/>)");
    Unit* empty = place("empty", {0, 0});
    IntrusivePtr<Unit> hold(empty);
    empty->setCurrentHealth(0);
    // Long enough for the death to finish; a creep stuck in it would still be in one of the two
    // lists.
    frames(60);
    EXPECT_TRUE(board->getUnits().empty());
    EXPECT_TRUE(board->getDyingUnits().empty());
}

TEST_F(BattleEventsTest, ReversedChildrenWalkTheNearestRoadBackFromItsEndWhenAskedTo) {
    TripleRoute road;
    road.main = {{0, 0}, {1000, 0}};
    // The turner gets no route of its own, so the child's road has to come from the board's
    // routes.
    board->setCreepsRoutes({road});
    writeChild();
    writeDying("turner", R"(<createunit_reverseroute units="child" runfullroute="yes"/>)");
    Unit* turner = place("turner", {500, 0});
    turner->setCurrentHealth(0);
    frames(1);
    std::vector<Unit*> children = unitsNamed("child");
    ASSERT_EQ(children.size(), 1u);
    // The child starts at 1000, not at the 500 where its parent died, and 60 frames at 60 units a
    // second bring it to 940. The tolerance covers about two frames of walking.
    frames(60);
    EXPECT_NEAR(children[0]->getPosition().x, 940, 2) << "placed at the road's end and walking back";
}

TEST_F(BattleEventsTest, AreaDamageHitsAllAroundAndGivesTheUnitItsOwnValuesBack) {
    writeUnit(
        "bomb",
        unitXml("type=\"unit\" unittype=\"tower\" radius=\"5\" damagebysector=\"yes\" sectorangle=\"10\" "
                "maxtargets=\"10\"",
                "damage=\"4\""));
    writeChild();
    Unit* bomb = place("bomb", {0, 0});
    std::vector<Unit*> victims{place("child", {50, 0}), place("child", {-50, 0}), place("child", {0, 50})};
    Unit* far = place("child", {300, 0});
    // The victims stand 50 away on three sides, out of the bomb's own radius of 5, so the hits
    // come from the event's 100 and 360. These values and the type are lent for the strike; the
    // checks at the end expect the bomb's own again.
    runEvent(R"(<areadamage radius="100" sector="360" asunittype="skill"/>)", bomb);
    for (Unit* victim : victims) EXPECT_LT(victim->getCurrentHealth(), 5);
    EXPECT_FLOAT_EQ(far->getCurrentHealth(), 5);
    EXPECT_FLOAT_EQ(bomb->getRadius(), 5);
    EXPECT_FLOAT_EQ(bomb->getDamageBySectorAngle(), 10);
    EXPECT_EQ(bomb->getType(), UnitType::tower);
}

TEST_F(BattleEventsTest, AGridEventBlocksItsRectangleOfCells) {
    board->setGrid(AStarGrid::create(6, 6, {20, 20}, {}, std::string(36, '1')));
    writeChild();
    Unit* unit = place("child", {0, 0});
    // The rectangle is a first cell and a size in rows and columns: from (2, 3), 2 rows by 1
    // column cover (2, 3) and (3, 3).
    runEvent(R"(<eventgrid grid_rect="2x3,2x1" passed="no"/>)", unit);
    AStarGrid* grid = board->getGrid();
    EXPECT_FALSE(grid->isPassed(2, 3));
    EXPECT_FALSE(grid->isPassed(3, 3));
    EXPECT_TRUE(grid->isPassed(2, 4));
    EXPECT_TRUE(grid->isPassed(4, 3));
}

TEST_F(BattleEventsTest, AHeroMoveFindsTheBoardsHeroAndOutsideABattleDoesNothing) {
    IntrusivePtr<AStarGrid> grid = AStarGrid::create(20, 20, {20, 20}, {}, std::string(400, '1'));
    board->setGrid(grid);
    writeUnit("scout", unitXml("type=\"hero\" unittype=\"hero\" health=\"10\" velocity=\"100\"", "",
                               kAllAngles + creepMachine()));
    auto* scout = dynamic_cast<Hero*>(place("scout", grid->getCellPosition(10, 10)));
    ASSERT_TRUE(scout);
    board->addHero(scout);
    // A layer that belongs to no board: the event has no hero to find there and must leave the
    // scout standing.
    IntrusivePtr<LayerExt> outside(LayerExt::create());
    runEvent(R"(<heromove hero="scout" to="0x0"/>)", outside.get());
    EXPECT_FALSE(scout->isState(MachineUnit::state_move));
    engine::Vec2 to = grid->getCellPosition(10, 14);
    runEvent("<heromove target=\"scout\" to=\"" + pointToStr(to) + "\"/>", scout);
    EXPECT_TRUE(scout->isState(MachineUnit::state_move));
    EXPECT_EQ(scout->getBasePosition(), to);
    runEvent(R"(<herotestsrive hero="scout"/>)", scout);
}

TEST_F(BattleEventsTest, DestroyingTakesTheFirstAllowedUnitsInBoardOrderAndPaysForEach) {
    writeChild();
    writeUnit("other",
              unitXml("type=\"creep\" unittype=\"creep\" health=\"5\"", "", kAllAngles + creepMachine()));
    writeUnit("trap", unitXml("type=\"unit\" unittype=\"tower\"", ""));
    Unit* trap = place("trap", {0, 0});
    std::vector<Unit*> children{place("child", {10, 0}), place("child", {20, 0}), place("child", {30, 0})};
    // Nearest to the trap but not among the allowed units, so it must survive. The two killed are
    // the children placed first, at 15 gold each, which makes 30.
    Unit* other = place("other", {5, 0});
    // Taken before the event, so that the check at the end counts just the marks it adds.
    std::size_t marks = layer.objects->getChildrenCount();
    runEvent(R"(<destroytarget allowunits="child" count="2" gears="15" radius="100" action="FadeOut[0.5]"/>)",
             trap);
    EXPECT_FLOAT_EQ(children[0]->getCurrentHealth(), 0);
    EXPECT_FLOAT_EQ(children[1]->getCurrentHealth(), 0);
    EXPECT_FLOAT_EQ(children[2]->getCurrentHealth(), 5);
    EXPECT_FLOAT_EQ(other->getCurrentHealth(), 5);
    EXPECT_EQ(board->gold, 30);
    EXPECT_EQ(layer.objects->getChildrenCount(), marks + 2) << "a mark on each";
}

TEST_F(BattleEventsTest, RatingTowersScalesTheOtherTowersFireDelayAndARateOfZeroInvertedLeavesIt) {
    writeUnit("tower", unitXml("type=\"unit\" unittype=\"tower\" firedelay=\"1\"", ""));
    struct Case {
        const char* event;
        float delay;
    };
    // A rate of 0.5 makes the delay of 1 into 0.5, and inverted into 1 / 0.5 = 2. Zero has no
    // inverse, so the delay stays, and a range rating does not touch it.
    const Case cases[] = {
        {R"(<ratetowers property="rate" rate="0.5" radius="100"/>)", 0.5f},
        {R"(<ratetowers property="rate" rate="0.5" radius="100" inverted="yes"/>)", 2},
        {R"(<ratetowers property="rate" rate="0" radius="100" inverted="yes"/>)", 1},
        {R"(<ratetowers property="range" rate="0.5" radius="100"/>)", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // A new board each time, or the rating of one case would carry into the next.
        newBoard();
        Unit* source = place("tower", {0, 0});
        Unit* near = place("tower", {50, 0});
        Unit* far = place("tower", {500, 0});
        runEvent(c.event, source);
        EXPECT_FLOAT_EQ(near->getReadyfireDelay(), c.delay);
        EXPECT_FLOAT_EQ(source->getReadyfireDelay(), 1) << "not itself";
        EXPECT_FLOAT_EQ(far->getReadyfireDelay(), 1);
    }
}

TEST_F(BattleEventsTest, AnEffectIsShownFromTheUnitToItself) {
    writeChild();
    Unit* unit = place("child", {0, 0});
    runEvent(R"(<createeffect description="sparks"/>)", unit);
    ASSERT_EQ(layer.shots.size(), 1u);
    // The fixture's layer records a shot as a pair of source and target; here the unit is both.
    EXPECT_EQ(layer.shots[0], std::make_pair(unit, unit));
}

}  // namespace
