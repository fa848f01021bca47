/*
 * Runs the battle's main layer in whole opened levels and checks its sounds, wave bonus, place
 * picking, hero taps, opening camera flight, speed mode and drawn routes. Most tests open a level,
 * drive the layer directly or let frames run, then read its state back. Tests that need a special
 * map write it as map 5 first, because the level reads its map while opening. Units are written as
 * files and built by name through the board. Gold, macros, the audio device and the scheduler are
 * shared objects that outlive a single layer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "battle/grid/AStarGrid.h"
#include "battle/units/UnitInfo.h"
#include "battle_ui/layer/RouteDrawing.h"
#include "battle_ui/places/TowerPlace.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/runtime/Touch.h"
#include "framework/menus/Scroller.h"
#include "tests/support/BattleScreenFixture.h"

namespace {

const std::string kOneWave =
    "<wave><creep name=\"creep_basic\" delay=\"1\" score=\"5\" healthrate=\"1\"/></wave>";

// The effects the battle plays, by path.
class RecordingDevice : public engine::SilentAudioDevice {
public:
    // Keeps a reference, not a copy, so the list must outlive the device's use.
    explicit RecordingDevice(std::vector<std::string>& played) : played_(played) {}
    // Notes the path first, then leaves the result to the silent device, so callers see its normal
    // return value.
    int startEffect(int id, const std::string& path, bool loop, float volume) override {
        played_.push_back(path);
        return engine::SilentAudioDevice::startEffect(id, path, loop, volume);
    }

private:
    std::vector<std::string>& played_;
};

class GameLayerTest : public BattleScreenTest {
protected:
    // A unit of its own kind, written to the test's folder, on the board at a point.
    Unit* addUnit(const std::string& name, const std::string& attributes, engine::Vec2 at,
                  const std::string& children = "") {
        // The unit's name is also its file name. Both caches are emptied after the write, so that
        // the kind is read from the new file even if an earlier one was loaded under the same
        // name.
        write("ini/units/" + name + ".xml", unitXml(attributes, "", children));
        engine::FileUtils::shared().purgeCache();
        UnitInfo::shared().clear();
        IntrusivePtr<Unit> unit = board()->buildCreep(name);
        if (!unit) return nullptr;
        unit->setName(name);
        unit->setPosition(at);
        board()->addUnit(unit.get());
        // The local reference ends here, so the caller gets a borrowed pointer that lives only as
        // long as the board or another owner holds the unit.
        return unit.get();
    }
};

}  // namespace

TEST_F(GameLayerTest, TheBattlesStartAndEndPlayTheirSounds) {
    std::vector<std::string> played;
    // Installed before the level opens, since the start sound is one of the effects to be caught.
    engine::Audio::install(std::make_unique<RecordingDevice>(played));
    // The sound folder and extension the launch defines.
    Macros::set("sound_dir", "audio/sound/");
    Macros::set("sound_ext", ".mp3");
    auto playedEnding = [&played](const std::string& name) {
        // Compares only the end of the path, so a folder put in front of it does not matter.
        return std::any_of(played.begin(), played.end(),
                           [&name](const std::string& path) { return path.ends_with(name); });
    };
    open(0);
    seconds(1);
    EXPECT_TRUE(playedEnding("audio/sound/game_start.mp3"));
    FinishLevelParams lost;
    layer()->onFinishGame(lost);
    EXPECT_TRUE(playedEnding("audio/sound/game_fail.mp3"));
    // The device refers to the local list, so it is replaced before that list goes out of scope.
    engine::Audio::install(nullptr);
}

TEST_F(GameLayerTest, TheEarlyStartBonusShrinksOverTheIconsTime) {
    struct Case {
        float elapsed, total;
        int bonus;
    };
    // The bonus falls in proportion to the time used and loses its fraction: 5 of 10 seconds
    // leaves 20 × 0.5 = 10, and 9.9 leaves 0.2, which becomes 0. A negative elapsed time counts as
    // none and gives the full 20, while a total that is zero, negative or tiny gives 0 even at the
    // very start.
    for (const Case& c :
         {Case{0, 10, 20}, Case{5, 10, 10}, Case{9.9f, 10, 0}, Case{10, 10, 0}, Case{12, 10, 0},
          Case{-3, 10, 20}, Case{0, 0.001f, 0}, Case{0, 0, 0}, Case{0, -1, 0}})
        EXPECT_EQ(GameLayer::startWaveBonus(20, c.elapsed, c.total), c.bonus)
            << c.elapsed << " of " << c.total;
}

TEST_F(GameLayerTest, ReadsTheStartBonusAndTheWaveCooldown) {
    open(1);
    EXPECT_EQ(layer()->getStartWaveBonus(), 20);
    EXPECT_FLOAT_EQ(interface()->getWaveCooldown(), 20);
    frames(2);
    // The first wave's icon has been made, with its own short delay.
    EXPECT_FLOAT_EQ(interface()->getWaveCooldown(), 0.1f);
}

TEST_F(GameLayerTest, FiftyGoldIsTheGearTutorialsMarkNotFortyNine) {
    open(1);
    // Drops what opening the level recorded, so that the counts below come from the two gold
    // changes alone.
    tutorialEvents.clear();
    ScoreCounter::shared().setMoney(ScoreCounter::kGold, 49, false);
    EXPECT_EQ(tutorialCount("level_collect_gear_50"), 0);
    ScoreCounter::shared().setMoney(ScoreCounter::kGold, 50, false);
    EXPECT_EQ(tutorialCount("level_collect_gear_50"), 1);
}

// Two places that both take a point: the nearer one wins, a tie goes to the earlier one.
TEST_F(GameLayerTest, OverlappingPlacesGiveTheNearerOneAndTiesToTheEarlier) {
    preferTestFiles();
    writeMap(5, "<place x=\"300\" y=\"500\" active=\"yes\"/><place x=\"400\" y=\"500\" active=\"yes\"/>",
             kOneWave);
    open(5);
    TowerPlace* first = layer()->getTowerPlace(0);
    TowerPlace* second = layer()->getTowerPlace(1);
    ASSERT_TRUE(first && second);
    // The squared distances are 40² + 5² = 1625 to the first place and 60² + 5² = 3625 to the
    // second. The next point mirrors this, and at {350, 510} both are 50² + 10² = 2600, so the
    // earlier index decides.
    EXPECT_EQ(layer()->getTowerPlaceAt({340, 505}), first);
    EXPECT_EQ(layer()->getTowerPlaceAt({360, 505}), second);
    EXPECT_EQ(layer()->getTowerPlaceAt({350, 510}), first);
    // Compares addresses: the layer hands out the place's own definition, not a copy.
    EXPECT_EQ(layer()->getTowerPlaceInLocation({360, 505}), &second->getDefinition());
    // A place whose point another place takes is not made.
    EXPECT_FALSE(layer()->addTowerPlace({{330, 500}, true, false, ""}));
    EXPECT_EQ(layer()->getTowerPlaceNodes().size(), 2u);
}

TEST_F(GameLayerTest, ATapWithAHeroSelectedSendsItThereAndClearsTheSelection) {
    open(1);
    std::vector<engine::Vec2> sent;
    // Takes the place of the real movement, so the order to move is recorded and the hero stays
    // where it is.
    layer()->setHeroMover([&](Unit*, engine::Vec2 to) { sent.push_back(to); });
    Unit* hero = addUnit("probe_hero", "type=\"unit\" unittype=\"hero\" health=\"100\"", {500, 500});
    Unit* other = addUnit("probe_tower", "type=\"unit\" unittype=\"tower\" health=\"100\"", {700, 500});
    ASSERT_TRUE(hero && other);
    // About 11 units away from the hero, so selection works by nearness and needs no exact hit.
    layer()->onTap({510, 505});
    EXPECT_EQ(layer()->getSelectedUnit(), hero);
    // Even onto another unit, the tap moves the hero.
    layer()->onTap({700, 500});
    EXPECT_EQ(sent, (std::vector<engine::Vec2>{{700, 500}}));
    EXPECT_EQ(layer()->getSelectedUnit(), nullptr);
}

// The camera flies from the far end of the wider map to the end where the road starts, then the
// interface starts taking touches.
TEST_F(GameLayerTest, TheCameraFliesToTheRoadsStartBeforeTheFirstWave) {
    preferTestFiles();
    writeMap(5, "<place x=\"300\" y=\"500\" active=\"yes\"/>", kOneWave);
    open(5);
    GameLayer::Flight flight;
    ASSERT_TRUE(layer()->computeFlight(flight));
    // The width as it appears on screen, after the scroller's scale.
    float wide = layer()->getBackground()->getContentSize().width * layer()->getScroller()->getScrollScale();
    EXPECT_FLOAT_EQ(flight.target.x, 0);
    // A scroll position of 0 shows the map's left edge, and 960 minus the scaled width shows its
    // right edge. A 1366 wide map at scale 1 would give 960 − 1366 = −406.
    EXPECT_NEAR(flight.start.x, 960 - wide, 0.01);
    EXPECT_LT(flight.start.x, 0);
    frames(3);
    EXPECT_TRUE(layer()->isCameraFlying());
    EXPECT_FALSE(interface()->isGameStarted());
    seconds(1.0f);
    // A second in, the camera still rests at the start of the flight; the 1.6 seconds that follow
    // cover the rest of the wait and the whole move.
    EXPECT_NEAR(layer()->getScroller()->getScrollPosition().x, flight.start.x, 0.5);
    seconds(1.6f);
    EXPECT_FALSE(layer()->isCameraFlying());
    EXPECT_NEAR(layer()->getScroller()->getScrollPosition().x, flight.target.x, 0.5);
    EXPECT_TRUE(interface()->isGameStarted());
}

TEST_F(GameLayerTest, AMapWithoutRoutesStartsWithoutAFlight) {
    preferTestFiles();
    // There is a wave but no route, so no road start exists to fly to and the interface must open
    // without waiting for a flight.
    write("ini/maps/map5.xml",
          "<map size=\"1366x768\"><normal startscore=\"500\" healths=\"20\" star1=\"1\"/><towerplaces><place "
          "x=\"300\" "
          "y=\"500\" active=\"yes\"/></towerplaces><waves>" +
              kOneWave + "</waves></map>");
    engine::FileUtils::shared().purgeCache();
    open(5);
    frames(5);
    EXPECT_FALSE(layer()->isCameraFlying());
    EXPECT_TRUE(interface()->isGameStarted());
}

TEST_F(GameLayerTest, AMissingBackgroundGivesAnEmptyMapOfTheMapsSize) {
    preferTestFiles();
    writeMap(5, "<place x=\"300\" y=\"500\" active=\"yes\"/>", kOneWave, "", " bg=\"missing.jpg\"");
    open(5);
    ASSERT_NE(layer()->getBackground(), nullptr);
    EXPECT_EQ(layer()->getBackground()->getContentSize(), (engine::Size{1366, 768}));
    float scale = layer()->getScroller()->getScrollScale();
    // A scale got by dividing by an empty background's size would be infinite or not a number.
    EXPECT_TRUE(std::isfinite(scale));
    EXPECT_GT(scale, 0);
}

TEST_F(GameLayerTest, FastModeUsesTheSpeedRateAndLeavingTheBattleRestoresTheTime) {
    open(1);
    // The scheduler belongs to the director and not to the battle, so a rate left at 2 would also
    // speed up the next scene.
    engine::Scheduler& scheduler = engine::Director::instance().getScheduler();
    layer()->setFastMode(true);
    EXPECT_FLOAT_EQ(scheduler.getTimeScale(), 2);
    layer()->setFastMode(false);
    EXPECT_FLOAT_EQ(scheduler.getTimeScale(), 1);
    layer()->setFastMode(true);
    engine::Director::instance().replaceScene(engine::Scene::create());
    frames(2);
    EXPECT_FLOAT_EQ(scheduler.getTimeScale(), 1);
}

TEST_F(GameLayerTest, RouteSimplificationKeepsPointsAndCellsInStep) {
    struct Case {
        std::vector<RouteDrawing::Cell> cells;
        std::size_t left;
    };
    // A cell in the middle of a straight run goes: {1, 0} in the third case and {1, 1} in the
    // fifth. Corners stay, so the staircase of the fourth case keeps its four cells. The U turn is
    // cut down to its first and last cell.
    const std::vector<Case> cases{
        {{{0, 0}, {1, 0}}, 2},
        {{{0, 0}, {1, 0}, {1, 1}}, 3},
        {{{0, 0}, {1, 0}, {2, 0}, {2, 1}}, 3},
        {{{0, 0}, {1, 0}, {1, 1}, {2, 1}}, 4},
        {{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}}, 4},
        // A U turn: the cell three on is a neighbour of the first.
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2},
    };
    for (const Case& c : cases) {
        RouteDrawing route;
        for (const RouteDrawing::Cell& cell : c.cells)
            route.append({float(cell.first * 10), float(cell.second * 10)}, cell, {-100, -100});
        route.simplify();
        EXPECT_EQ(route.points.size(), route.cells.size());
        EXPECT_EQ(route.cells.size(), c.left) << c.cells.size() << " cells";
        // Each point was made as ten times its cell, so a point removed without its cell would
        // show up here as a mismatch.
        for (std::size_t i = 0; i < route.cells.size(); ++i)
            EXPECT_EQ(route.points[i],
                      (engine::Vec2{float(route.cells[i].first * 10), float(route.cells[i].second * 10)}));
    }
}

// A road mover's route drawn past its "available_distance" is abandoned: the unit is dropped and
// goes nowhere; a route within it is walked.
TEST_F(GameLayerTest, ARouteDrawnTooLongDropsTheRoadMover) {
    preferTestFiles();
    std::string cells(10 * 10, '1');
    writeMap(5, "<place x=\"300\" y=\"500\" active=\"yes\"/>", kOneWave,
             "<grid rows=\"10\" cols=\"10\" cellsize=\"73x36\" offset=\"0x0\" grid=\"" + cells + "\"/>");
    open(5);
    AStarGrid* grid = board()->getGrid();
    ASSERT_NE(grid, nullptr);
    // Moves a finger through the centres of cells 1 to steps in row 2, one touch a cell, and stops
    // as soon as the layer gives up the route.
    auto drawAlong = [&](Unit* mover, int steps) {
        for (int i = 1; i <= steps; ++i) {
            engine::Vec2 centre = grid->getCellPosition(i, 2);
            auto touch = make_intrusive<engine::Touch>(1, screenOf(centre));
            layer()->onTouchesMoved({touch.get()});
            if (!layer()->isRouteSelecting()) return;
        }
        (void)mover;
    };
    // Six cells of 73 by 36 go well past 60 and stay far below 100000, so the first mover's route
    // is broken off and the second's is kept.
    for (const auto& [limit, dropped] : {std::pair{"60", true}, std::pair{"100000", false}}) {
        Unit* mover = addUnit(
            std::string("probe_mover") + (dropped ? "a" : "b"),
            "type=\"unit\" unittype=\"roadmover\" health=\"50\"", grid->getCellPosition(0, 2),
            "<paramcollection><available_distance value=\"" + std::string(limit) + "\"/></paramcollection>");
        ASSERT_NE(mover, nullptr);
        layer()->onCreateUnit(mover);
        ASSERT_TRUE(layer()->isRouteSelecting());
        drawAlong(mover, 6);
        // Only a route still being drawn needs the tap that finishes it; the one that grew too
        // long has already ended.
        if (layer()->isRouteSelecting()) layer()->onTap(mover->getPosition());
        EXPECT_FALSE(layer()->isRouteSelecting());
        EXPECT_EQ(mover->getCurrentHealth() <= 0, dropped) << limit;
        EXPECT_EQ(mover->getMover().getRoute().empty(), dropped) << limit;
    }
}
