/*
 * Plays whole levels through LevelRun on a game launched headless and checks how they ended, what
 * was built and what was skipped. Options go into run(), and the Result is examined directly or
 * handed with the same options to SimReport, which gives text, JSON or SVG. With options.build
 * unset the greedy player chooses what to build; a script parsed by parseBuild() takes its place.
 * A run leaves values in the global macro table, which one test reads afterwards and the teardown
 * clears.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <rapidjson/document.h>

#include "app/core/Macros.h"
#include "app/core/json_text.h"
#include "engine/core/Log.h"
#include "engine/resources/SpriteFrameCache.h"
#include "tools/lint/HeadlessLaunch.h"
#include "tools/sim/LevelRun.h"
#include "tools/sim/SimReport.h"

namespace {

// The launched game over the sample content, as the runner's command starts it.
class LevelRunTest : public testing::Test {
protected:
    // The sink is replaced before the launch, so the launch is silent too and TearDown has a sink
    // to restore even when start() fails.
    void SetUp() override {
        previousSink_ = engine::Log::setSink([](std::string_view, std::string_view) {});
        std::string error;
        ASSERT_TRUE(launch_.start("", error)) << error;
    }
    void TearDown() override {
        engine::Log::setSink(std::move(previousSink_));
        engine::SpriteFrameCache::shared().removeAllSpriteFrames();
        Macros::clear();
    }
    // Plays a new LevelRun on each call, so two records share the launched game but no run object.
    static std::string record(const LevelRun::Options& options) {
        LevelRun::Result result = LevelRun().run(options);
        std::string text = SimReport(options, result).text();
        return text;
    }

    HeadlessLaunch launch_;
    engine::Log::Sink previousSink_;
};

TEST_F(LevelRunTest, TheGreedyPlayerWinsTheFirstLevelTheSameWayForTheSameSeed) {
    LevelRun::Options options;
    std::string first = record(options);
    EXPECT_EQ(first.rfind("level 1 normal: won", 0), 0u) << first;
    // Whole texts are compared, so the text report must hold nothing that varies between equal
    // runs, such as the time they took.
    EXPECT_EQ(record(options), first);
    // Once build holds a script the greedy player no longer acts, and the level it won is lost.
    options.build = LevelRun::parseBuild("");
    ASSERT_TRUE(options.build);
    std::string bare = record(options);
    EXPECT_EQ(bare.rfind("level 1 normal: lost, stars 0, health left 0", 0), 0u) << bare;
}

// A step is a name, "@" and either a number or a point. A number is kept as it is, with no point;
// a point such as 400x380 sets the number to -1.
TEST_F(LevelRunTest, BuildScriptsNameKindsAndPlaces) {
    auto steps = LevelRun::parseBuild("tower_gunman@0,tower_magic@12");
    ASSERT_TRUE(steps);
    ASSERT_EQ(steps->size(), 2u);
    EXPECT_EQ((*steps)[1], (LevelRun::Step{"tower_magic", 12, std::nullopt}));
    auto drops = LevelRun::parseBuild("wave@2,hero_ironhand@400x380");
    ASSERT_TRUE(drops);
    EXPECT_EQ((*drops)[0], (LevelRun::Step{"wave", 2, std::nullopt}));
    EXPECT_EQ((*drops)[1], (LevelRun::Step{"hero_ironhand", -1, engine::Vec2(400, 380)}));
    // Among the refused are a missing name or place, a name with path characters, a negative
    // number, trailing characters, and a point given to wave, which takes a number.
    for (const char* bad :
         {"tower_gunman", "@1", "tower_gunman@", "../x@1", "tower_gunman@-1", "a@1x", "wave@1x2", "a@1x2x"})
        EXPECT_FALSE(LevelRun::parseBuild(bad)) << bad;
    LevelRun::Options options;
    // A step that fails does not stop the script. Place 3 is built, 99 is not on the map, the
    // unknown name has no card, the second use of 3 finds it taken, and 4 is built. The skipped
    // steps keep the order of the script.
    options.build =
        LevelRun::parseBuild("tower_gunman@3,tower_gunman@99,no_such_tower@1,tower_gunman@3,tower_gunman@4");
    LevelRun::Result result = LevelRun().run(options);
    EXPECT_EQ(result.built, (std::vector<std::string>{"tower_gunman@3", "tower_gunman@4"}));
    ASSERT_EQ(result.skipped.size(), 3u) << "each step that built nothing says why";
    EXPECT_EQ(result.skipped[0].rfind("tower_gunman@99: the map has ", 0), 0u) << result.skipped[0];
    EXPECT_EQ(result.skipped[1], "no_such_tower@1: no card of that name in ini/cards/cards.xml");
    EXPECT_EQ(result.skipped[2], "tower_gunman@3: that place already holds a tower");
    options.level = 99;
    EXPECT_FALSE(LevelRun().run(options).loaded);
}

TEST_F(LevelRunTest, TheFourthLevelPlaysHeroesAbilitiesTheRobotAndTheRam) {
    LevelRun::Options options;
    options.level = 4;
    options.build = LevelRun::parseBuild(
        "tower_gunman@3,tower_magic@4,hero_ironhand@560x300,hero_ironhand@-5000x-5000,wave@2,"
        "ability_skeleton_squad@700x460,robot_rocket@900x460,ability_fire_rain@900x460,skeleton_call@"
        "560x300");
    ASSERT_TRUE(options.build);
    LevelRun::Result result = LevelRun().run(options);
    ASSERT_TRUE(result.finished);
    // Compares whole entries. Built steps print their point with two decimals, so 560x300 in the
    // script is looked up as "560.00x300.00".
    auto played = [&](const std::string& step) {
        return std::find(result.built.begin(), result.built.end(), step) != result.built.end();
    };
    // The script does not name roadmover_ram; the run adds it to the built list by itself.
    for (const char* step :
         {"hero_ironhand@560.00x300.00", "ability_skeleton_squad@700.00x460.00", "robot_rocket@900.00x460.00",
          "ability_fire_rain@900.00x460.00", "roadmover_ram"})
        EXPECT_TRUE(played(step)) << step << " in " << testing::PrintToString(result.built);
    ASSERT_EQ(result.skipped.size(), 1u);
    EXPECT_EQ(result.skipped[0],
              "hero_ironhand@-5000.00x-5000.00: the path grid does not let a hero stand there");

    // Clearing the script hands the same level to the greedy player, whose rocket is listed
    // without a point.
    options.build.reset();
    LevelRun::Result greedy = LevelRun().run(options);
    EXPECT_TRUE(greedy.finished);
    EXPECT_GT(greedy.finish.stars, 0);
    EXPECT_NE(std::find(greedy.built.begin(), greedy.built.end(), "robot_rocket"), greedy.built.end())
        << "the greedy player fires the robot's rocket";
}

TEST_F(LevelRunTest, TheFifthLevelPlaysTheShadeTheAirshipAndItsMilitia) {
    LevelRun::Options options;
    options.level = 5;
    options.build = LevelRun::parseBuild("tower_gunman@3,tower_magic@4,hero_shade@560x300,tower_gunman@6");
    ASSERT_TRUE(options.build);
    LevelRun::Result result = LevelRun().run(options);
    ASSERT_TRUE(result.finished);
    EXPECT_TRUE(result.skipped.empty()) << testing::PrintToString(result.skipped);
    for (const char* step : {"hero_shade@560.00x300.00", "roadmover_airship"})
        EXPECT_NE(std::find(result.built.begin(), result.built.end(), step), result.built.end())
            << step << " in " << testing::PrintToString(result.built);
    EXPECT_EQ(result.kinds["desant_militia"], 3) << testing::PrintToString(result.kinds);
    EXPECT_GT(result.kinds["creep_raider"], 0);
    // These macros are what the run left in the global table, so they must be read before another
    // run or TearDown changes them.
    EXPECT_EQ(Macros::get("unit"), "hero_shade") << "the raiders wore the shade down and it slipped away";
    EXPECT_NE(Macros::get("oldpos"), Macros::get("newpos"));
}

TEST_F(LevelRunTest, ASurvivalRunStopsAtItsWaveLimitAndReportsAsJsonAndAChart) {
    LevelRun::Options options;
    options.level = 4;
    options.mode = GameMode::survival;
    options.maxWaves = 6;
    LevelRun::Result result = LevelRun().run(options);
    ASSERT_TRUE(result.loaded);
    EXPECT_FALSE(result.finished);
    // Stops the test here if the count is wrong, as waves[5] is read next. Waves are numbered from
    // 1, so index 5 holds wave 6.
    ASSERT_EQ(result.waves.size(), 6u);
    EXPECT_EQ(result.waves[5].wave, 6);
    EXPECT_GT(result.waves[0].creepsAlive, 0);
    SimReport report(options, result);
    rapidjson::Document document;
    ASSERT_TRUE(parseJson(report.json(), document));
    EXPECT_STREQ(document["result"].GetString(), "stopped");
    EXPECT_EQ(document["wave_totals"].Size(), 6u);
    EXPECT_GT(document["faster_than_real_time"].GetDouble(), 1.0);
    std::string svg = report.svg();
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    // The angle brackets make each label match the whole text of an element, not a part of a
    // longer one.
    for (const char* label : {">gold<", ">health left (right)<", ">most creeps alive (right)<", ">wave<",
                              ">health left, creeps alive<"})
        EXPECT_NE(svg.find(label), std::string::npos) << label;
    std::size_t lines = 0;
    // Each search starts one character past the last match, so each <polyline is counted once.
    for (std::size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1))
        ++lines;
    EXPECT_EQ(lines, 3u);
}

}  // namespace
