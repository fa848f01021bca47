/*
 * Checks how a level's map is read: the file name for a mode, routes, start parameters and tower
 * places, and the number parsing below them. The reading tests parse a short XML text and hand its
 * elements to LevelMap. The number test compares xmlFloat with std::from_chars, first on chosen
 * texts and then on 200000 generated ones.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include <pugixml.hpp>

#include "battle/level/GameMode.h"
#include "battle/level/LevelMap.h"
#include "battle/level/xml_numbers.h"
#include "support/BattleFixture.h"
#include "support/UserDataFixture.h"

namespace {

using LevelMapTest = BattleDataTest;

TEST_F(LevelMapTest, MapFileNamesFollowTheMode) {
    EXPECT_EQ(levelMapFile(7, GameMode::normal), "ini/maps/map7.xml");
    EXPECT_EQ(levelMapFile(7, GameMode::hard), "ini/maps/map7_hard.xml");
    EXPECT_EQ(levelMapFile(7, GameMode::survival), "ini/maps/survival_7.xml");
    EXPECT_EQ(levelMapFile(7, GameMode::multiplayer), "ini/maps/online_7.xml");
    // A mode outside the named ones gives the folder alone, without a file name.
    EXPECT_EQ(levelMapFile(7, GameMode(9)), "ini/maps/");
    EXPECT_EQ(toStr(GameMode(0)), "undefined");
    EXPECT_STREQ(LevelMap::elements(GameMode::survival).waves, "waves_survival");
}

TEST_F(LevelMapTest, RoutesComeInAscendingIndexScaledAndWithoutDuplicates) {
    ScopedConfig config{{"DesignScale", "2"}};
    pugi::xml_document document;
    document.load_string(R"(<routes>
      <r name="5"><main><p x="1" y="2"/></main></r>
      <r name="2" type="sky"><main><p x="3" y="4"/><p x="5"/></main><left><p/></left></r>
      <r name="9"/>
      <r name="2"><main><p x="100"/></main></r>
    </routes>)");
    auto routes = LevelMap::loadRoutes(document.document_element());
    std::vector<int> order;
    for (const auto& [index, route] : routes) order.push_back(index);
    // The text has 5, 2, 9 and 2 again. The result is sorted, and the first route 2 stays: its two
    // points are kept, while the later one with x = 100 is logged and dropped.
    EXPECT_EQ(order, (std::vector<int>{2, 5, 9}));
    EXPECT_EQ(routes[2].type, 2);
    EXPECT_EQ(routes[5].type, 1);
    ASSERT_EQ(routes[2].main.size(), 2u);
    // The scale of 2 turns (3, 4) into (6, 8). A missing y reads as 0, so the second point is (10,
    // 0).
    EXPECT_EQ(routes[2].main[0], engine::Vec2(6, 8));
    EXPECT_EQ(routes[2].main[1], engine::Vec2(10, 0));
    EXPECT_EQ(routes[2].left.size(), 1u);
    EXPECT_TRUE(routes[2].right.empty());
    EXPECT_EQ(logged("duplicate routes by index. index[2]"), 1);
}

TEST_F(LevelMapTest, ParametersAndTowerPlacesReadTheirDefaults) {
    pugi::xml_document document;
    document.load_string(R"(<map startscore="250" healths="20" star1="5" exclude="tower_a,,tower_b">
      <towerplaces><p x="10" y="20" active="yes" towerangles="0,90"/><p x="1"/></towerplaces></map>)");
    LevelMap::Parameters params = LevelMap::loadLevelParams(document.document_element());
    EXPECT_EQ(params.startScore, 250);
    EXPECT_EQ(params.healths, 20);
    EXPECT_EQ(params.star1, 5);
    EXPECT_EQ(params.star3, 0);
    EXPECT_TRUE(params.useRobotAsHealth);
    EXPECT_EQ(params.exclude, (std::vector<std::string>{"tower_a", "tower_b"}));
    auto places = LevelMap::loadTowerPlaces(document.document_element().child("towerplaces"));
    ASSERT_EQ(places.size(), 2u);
    EXPECT_TRUE(places[0].active);
    EXPECT_EQ(places[0].towerAngles, "0,90");
    EXPECT_FALSE(places[1].active);
    EXPECT_FALSE(places[1].second);
}

// Map numbers take a shortcut for plain decimals; it must give the full parser's float, bit for
// bit, and leave everything else to it.
TEST(MapNumbers, PlainDecimalsReadAsTheFullParserReadsThem) {
    auto parsed = [](const std::string& text) {
        pugi::xml_document document;
        // The text goes through a real attribute; the -99 would show wherever the default is taken
        // instead of a parsed value.
        document.append_child("n").append_attribute("v") = text.c_str();
        return xmlFloat(document.first_child().attribute("v"), -99);
    };
    auto full = [](const std::string& text) {
        float value = 0;
        const char* begin = text.c_str();
        // from_chars stops at the first character that does not fit, so 1.5abc gives 1.5; text
        // that starts with no number gives 0.
        if (std::from_chars(begin, begin + text.size(), value).ec != std::errc()) return 0.f;
        return value;
    };
    // Comparing bits tells -0 from 0 and lets a nan match the same nan, which == would not do.
    auto bits = [](float f) {
        std::uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    };
    for (const char* text : {"0",
                             "-0",
                             "1.",
                             ".5",
                             "-.25",
                             "007",
                             "1366",
                             "9999999",
                             "0.1",
                             "0.3",
                             "16777217",
                             "12345678",
                             "0.00000000001",
                             "1.0000000001",
                             "3.4e2",
                             "1e-3",
                             "0x10",
                             "1.5abc",
                             "-",
                             ".",
                             "inf",
                             "nan",
                             "1.2.3",
                             "99999999999999999999",
                             "-9999.999"})
        EXPECT_EQ(bits(parsed(text)), bits(full(text))) << text;
    EXPECT_EQ(parsed(""), -99);
    // from_chars takes neither a leading space nor a plus, so these two are checked against fixed
    // values.
    EXPECT_EQ(parsed(" +2.5"), 2.5f);
    EXPECT_EQ(parsed("+"), 0);
    // Every digit count and decimal place a map may use, over a spread of mantissas, and some
    // numbers too long for the shortcut.
    std::uint32_t mantissa = 1;
    for (int i = 0; i < 200000; ++i) {
        // The fixed start makes each run test the same numbers; the unsigned product wraps around
        // by definition.
        mantissa = mantissa * 1664525u + 1013904223u;
        // Whole numbers below 10000000 are exact in a float's 24 bits. Every seventh text may have
        // eight digits, and past 16777216 that no longer holds for each number.
        std::uint32_t limit = i % 7 == 0 ? 100000000u : 10000000u;
        std::string text = std::to_string(mantissa % limit >> (i % 20));
        std::size_t decimals = std::size_t(i / 20 % 11);
        if (decimals > 0) {
            // Zeros in front leave a digit before the point: 42 with 4 decimals becomes 00042 and
            // then 0.0042.
            if (text.size() <= decimals) text.insert(0, decimals + 1 - text.size(), '0');
            text.insert(text.size() - decimals, ".");
        }
        if (i % 3 == 0) text = "-" + text;
        ASSERT_EQ(bits(parsed(text)), bits(full(text))) << text;
    }
}

}  // namespace
