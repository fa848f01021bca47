/*
 * Feeds small descriptions with planted faults to the content linter and compares its findings
 * with those faults. messagesFor() writes the text to a temporary folder, lints it by its content
 * path and returns each finding as "line: message". Lines are counted from the opening of the raw
 * string, so reflowing a fixture changes the expected text. The tests also lean on the sample
 * content: names such as creep_basic and magic_orb.xml must exist there, and the numbers of
 * findings depend on which maps it has.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/Macros.h"
#include "engine/core/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "game/BattleContentCheck.h"
#include "game/ContentLinter.h"
#include "support/TempDir.h"
#include "tools/lint/HeadlessLaunch.h"

namespace {

// The launched game over the sample content, with fixture files found after it under their
// content paths.
class BattleContentCheckTest : public testing::Test {
protected:
    void SetUp() override {
        // Silenced before the launch, so that neither its log lines nor those caused by faulty
        // fixtures are printed.
        previousSink_ = engine::Log::setSink([](std::string_view, std::string_view) {});
        std::string error;
        ASSERT_TRUE(launch_.start("", error)) << error;
        std::vector<std::string> paths = engine::FileUtils::shared().searchPaths();
        // Put in front of the launch's own paths, so a fixture such as ini/maps/levels.xml is
        // looked up before the sample's file of that name.
        paths.insert(paths.begin(), fixtures_.path());
        engine::FileUtils::shared().setSearchPaths(paths);
    }
    void TearDown() override {
        engine::Log::setSink(std::move(previousSink_));
        // Frames and macros are held in shared singletons and would otherwise carry over into the
        // next test.
        engine::SpriteFrameCache::shared().removeAllSpriteFrames();
        Macros::clear();
    }
    std::vector<std::string> messagesFor(const std::string& path, const std::string& text) {
        fixtures_.write(path, text);
        // One test can write the same path several times, as the bullet cases do, so no lookup
        // from an earlier round may be reused.
        engine::FileUtils::shared().purgeCache();
        std::vector<std::string> messages;
        for (const LintFinding& finding : ContentLinter().check(path))
            messages.push_back(std::to_string(finding.line) + ": " + finding.message);
        return messages;
    }
    // Matches any part of a message, so a test can quote just the telling words. A leading line
    // number is matched the same way: "1: the map" would also be found in "11: the map". Exact
    // counts beside these checks narrow that down.
    static bool has(const std::vector<std::string>& messages, const std::string& text) {
        for (const std::string& message : messages)
            if (message.find(text) != std::string::npos) return true;
        return false;
    }

    HeadlessLaunch launch_;
    testing_support::TempDir fixtures_;
    engine::Log::Sink previousSink_;
};

TEST_F(BattleContentCheckTest, AGoodMapHasNothingWrongAndEachFaultIsReportedOnItsLine) {
    // The smallest map here that passes: each element supplies something the faulty map below
    // lacks. The default delay on <waves> serves the second wave, which has none of its own.
    const std::string good = R"(<map>
  <normal healths="20" star1="1"/>
  <routes><r name="0"><main><p x="0" y="0"/><p x="9" y="0"/></main></r></routes>
  <towerplaces><p x="1" y="1" active="yes"/></towerplaces>
  <waves defaultdelayonewave="5"><wave><c name="creep_basic"/></wave><wave><c name="creep_fast"/></wave></waves>
  <grid rows="2" cols="2"/>
</map>)";
    EXPECT_TRUE(messagesFor("ini/maps/map91.xml", good).empty());
    std::vector<std::string> bad = messagesFor("ini/maps/map92.xml", R"(<map>
  <normal healths="20"/>
  <routes/>
  <towerplaces><p x="1" y="1"/></towerplaces>
  <waves>
    <wave><c name="creep_ghost"/></wave>
    <wave count="2" defaultname="creep_basic"/>
  </waves>
  <units><u name="statue_missing"/></units>
  <grid rows="0" cols="4"/>
</map>)");
    for (const char* text :
         {"2: \"star1\" of <normal> is missing or below 1", "1: the map has no route",
          "1: the map has no active tower place", "6: the unit \"creep_ghost\" has no file",
          "7: wave 2 of <waves> has no delay", "9: the preloaded unit \"statue_missing\" has no file",
          "10: the grid has fewer than 1 x 1 cells"})
        EXPECT_TRUE(has(bad, text)) << text;
    // Equals the number of texts above, so any further finding fails the test. The first wave has
    // no delay either, and must not be reported for it.
    EXPECT_EQ(bad.size(), 7u);
}

TEST_F(BattleContentCheckTest, UnitsMustBuildAndLeaveTheirDeathState) {
    // The machine enters death from stop and has a <death> entry that leads back. The stuck
    // fixture below keeps the way in and drops the way out.
    EXPECT_TRUE(messagesFor("ini/units/fixture_ok.xml", R"(<units><unit type="unit" unittype="creep">
      <machine_unit start_state="stop"><transitions><stop die="death"/><death stop="stop"/></transitions></machine_unit>
    </unit></units>)")
                    .empty());
    std::vector<std::string> stuck = messagesFor("ini/units/fixture_stuck.xml", R"(<units>
      <unit type="unit"><machine_unit><transitions><stop die="death"/></transitions></machine_unit></unit></units>)");
    EXPECT_TRUE(has(stuck, "2: the unit's machine has no way out of its death state"));
    std::vector<std::string> unbuilt = messagesFor("ini/units/fixture_unbuilt.xml", R"(<units>
      <unit type="no_such_type"/></units>)");
    EXPECT_TRUE(has(unbuilt, "does not build as the board builds it"));
    // A unit's bullet file must build a bullet that leaves its death.
    fixtures_.write("ini/units/bullets/fixture_stays.xml",
                    R"(<node type="bullet"><machine_unit><transitions><readyfire die="death"/></transitions>
                    </machine_unit></node>)");
    // The shooter's own machine can leave its death, so a finding in the cases below comes from
    // the bullet file put in place of BULLET.
    const std::string shooter = R"(<units><unit type="unit" unittype="tower"><bullets filename="BULLET"/>
      <machine_unit start_state="sleep"><transitions><death stop="sleep"/></transitions></machine_unit>
    </unit></units>)";
    // Works on a copy, so each call finds the placeholder again; 6 is the length of "BULLET".
    auto firing = [&](const std::string& bullet) {
        std::string text = shooter;
        text.replace(text.find("BULLET"), 6, bullet);
        return messagesFor("ini/units/fixture_shooter.xml", text);
    };
    EXPECT_TRUE(firing("ini/units/bullets/magic_orb.xml").empty());
    EXPECT_TRUE(
        has(firing("ini/units/bullets/fixture_stays.xml"), "has no way out of its death state, so it"));
    // This bullet file is not written by the test and so cannot be built.
    EXPECT_TRUE(has(firing("ini/units/bullets/fixture_none.xml"), "does not build a bullet"));
    // A template is part of a unit, not a kind of its own.
    EXPECT_TRUE(
        messagesFor("ini/units/templates/fixture.xml", R"(<units><unit health="5"/></units>)").empty());
}

TEST_F(BattleContentCheckTest, TheLevelTableAndTheCardsNameWhatExists) {
    // Level numbers start at 1 and map numbers at 0, so level_6 needs map5.xml and level_2_hard
    // needs map1_hard.xml.
    std::vector<std::string> levels = messagesFor("ini/maps/levels.xml", R"(<levels>
  <level_1/>
  <level_2/>
  <level_3/>
  <level_4/>
  <level_5/>
  <level_6/>
  <level_8/>
  <level_1_hard/>
  <level_2_hard/>
</levels>)");
    EXPECT_TRUE(has(levels, "7: level_6 has no map ini/maps/map5.xml"));
    // level_7 is left out, so level_8 is reported for the gap, and not for its map as well.
    EXPECT_TRUE(has(levels, "8: level_8 follows a gap in the numbering"));
    EXPECT_TRUE(has(levels, "10: level_2_hard has no map ini/maps/map1_hard.xml"));
    // The other six levels yield nothing, which requires map0 to map4 and map0_hard in the sample
    // content.
    EXPECT_EQ(levels.size(), 3u);
    // Parameters are given both as an attribute and as a child element. tower_magic uses the
    // child, and since just its "sellrate" is reported, its cost was read from there.
    std::vector<std::string> cards = messagesFor("ini/cards/cards.xml", R"(<cardslist><cards>
  <tower name="tower_gunman" paramcollection="cost:100,sellrate:0.5"/>
  <tower name="tower_magic"><paramcollection><cost value="9"/></paramcollection></tower>
  <tower name="tower_none" paramcollection="cost:1,sellrate:1"/>
  <hangar name="robot_part_x" paramcollection="skill:robot_skill_x"/>
  <other name="robot_skill_x" paramcollection="cooldown:3"/>
  <hero name="hero_none" paramcollection="cost:5"/>
</cards></cardslist>)");
    // Only towers are sold; parts and robot skills are no units, and parts cost nothing.
    EXPECT_EQ(cards, (std::vector<std::string>{"3: the card \"tower_magic\" has no \"sellrate\"",
                                               "4: the card \"tower_none\" has no unit file",
                                               "6: the card \"robot_skill_x\" has no \"cost\"",
                                               "7: the card \"hero_none\" has no unit file"}));
}

TEST_F(BattleContentCheckTest, MacrosOnlyTheBattleDefinesAreNotReported) {
    EXPECT_TRUE(BattleContentCheck::isRunTimeMacro("unit_position"));
    EXPECT_TRUE(BattleContentCheck::isRunTimeMacro("wave_number"));
    EXPECT_TRUE(BattleContentCheck::isRunTimeMacro("newpos"));
    EXPECT_FALSE(BattleContentCheck::isRunTimeMacro("sound_button"));
    std::vector<std::string> messages =
        messagesFor("ini/fixture_alert.xml", R"(<node type="node" name="##wave_number##">
      <children><node type="node" name="##not_defined_anywhere##"/></children></node>)");
    // One finding, not two: ##wave_number## on the outer node is accepted as a macro the battle
    // sets, while the child's macro is defined nowhere.
    EXPECT_EQ(messages.size(), 1u) << testing::PrintToString(messages);
    EXPECT_TRUE(has(messages, "##not_defined_anywhere##"));
}

// Decorations name their kind's file, whose first element is the picture built as the battle
// builds it; editor scenes a map plays must exist.
TEST_F(BattleContentCheckTest, DecorationsAndTheMapsAnimationsNameWhatExists) {
    // Each list pairs a good name with a bad one: the tree and demo.csb exist in the sample
    // content, the boulder and no_such.csb do not. The single wave needs no delay.
    std::vector<std::string> map = messagesFor("ini/maps/map93.xml", R"(<map>
  <normal healths="20" star1="1"/>
  <routes><r name="0"><main><p x="0" y="0"/><p x="9" y="0"/></main></r></routes>
  <towerplaces><p x="1" y="1" active="yes"/></towerplaces>
  <waves><wave><c name="creep_basic"/></wave></waves>
  <decorations><tree x="5" y="5"/><boulder x="1" y="2"/></decorations>
  <preRunCutscene scene="studio/no_such.csb"/>
  <animations><a scene="studio/demo.csb"/></animations>
</map>)");
    EXPECT_TRUE(has(map, "6: the decoration <boulder> has no file ini/maps/animations/boulder.xml"))
        << testing::PrintToString(map);
    EXPECT_TRUE(has(map, "7: <preRunCutscene> names no editor scene file"));
    EXPECT_EQ(map.size(), 2u) << testing::PrintToString(map);
    std::vector<std::string> picture = messagesFor(
        "ini/maps/animations/fixture_bush.xml",
        R"(<decoration><node type="spriteext" image="units::gs_tree.png" colr="FFFFFF"/></decoration>)");
    // The unknown attribute "colr" is the sole finding, so the picture's frame was found in its
    // atlas.
    EXPECT_EQ(picture.size(), 1u) << testing::PrintToString(picture);
    EXPECT_TRUE(has(picture, "\"colr\""));
    EXPECT_TRUE(has(messagesFor("ini/maps/animations/fixture_empty.xml", "<decoration/>"),
                    "no element for its picture"));
}

// The battle's descriptions use its atlases' frames and the macros the battle sets around them.
TEST_F(BattleContentCheckTest, BattleDescriptionsAreBuiltWithTheBattlesAtlasesAndMacros) {
    // The sample's own text is read before messagesFor() writes the extended copy under the same
    // path. The appended XML comment makes sure the macro occurs in the file, where it must be
    // accepted.
    EXPECT_TRUE(messagesFor("ini/gamescene/herobutton.xml",
                            engine::FileUtils::shared().readText("ini/gamescene/herobutton.xml") +
                                "<!-- ##hero_name## -->")
                    .empty());
    // The same macro in a file at another path is reported, so its acceptance depends on which
    // description uses it.
    std::vector<std::string> other =
        messagesFor("ini/fixture_hero.xml", R"(<node type="node" name="##hero_name##">
      <children><node type="sprite" image="units::gs_place.png"/></children></node>)");
    // The image from the units atlas adds no finding of its own.
    EXPECT_EQ(other.size(), 1u) << testing::PrintToString(other);
    EXPECT_TRUE(has(other, "##hero_name##"));
}

}  // namespace
