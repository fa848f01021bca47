/*
 * Checks how a mover advances along waypoints and picks a drawing angle, and how a board hands out
 * routes, walks creeps along them and pushes standing units apart. The first tests drive a bare
 * Mover: velocity and route are set, then update() is called with a chosen time step. The
 * fixture-based ones write unit descriptions, place units on a board and advance it with frames(),
 * or call the collision pass directly. Creeps that may leave the board are held by an IntrusivePtr
 * so they can still be read afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/routes/Mover.h"
#include "battle/routes/RouteGeometry.h"
#include "support/BattleFixture.h"

namespace {

// False for NaN as well as infinity, which is what a direction normalized from a zero-length step
// would give.
bool finite(engine::Vec2 point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// setRoute() with one point places the mover there but reports nothing; the finish callback waits
// for the next update(). An empty route has no point to stand on, and its callback comes from
// within setRoute() itself, so the count reaches 2 without another update.
TEST(MoverTest, AOnePointRouteFinishesOnTheFirstUpdate) {
    Mover mover;
    int finished = 0;
    mover.setOnFinish([&] { ++finished; });
    mover.setVelocity(10);
    mover.setRoute({{5, 5}});
    EXPECT_EQ(mover.getLocation(), engine::Vec2(5, 5));
    EXPECT_EQ(finished, 0);
    mover.update(0.1f);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(finite(mover.getLocation()));
    mover.setRoute({});
    EXPECT_EQ(finished, 2);
}

// One step covers 100 × 0.1 = 10 units, past the waypoints at 3 and 6, so the leftover distance
// has to carry over within a single update(). The current segment is the index of the waypoint
// ahead, here 3.
TEST(MoverTest, AFastMoverSkipsTheWaypointsOfOneStep) {
    Mover mover;
    mover.setVelocity(100);
    mover.setRoute({{0, 0}, {3, 0}, {6, 0}, {100, 0}});
    mover.update(0.1f);
    // Heads for (100, 0) at full speed horizontally.
    EXPECT_EQ(mover.getRouteCurrentSegment(), 3u);
    EXPECT_FLOAT_EQ(mover.getLocation().x, 10);
    // Vertically at half speed.
    Mover climber;
    climber.setVelocity(100);
    climber.setRoute({{0, 0}, {0, 100}});
    climber.update(0.1f);
    EXPECT_FLOAT_EQ(climber.getLocation().y, 5);
}

// Every step's drawing direction is the one its own heading picks, also where rounding tips a
// heading to and fro across the border between two directions (walking due east, on a 45° line),
// on slow and fast, short and long steps, and after a slow-down in the middle of a segment.
TEST(MoverTest, EveryStepTakesTheDirectionItsHeadingPicks) {
    struct Case {
        RoutePoints route;
        float velocity;
    };
    const Case cases[] = {
        {{{-40, 420}, {1400, 420.024f}}, 55},   {{{1300, 20}, {20, 20.5f}}, 55},
        {{{0.3f, 700.1f}, {700.3f, 0.1f}}, 90}, {{{900, 460}, {1060, 340}, {1400, 340}, {1390, 700}}, 30},
        {{{5000, -3000}, {5001, -2000}}, 2},    {{{20, 40}, {1346, 63}, {20, 86}}, 300},
    };
    for (const Case& c : cases) {
        Mover mover, fresh;
        // fresh never gets a route. It is only told the displacement really made, so it gives the
        // angle for that heading, against which the moving one is compared.
        for (Mover* m : {&mover, &fresh}) m->setAllowAngles({0, 90, 180, 270});
        mover.setVelocity(c.velocity);
        mover.setRoute(c.route);
        engine::Vec2 previous = mover.getLocation();
        for (int step = 0; step < 4000 && mover.getRouteCurrentSegment() < c.route.size(); ++step) {
            // Cuts the step length to a fortieth mid-route, for example from 55 to 1.375 units a
            // second, where rounding weighs more on the measured heading.
            if (step == 300) mover.setVelocity(c.velocity / 40);
            mover.update(1.f / 60);
            fresh.setDirection((mover.getLocation() - previous).normalized());
            previous = mover.getLocation();
            ASSERT_EQ(mover.getCurrentAngle(), fresh.getCurrentAngle())
                << "step " << step << " of the route from " << c.route.front().x << "x" << c.route.front().y;
        }
    }
}

// Angles grow from +x towards −y, so {-1, -1} is 135°. {1, 0} is 0°, equally far from 45 and 315,
// and the expected winner of that tie is 315.
TEST(MoverTest, AnglesFollowTheHeading) {
    Mover mover;
    mover.setAllowAngles({45, 135, 225, 315});
    mover.setDirection({1, 0});
    EXPECT_EQ(mover.getCurrentAngle(), 315u);
    mover.setDirection({-1, -1});
    EXPECT_EQ(mover.getCurrentAngle(), 135u);

    Mover narrow;
    narrow.setAllowAngles({0, 90, 180, 270});
    // With a threshold of 10 a new angle is taken only when the heading is close to it. {1, -1} is
    // 45° away from both 0 and 90, so 90 stays. {1, 0.05} is about 357.1°, which is within 10 of 0
    // once the circle wraps.
    narrow.setAngleThresold(10);
    narrow.setDirection({0, -1});
    EXPECT_EQ(narrow.getCurrentAngle(), 90u);
    narrow.setDirection({1, -1});
    EXPECT_EQ(narrow.getCurrentAngle(), 90u);
    narrow.setDirection({1, 0.05f});
    EXPECT_EQ(narrow.getCurrentAngle(), 0u);
}

TEST(MoverTest, ARepeatedWaypointGivesAFiniteShare) {
    Mover mover;
    mover.setVelocity(1);
    mover.setRoute({{0, 0}, {0, 0}, {0, 0}, {50, 0}});
    // Puts the mover on a segment from (0, 0) to (0, 0). Its length is zero, so a plain division
    // of distance by length would give NaN.
    mover.setRouteCurrentSegment(2);
    mover.update(0.001f);
    float share = mover.getRouteCurrentSegmentPercent();
    EXPECT_TRUE(std::isfinite(share));
}

TEST(MoverTest, TheDuelsSegmentSyncNudgesTheVelocity) {
    Mover mover;
    mover.setVelocity(10);
    mover.setRoute({{0, 0}, {100, 0}, {200, 0}});
    // Covers 5 of the first 100 units, a share of 0.05.
    mover.update(0.5f);
    mover.setRouteCurrentSegment(2);
    // The requested share is not taken over: the mover reads back 0.05 × 0.05 = 0.0025 and its
    // velocity rises by a tenth, from 10 to 11.
    mover.setRouteCurrentSegmentPercent(0.5f);
    EXPECT_FLOAT_EQ(mover.getVelocity(), 11);
    EXPECT_FLOAT_EQ(mover.getRouteCurrentSegmentPercent(), 0.05f * 0.05f);
}

TEST(RouteGeometryTest, PointsOnRoutesAndDirections) {
    TripleRoute road{UnitLayer::earth, {{0, 0}, {100, 0}}, {}, {}};
    TripleRoute sky{UnitLayer::sky, {{0, 50}, {100, 50}}, {}, {}};
    float distance = 0;
    EXPECT_TRUE(checkPointOnRoute({50, 10}, road, 20, &distance));
    EXPECT_FLOAT_EQ(distance, 10);
    EXPECT_FALSE(checkPointOnRoute({50, 40}, road, 20));
    // The point is 5 from the sky route and 45 from the earth one, so with a reach of 20 the layer
    // filter alone decides the result.
    EXPECT_TRUE(checkPointOnRoute({road, sky}, {50, 45}, 20, UnitLayer::sky));
    EXPECT_FALSE(checkPointOnRoute({road, sky}, {50, 45}, 20, UnitLayer::earth));
    EXPECT_TRUE(checkPointOnRoute({road, sky}, {50, 45}, 20, UnitLayer::any));
    EXPECT_FLOAT_EQ(getDirectionByVector({0, -1}), 90);
    // The random point lies on the circle of radius 25, not somewhere inside it.
    EXPECT_NEAR(getRandPointInPlace({10, 10}, 25).distance({10, 10}), 25, 1e-3);
}

class RouteTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // Three parallel routes at y = 0, 100 and 200, with the left lane 10 above the middle one
        // and the right lane 10 below, so a position tells both route and lane.
        for (int i = 0; i < 3; ++i) {
            float y = 100.f * float(i);
            routes.push_back({UnitLayer::earth,
                              {{0, y}, {200, y}},
                              {{0, y + 10}, {200, y + 10}},
                              {{0, y - 10}, {200, y - 10}}});
        }
        board->setCreepsRoutes(routes);
        writeUnit("walker",
                  unitXml("type=\"unit\" unittype=\"creep\" health=\"10\" velocity=\"120\" lifecost=\"2\"",
                          "", kAllAngles + creepMachine()));
    }
    std::vector<TripleRoute> routes;
};

// The route index is taken modulo the number of routes: 5 % 3 picks route 2, and 0xFFFFFFFF,
// divisible by 3, picks route 0. The lane is passed by reference, so the caller learns which one
// was drawn.
TEST_F(RouteTest, RouteIndicesWrapAndARandomLaneIsWrittenBack) {
    RouteSubType lane = RouteSubType::random;
    RoutePoints points = board->getRandomRoute(5, lane);
    EXPECT_NE(lane, RouteSubType::random);
    EXPECT_EQ(points, routes[2].lane(lane));
    lane = RouteSubType::left;
    EXPECT_EQ(board->getRandomRoute(0xFFFFFFFFu, lane), routes[0xFFFFFFFFu % 3].left);
    // A lane value from the peer outside -1..2 is drawn like a random one.
    lane = routeSubTypeFromInt(7);
    Unit* creep = board->createCreep("walker", lane, 1);
    ASSERT_TRUE(creep);
    EXPECT_NE(creep->getRouteSubType(), RouteSubType::random);
    EXPECT_EQ(creep->getPosition(), routes[1].lane(creep->getRouteSubType()).front());
}

// Thirty frames are half a second, 60 units at velocity 120, and the tolerance of 2 is one frame's
// travel. After 120 frames the creep could have gone 240 units, beyond the 200 of its lane.
// Arriving costs the board the creep's lifecost but counts as no kill and pays no gold.
TEST_F(RouteTest, ACreepWalksItsLaneAndLeavesAtTheEnd) {
    IntrusivePtr<Unit> creep(board->createCreep("walker", RouteSubType::left, 0));
    ASSERT_TRUE(creep);
    EXPECT_EQ(creep->getPosition(), engine::Vec2(0, 10));
    frames(30);
    EXPECT_TRUE(creep->isState(MachineUnit::state_move));
    EXPECT_NEAR(creep->getPositionX(), 60, 2);
    EXPECT_FLOAT_EQ(creep->getPositionY(), 10);
    frames(90);
    EXPECT_TRUE(creep->getMoveFinished());
    EXPECT_TRUE(board->getUnits().empty());
    EXPECT_EQ(creep->getParent(), nullptr);
    EXPECT_EQ(board->health, 20 - 2);
    EXPECT_EQ(board->getCreepsKilled(), 0);
    EXPECT_EQ(board->gold, 0);
}

// With no routes there is nothing to take the index modulo of, so createCreep() must return null
// before it gets that far. The message is expected once for the two refusals.
TEST_F(RouteTest, ABoardWithoutRoutesCreatesNoCreep) {
    board->setCreepsRoutes({});
    EXPECT_FALSE(board->createCreep("walker", RouteSubType::main, 0));
    EXPECT_FALSE(board->createCreep("walker", RouteSubType::random, 0xFFFFFFFFu));
    EXPECT_EQ(logged("the board has no routes"), 1);
    frames(3);
    EXPECT_TRUE(board->getUnits().empty());
}

// The nearest waypoint, (50, 0), is replaced by the creep's own position and the later ones
// follow, so it does not walk back. An empty route becomes a single point where the creep stands.
TEST_F(RouteTest, ReRoutingStartsFromTheNearestWaypoint) {
    // Held: standing on its route's only point, it arrives and leaves the board.
    IntrusivePtr<Unit> creep(place("walker", {52, 1}));
    creep->moveByRoute({{0, 0}, {50, 0}, {100, 0}, {150, 0}});
    EXPECT_EQ(creep->getMover().getRoute(), (RoutePoints{{52, 1}, {100, 0}, {150, 0}}));
    creep->moveByRoute({});
    EXPECT_EQ(creep->getMover().getRoute(), (RoutePoints{{52, 1}}));
    creep->move();
    frames(2);
    EXPECT_TRUE(finite(creep->getPosition()));
    EXPECT_EQ(creep->getPosition(), engine::Vec2(52, 1));
    EXPECT_TRUE(creep->getMoveFinished());
}

// The factor 1.2 reaches the default health once, 100 to 120, and the current health twice, 100 to
// 144, so the creep starts above its default.
TEST_F(RouteTest, HardModeScalesCreepHealth) {
    writeUnit("hundred",
              unitXml("type=\"unit\" unittype=\"creep\" health=\"100\"", "", kAllAngles + creepMachine()));
    board->setGameMode(2);
    Unit* creep = board->createCreep("hundred", RouteSubType::main, 0);
    EXPECT_FLOAT_EQ(creep->getDefaultHealth(), 120);
    EXPECT_FLOAT_EQ(creep->getCurrentHealth(), 144);
    EXPECT_FLOAT_EQ(creep->getDamageRate(), 3);
}

class CollisionTest : public BattleTest {
protected:
    // Each call rewrites the same description before placing, so units with different damping
    // share one name and differ by the text in force when they were created.
    Unit* standing(std::string_view damping, engine::Vec2 at) {
        writeUnit("stander",
                  unitXml("type=\"unit\" unittype=\"creep\" phisics_bodyradius=\"10\" phisics_damping=\"" +
                              std::string(damping) + "\"",
                          "", kAllAngles + creepMachine()));
        return place("stander", at);
    }
};

// Bodies of radius 10 overlap below a distance of 20. Damping 1 holds the rock still, while
// damping 0 lets the pebble move from 6 to 7.2.
TEST_F(CollisionTest, StandingUnitsArePushedApartByTheirDamping) {
    Unit* rock = standing("1", {0, 0});
    Unit* pebble = standing("0", {6, 0});
    board->resolveUnitsCollisitions(0.1f);
    EXPECT_EQ(rock->getPosition(), engine::Vec2(0, 0));
    // delta × 2 dt of the whole push.
    EXPECT_FLOAT_EQ(pebble->getPositionX(), 6 + 6 * 0.2f);
    Unit* far = standing("0", {100, 0});
    board->resolveUnitsCollisitions(0.1f);
    EXPECT_EQ(far->getPosition(), engine::Vec2(100, 0));
}

// The bodies overlap at distance 5, yet the standing one is not pushed either: a pair with a
// walker in it is left alone. No frame runs, so walking cannot alter the positions.
TEST_F(CollisionTest, WalkersAreNotPushed) {
    Unit* walker = standing("0", {0, 0});
    Unit* other = standing("0", {5, 0});
    walker->getMover().setRoute({{0, 0}, {0, 1000}});
    walker->move();
    ASSERT_TRUE(walker->isState(MachineUnit::state_move));
    board->resolveUnitsCollisitions(0.1f);
    EXPECT_EQ(walker->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(other->getPosition(), engine::Vec2(5, 0));
}

// The same seeds replay the same battle.
TEST_F(RouteTest, TheSameSeedGivesTheSameBattle) {
    // Lanes and route indices are random, so equal results depend on newBoard() restarting the
    // random sequence. The new board also needs its routes set again.
    auto play = [this] {
        newBoard();
        board->setCreepsRoutes(routes);
        place("tower_gunman", {100, 40});
        place("tower_magic", {100, 160});
        // Held: a creep that dies or arrives leaves the board.
        std::vector<IntrusivePtr<Unit>> creeps;
        for (const char* kind : {"creep_basic", "creep_armored", "creep_fast", "creep_basic"})
            creeps.emplace_back(board->createCreep(kind, RouteSubType::random, unsigned(lrand48())));
        frames(90);
        std::vector<float> seen;
        for (const IntrusivePtr<Unit>& creep : creeps) {
            seen.push_back(creep->getCurrentHealth());
            seen.push_back(creep->getPositionX());
            seen.push_back(creep->getPositionY());
        }
        return seen;
    };
    std::vector<float> first = play();
    std::vector<float> second = play();
    EXPECT_EQ(first, second);
    // The towers did shoot.
    int hurt = 0;
    // Each creep fills three slots, health first, hence the stride of 3. Without this check two
    // battles in which nothing happened would also compare equal.
    for (std::size_t i = 0; i < first.size(); i += 3) hurt += first[i] < 60;
    EXPECT_GT(hurt, 0);
}

}  // namespace
