/*
 * Drives the player's key-value store through its typed accessors, then through the features built
 * on it: level progress, stars, bonus items, hero selection, free time and achievements. Values
 * reach the file through save() or at the end of a frame, and restart() reads them back, so checks
 * made after it cover the file and not just memory. Many expectations also read the raw key behind
 * a feature, which pins the stored format. The last test stands apart and looks at how DeInt lies
 * in memory.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include <pugixml.hpp>

#include "app/core/DeInt.h"
#include "host/AdMob.h"
#include "support/RecordingHostBridge.h"
#include "support/StoppedClock.h"
#include "tests/support/UserDataFixture.h"

namespace {

std::string readAll(const std::string& path) {
    return engine::FileUtils::shared().readText(path);
}

}  // namespace

TEST_F(UserDataTest, TypedValuesReadTheirDefaultsAndSurviveARestart) {
    EXPECT_EQ(store().get_string("absent", "fallback"), "fallback");
    EXPECT_EQ(store().get<int>("absent", 7), 7);
    EXPECT_TRUE(store().get<bool>("absent", true));
    EXPECT_FLOAT_EQ(store().get<float>("absent", 0.25f), 0.25f);

    store().write_string("empty", "");
    EXPECT_EQ(store().get_string("empty", "fallback"), "fallback") << "an empty value reads as the default";
    store().write<int>("crystals", -40);
    store().write<bool>("sound_enabled", false);
    store().write<float>("music_volume", 0.333f);
    store().write<std::string>("tutorial_step", "2c+d");
    // Besides the characters XML has to escape, the newline matters: a parser turns a raw line
    // break in an attribute into a space, so it must be stored as a character reference to come
    // back unchanged.
    store().write_string("quoted", "a<b & \"c\"\n");
    ASSERT_TRUE(store().save());

    restart();
    EXPECT_EQ(store().get<int>("crystals", 0), -40);
    EXPECT_FALSE(store().get<bool>("sound_enabled", true));
    EXPECT_EQ(store().get_string("music_volume"), "0.33") << "floats are stored with two decimals";
    EXPECT_EQ(store().tutorialStep(), "2c+d");
    EXPECT_EQ(store().get_string("quoted"), "a<b & \"c\"\n");
    EXPECT_EQ(store().get_string("empty", "x"), "x");
}

TEST_F(UserDataTest, TheFileKeepsItsLayout) {
    store().write<int>("level_passed", 3);
    store().write<bool>("fullscreen", true);
    ASSERT_TRUE(store().save());
    // Compared byte by byte: one element per key in the order written, the value in an attribute,
    // true as yes, tabs for indentation and a final newline.
    EXPECT_EQ(readAll(file()),
              "<?xml version=\"1.0\"?>\n"
              "<root>\n"
              "\t<level_passed value=\"3\" />\n"
              "\t<fullscreen value=\"yes\" />\n"
              "</root>\n");
}

TEST_F(UserDataTest, KeysThatAreNotXmlNamesAreRefusedAndTheFileStillReads) {
    // A key becomes an element name, and the store's rule is narrower than XML's, which would
    // accept the colon and the accented letters. A refused write is silent and leaves the key
    // reading its default.
    for (const char* key :
         {"1abc", "a b", "ns:key", "", "-dash", ".dot", "\xC3\xA9t\xC3\xA9", "a<b", "a/b"}) {
        store().write_string(key, "x");
        EXPECT_EQ(store().get_string(key, "none"), "none") << key;
    }
    for (const char* key : {"_private", "a-b.c", "Ach_levels9", "tutorial_gl_tower.count"}) {
        store().write_string(key, "x");
        EXPECT_EQ(store().get_string(key), "x") << key;
    }
    ASSERT_TRUE(store().save());

    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(file().c_str()));
    // Four elements for the four accepted keys: a refused key that slipped in would raise the
    // count or make the load fail.
    EXPECT_EQ(std::distance(document.child("root").begin(), document.child("root").end()), 4);
    restart();
    EXPECT_EQ(store().get_string("a-b.c"), "x");
}

TEST_F(UserDataTest, RemovedKeysReadTheirDefault) {
    store().write_string("cpromotion", "[]");
    store().remove("cpromotion");
    store().remove("never_written");
    EXPECT_EQ(store().get_string("cpromotion", "none"), "none");
    store().write_string("cpromotion", "[1]");
    EXPECT_EQ(store().get_string("cpromotion"), "[1]");
}

TEST_F(UserDataTest, LevelProgressCountsPassedLevelsPerMode) {
    constexpr int normal = 1, hard = 2, survival = 3;
    EXPECT_EQ(store().level_getCountPassed(normal), 0);
    EXPECT_EQ(store().level_getCountPassed(survival), -1);
    EXPECT_EQ(store().level_incrementPassed(survival), -1);
    // An unknown mode must not fall through to the normal one, whose key is level_passed.
    store().level_setCountPassed(5, survival);
    EXPECT_EQ(store().get_string("level_passed", "none"), "none");

    store().level_complite(0, normal);
    store().level_complite(0, normal);  // replaying a passed level counts nothing
    EXPECT_EQ(store().level_getCountPassed(normal), 1);
    // Finishing a level adds one when the count is not above its index; it does not jump to index
    // + 1. So two finishes of level 1 take hard from 0 to 1 to 2, while normal stayed at 1 because
    // 1 <= 0 is false.
    store().level_complite(1, hard);
    EXPECT_EQ(store().level_getCountPassed(hard), 1) << "passed count 0 <= index 1";
    store().level_complite(1, hard);
    EXPECT_EQ(store().level_getCountPassed(hard), 2);
    EXPECT_EQ(store().get_string("level_0complite_"), "complite_yes");
    EXPECT_EQ(store().get_string("level_1complite_"), "complite_yes");
    EXPECT_EQ(store().level_incrementPassed(normal), 2);
    EXPECT_EQ(store().get<int>("level_passed"), 2);
    EXPECT_EQ(store().get<int>("level_hard_passed"), 2);
}

TEST_F(UserDataTest, StarsKeepTheBestResultAndTotalThePassedLevels) {
    constexpr int normal = 1, hard = 2;
    std::vector<std::pair<int, int>> totals;
    store().setStarsSink([&totals](int kind, int total) { totals.emplace_back(kind, total); });
    // Set before the scores, because a total takes in the passed levels alone: a count of 5 covers
    // indexes 0 to 4.
    store().level_setCountPassed(5, normal);
    store().level_setCountPassed(1, hard);

    store().level_setScoresByIndex(4, 3, normal);
    store().level_setScoresByIndex(4, 2, normal);  // worse: nothing changes, nothing is told
    store().level_setScoresByIndex(0, 1, normal);
    store().level_setScoresByIndex(7, 3, normal);  // beyond the passed levels: stored, not counted
    store().level_setScoresByIndex(0, 2, hard);
    store().level_setScoresByIndex(0, 3, 4);

    EXPECT_EQ(store().level_getScoresByIndex(4, normal), 3);
    EXPECT_EQ(store().get<int>("level_4scores_"), 3);
    EXPECT_EQ(store().get<int>("level_0_hard_scores_"), 2);
    EXPECT_EQ(store().level_getScoresByIndex(0, 4), -1);
    // Normal reports as 5 and hard as 13. Level 4 gives 3, level 0 lifts the total to 4, and level
    // 7 improves its own score, so the sink is called again with an unchanged 4. The unknown mode
    // 4 reports nothing.
    EXPECT_EQ(totals, (std::vector<std::pair<int, int>>{{5, 3}, {5, 4}, {5, 4}, {13, 2}}));
}

TEST_F(UserDataTest, BonusItemsNeverGoNegativeOrWrapAround) {
    store().bonusitem_add(1, 3);
    store().bonusitem_add(1, -5);
    EXPECT_EQ(store().bonusitem_count(1), 0);
    EXPECT_EQ(store().get_string("bonusitem1"), "0");
    store().bonusitem_add(2, 2'000'000'000);
    // The sum of 4,000,000,000 would wrap to -294,967,296 in 32 bits; it stops at the largest int
    // instead.
    store().bonusitem_add(2, 2'000'000'000);
    EXPECT_EQ(store().bonusitem_count(2), 2'147'483'647);
    EXPECT_EQ(store().bonusitem_count(3), 0);
}

TEST_F(UserDataTest, HeroSelectionFollowsTheConfiguredLimits) {
    // Negative ids are dropped from the stored list, as are ids beyond the known heroes; ids from
    // 0 up then fill it to the minimum, and the maximum cuts the tail. With a count of 5, "-7,999"
    // loses both ids and is filled to {0, 1}. Duplicates such as "4,4" survive reading.
    struct Case {
        const char* min;
        const char* max;
        const char* count;
        const char* stored;
        std::vector<int> selected;
    };
    const Case
        cases[] =
            {
                {"2", "3", "", "5", {5, 0}},
                {"3", "3", "", "", {0, 1, 2}},
                {"2", "2", "", "4,4", {4, 4}},
                {"0", "2", "", "1,2,3", {1, 2}},
                {"0", "3", "", "-7,999", {999}},  // no known hero count: only negative ids go
                {"2", "3", "5", "-7,999", {0, 1}},
                {"4", "4", "3", "", {0, 1, 2}},  // the filling stops at the last hero
                {"", "", "", "1,2", {}},
            };
    for (const Case& c : cases) {
        ScopedConfig config{
            {"heroesCountSelectMin", c.min}, {"heroesCountSelectMax", c.max}, {"heroesCount", c.count}};
        store().write_string("hero_current", c.stored);
        EXPECT_EQ(store().hero_getSelected(), c.selected)
            << c.min << " " << c.max << " " << c.count << " '" << c.stored << "'";
    }
}

TEST_F(UserDataTest, SelectingAHeroReplacesTheOldestAndTellsTheObservers) {
    ScopedConfig config{{"heroesCountSelectMin", "0"}, {"heroesCountSelectMax", "3"}};
    int told = 0;
    store().observerHeroes.add(1, [&told] { ++told; });

    // The second 3 is dropped and the first keeps its place. This call tells the observers once,
    // as does each of the three hero_select calls, which makes 4; the plain write_string tells
    // nobody.
    store().hero_writeArray({3, 1, 3, 2});
    EXPECT_EQ(store().get_string("hero_current"), "3,1,2");
    store().hero_select(4);
    EXPECT_EQ(store().get_string("hero_current"), "1,2,4");
    store().hero_select(1);
    EXPECT_EQ(store().get_string("hero_current"), "2,4,1") << "a selected hero moves to the end";
    store().write_string("hero_current", "");
    store().hero_select(6);
    EXPECT_EQ(store().get_string("hero_current"), "6");
    EXPECT_EQ(told, 4);
    // The observer refers to a local counter, so it has to go before the test returns.
    store().observerHeroes.remove(1);
}

TEST_F(UserDataTest, SelectingAHeroWithoutHeroLimitsDoesNotFail) {
    // Starts with nothing selected and a maximum of 0, so making room must cope with an empty
    // list. The newest hero is stored even so, in place of the last one; the limit applies on
    // reading.
    store().hero_select(3);
    EXPECT_EQ(store().get_string("hero_current"), "3");
    EXPECT_TRUE(store().hero_getSelected().empty()) << "a maximum of 0 selects nobody";
    store().hero_select(3);
    store().hero_select(4);
    EXPECT_EQ(store().get_string("hero_current"), "4");
}

TEST_F(UserDataTest, FreeTimeExtendsFromNowOrFromItsEnd) {
    EXPECT_EQ(store().freeUntil(), 0);
    EXPECT_FALSE(store().isFree());

    // The real clock may tick during the call, so the expected end is bracketed by two readings.
    // The argument is in hours: 2 gives 7200 seconds.
    std::int64_t before = UserData::getCurrentTime();
    store().setFreeUntil(2);
    std::int64_t after = UserData::getCurrentTime();
    EXPECT_GE(store().freeUntil(), before + 7200);
    EXPECT_LE(store().freeUntil(), after + 7200);
    EXPECT_TRUE(store().isFree());

    // An hour ahead, beyond what 32 bits hold: the year 2100.
    constexpr std::int64_t later = 4'102'444'800;
    // Above 2,147,483,647, so a signed 32-bit step in writing, saving or parsing would spoil the
    // value. As this end is still ahead, the two hours below are added to it and not to the
    // present time.
    store().write<std::int64_t>("freeUntil", later);
    ASSERT_TRUE(store().save());
    restart();
    EXPECT_EQ(store().freeUntil(), later);
    store().setFreeUntil(2);
    EXPECT_EQ(store().freeUntil(), later + 7200);
    restart();
    EXPECT_EQ(store().get_string("freeUntil"), "4102452000") << "setFreeUntil saves";
    EXPECT_TRUE(store().isFree());
}

TEST_F(UserDataTest, StoredFreeTimeEndsWhenTheClockPassesIt) {
    // A stopped clock allows exact checks one second apart: at 7200 the time is still free, as the
    // end is inclusive, and at 7201 it is over.
    testing_support::StoppedClock clock;
    EXPECT_EQ(UserData::getCurrentTime(), clock.kStart);
    store().setFreeUntil(2);
    EXPECT_EQ(store().freeUntil(), clock.kStart + 7200);

    clock.advance(7199);
    restart();
    EXPECT_TRUE(store().isFree()) << "the stored end is read back";
    clock.advance(1);
    EXPECT_TRUE(store().isFree()) << "free up to its last second";
    clock.advance(1);
    EXPECT_FALSE(store().isFree());
    store().setFreeUntil(1);
    EXPECT_EQ(store().freeUntil(), clock.kStart + 7201 + 3600) << "an ended free time extends from now";
}

TEST_F(UserDataTest, AchievementsUnlockOnceWhenTheirCounterReachesTheThreshold) {
    auto host = std::make_unique<RecordingHostBridge>();
    // install() takes ownership of the host, so this plain pointer just looks on. It must not be
    // used after the host is replaced at the end of the test.
    RecordingHostBridge* calls = host.get();
    const std::string activity = std::string("org/deckguard/game/") + std::string(AdMob::kActivity);
    host->provide(activity, "unlockAchievement", "(Ljava/lang/String;)V");
    HostBridge::install(std::move(host));
    auto unlocked = [calls] {
        std::vector<std::string> ids;
        for (const auto& call : calls->calls) ids.push_back(std::get<std::string>(call.arguments.at(0)));
        return ids;
    };

    // Both keys must be in place before loadAchievements: ach_ plus the type holds the counter,
    // and achievement_ plus the id marks an achievement as unlocked.
    store().write<int>("ach_levels", 1);
    store().write<bool>("achievement_stars_30", true);  // unlocked in an earlier run
    store().loadAchievements();
    ASSERT_EQ(store().achievements().at("levels").size(), 2u);
    EXPECT_FALSE(store().achievements().at("stars").front().locked);
    EXPECT_EQ(store().achievements().at("creeps").front().value, 100);

    store().achievementCounter("levels", 1);
    EXPECT_TRUE(unlocked().empty()) << "no counter before loopAchievements";
    store().loopAchievements();
    EXPECT_EQ(unlocked(), std::vector<std::string>{"CgkIdeckguard_levels_1"});
    EXPECT_TRUE(store().get<bool>("achievement_levels_1"));

    // The call made before loopAchievements was not counted, so this is 1 + 9 = 10, which unlocks
    // the second achievement; the step to 11 unlocks nothing again.
    store().achievementCounter("levels", 9);
    store().achievementCounter("levels", 1);
    EXPECT_EQ(store().achievementValue("levels"), 11);
    store().achievementSetValue("creeps", 50);
    store().achievementSetValue("creeps", 20);
    EXPECT_EQ(store().achievementValue("creeps"), 50);
    // Makes no host call, since the stored flag already marks this achievement as unlocked.
    store().achievementSetValue("stars", 40);
    EXPECT_EQ(unlocked(), (std::vector<std::string>{"CgkIdeckguard_levels_1", "CgkIdeckguard_levels_10"}));

    frame();
    restart();
    EXPECT_EQ(store().get<int>("ach_levels"), 11) << "counter changes save";
    EXPECT_EQ(store().get<int>("ach_creeps"), 50);
    EXPECT_TRUE(store().get<bool>("achievement_levels_10"));
    HostBridge::install(nullptr);
}

// The battle counts kills many a frame: the file is written once, when the frame ends.
TEST_F(UserDataTest, CounterChangesOfOneFrameSaveOnceAtItsEnd) {
    dir_.write("ini/achievements.xml", R"(<a><x type="kills" id="k" value="1000000"/></a>)");
    // The search path points at the test's directory just while the achievements load, and is
    // emptied again right after.
    engine::FileUtils::shared().setSearchPaths({dir_.path()});
    store().loadAchievements();
    engine::FileUtils::shared().setSearchPaths({});
    store().loopAchievements();
    int writes = 0;
    // Counts the writes but still puts the bytes on disk, since the restart below reads the file.
    // A short write reports failure.
    store().setWriter([&writes](int fd, std::string_view bytes) {
        ++writes;
        return ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    });

    for (int kill = 0; kill < 500; ++kill) store().achievementCounter("kills", 1);
    // Lower than the 500 already reached, so it changes nothing; one more kill later makes the
    // stored 501.
    store().achievementSetValue("kills", 20);
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(store().hasPendingSave());
    frame();
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(store().hasPendingSave());
    frame();
    EXPECT_EQ(writes, 1) << "nothing new, nothing written";

    store().achievementCounter("kills", 1);
    EXPECT_TRUE(store().save()) << "an explicit save takes the batched one along";
    frame();
    EXPECT_EQ(writes, 2);
    restart();
    EXPECT_EQ(store().get<int>("ach_kills"), 501);
}

TEST(DeInt, NeverHoldsThePlainValue) {
    for (int value : {0, 1, -1, 12345, 2'147'483'647}) {
        DeInt masked(value);
        std::uint32_t words[2];
        static_assert(sizeof(masked) == sizeof(words));
        std::memcpy(words, &masked, sizeof words);
        EXPECT_NE(words[1], std::uint32_t(value));
        EXPECT_EQ(masked.get(), value);
        masked += 10;
        // The expected sum is unsigned because the largest int overflows here: 2,147,483,647 + 10
        // wraps to -2,147,483,639, where signed addition would be undefined.
        EXPECT_EQ(int(masked), int(std::uint32_t(value) + 10u));
    }
}
