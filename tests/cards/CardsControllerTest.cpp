/*
 * Tests the card catalogue and what a player's profile keeps about it: copies, deck, new cards and
 * the running upgrade. Content is written as XML files and read by reload(), which joins it with
 * the collection text saved in UserData, so saved text and default decks must be in place before
 * catalogue() is called. Changes go back into UserData as text, and restart() reads it again to
 * show what was really kept. The controller, the user data and the new-card list are shared
 * objects that live on between tests, which is why the fixture reloads them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/core/Macros.h"
#include "app/services/UserData.h"
#include "battle/score/ScoreCounter.h"
#include "cards/CardsController.h"
#include "cards/NewCardsCollection.h"
#include "support/BattleFixture.h"
#include "support/StoppedClock.h"

namespace {

// Content and saved data of the test's own; restart() is the next start of the game.
class CardsControllerTest : public BattleDataTest {
protected:
    // The new-card list is shared, so it is read again from this test's own saves; otherwise names
    // from an earlier test could remain.
    void SetUp() override {
        BattleDataTest::SetUp();
        NewCardsCollection::shared().load();
    }
    static CardsController& cards() { return CardsController::shared(); }
    static UserData& data() { return UserData::shared(); }
    // The extra tables, such as slots or upgradetime, go beside the cards element, not inside it.
    // The file cache is purged because a test may write the same path twice, and reload() would
    // otherwise get the old text.
    void catalogue(std::string_view cardsXml, std::string_view tables = "") {
        write("ini/cards/cards.xml", "<cardslist><cards>" + std::string(cardsXml) + "</cards>" +
                                         std::string(tables) + "</cardslist>");
        engine::FileUtils::shared().purgeCache();
        cards().reload();
    }
    // Only writes the file. The decks are applied by a reload, so call this before catalogue().
    void defaultDecks(std::string_view decks) {
        write("ini/cards/default_decks.xml", "<decks>" + std::string(decks) + "</decks>");
        engine::FileUtils::shared().purgeCache();
    }
    // User data comes first: the other two read their saved text from it.
    static void restart() {
        data().load();
        cards().reload();
        NewCardsCollection::shared().load();
    }
    static std::string saved() { return data().get_string(CardsController::kCollectionKey); }
    // Commas are put around both texts so that only a whole entry matches. "tower_b|no" is not
    // found inside "tower_b|no|1.00x1.00", and "x" is not found inside "1.00x1.00".
    static bool savedHas(std::string_view entry) {
        return ("," + saved() + ",").find("," + std::string(entry) + ",") != std::string::npos;
    }
};

// The first name has the higher rarity number, so sorting by rarity and sorting by name give
// different orders.
const char* const kThreeTowers = R"(<tower name="tower_a" rarity="2"/><tower name="tower_b" rarity="1"/>
    <tower name="tower_c" rarity="1"/>)";

TEST_F(CardsControllerTest, CardsCarryTheirTypeTargetAndParameters) {
    // Parameters may come as an attribute list or as child elements. The last tower has no name
    // and must not become a card.
    write("ini/cards/cards.xml", R"(<cardslist><cards>
      <tower name="tower_gunman" paramcollection="cost:100,sellrate:0.6" rarity="1"/>
      <ability name="ability_fire_rain" availabled="no"><paramcollection><cost value="50"/></paramcollection></ability>
      <hero name="hero_knight" target="no"/>
      <tower paramcollection="cost:1"/>
    </cards></cardslist>)");
    cards().reload();
    const Card* gunman = cards().getCard("tower_gunman");
    ASSERT_NE(gunman, nullptr);
    EXPECT_EQ(gunman->type, Card::tower);
    // No target is written for the gunman or the rain: a tower then aims at a tower place and an
    // ability at the road.
    EXPECT_EQ(gunman->target, Card::tower_place);
    EXPECT_EQ(gunman->getIntParameter("cost"), 100);
    EXPECT_FLOAT_EQ(gunman->getFloatParameter("sellrate"), 0.6f);
    // A parameter the card lacks reads as 0.
    EXPECT_EQ(gunman->getIntParameter("cooldown"), 0);
    const Card* rain = cards().getCard("ability_fire_rain");
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->getIntParameter("cost"), 50);
    EXPECT_EQ(rain->target, Card::road);
    EXPECT_FALSE(rain->available);
    EXPECT_EQ(cards().getCard("hero_knight")->target, Card::no);
    // Types are bits, so a mask asks for several at once. The gunman and the knight match; the
    // nameless tower is not counted.
    EXPECT_EQ(cards().getCards(Card::tower | Card::hero).size(), 2u);
    EXPECT_EQ(cards().getCard("missing"), nullptr);
    write("ini/cards/cards.xml", "<broken");
    engine::FileUtils::shared().purgeCache();
    cards().reload();
    // The mask 31 is 1 + 2 + 4 + 8 + 16, the five type bits. A file that does not parse leaves an
    // empty catalogue, not the previous one.
    EXPECT_TRUE(cards().getCards(31).empty());
}

TEST(CardTexts, TextsOutsideTheTablesFallBack) {
    struct TypeCase {
        std::string_view text;
        Card::Type type;
    };
    // Matching is exact, capitals included: "Hero" falls back to tower just like "robot" and the
    // empty text.
    for (const TypeCase& c : std::vector<TypeCase>{{"tower", Card::tower},
                                                   {"hero", Card::hero},
                                                   {"ability", Card::ability},
                                                   {"hangar", Card::hangar},
                                                   {"other", Card::other},
                                                   {"robot", Card::tower},
                                                   {"Hero", Card::tower},
                                                   {"", Card::tower}})
        EXPECT_EQ(Card::strToType(c.text), c.type) << c.text;
    struct TypeName {
        int type;
        std::string_view text;
    };
    // Only single known bits have a text. A mix such as 3 reads "tower", and so does 16, so
    // "other" does not survive the way to a number and back.
    for (const TypeName& c : std::vector<TypeName>{{1, "tower"},
                                                   {2, "hero"},
                                                   {4, "ability"},
                                                   {8, "hangar"},
                                                   {16, "tower"},
                                                   {3, "tower"},
                                                   {0, "tower"}})
        EXPECT_EQ(Card::typeToStr(c.type), c.text) << c.type;
    struct TargetCase {
        std::string_view text;
        Card::Target target;
    };
    for (const TargetCase& c : std::vector<TargetCase>{{"no", Card::no},
                                                       {"road", Card::road},
                                                       {"tower_place", Card::tower_place},
                                                       {"sky", Card::road},
                                                       {"", Card::road}})
        EXPECT_EQ(Card::strToTarget(c.text), c.target) << c.text;
    struct TargetName {
        int target;
        std::string_view text;
    };
    // Mixed or zero targets fall back to "road", the same fallback the texts have.
    for (const TargetName& c :
         std::vector<TargetName>{{1, "no"}, {2, "road"}, {4, "tower_place"}, {7, "road"}, {0, "road"}})
        EXPECT_EQ(Card::targetToStr(c.target), c.text) << c.target;
}

TEST_F(CardsControllerTest, UnknownElementsAndTargetsReadAsTowersOnTheRoad) {
    // An unknown element becomes a tower and takes the tower's default target. An unknown target
    // text is different: it gives the road even for a tower.
    catalogue(R"(<spell name="spell_x"/><tower name="tower_a" target="sky"/><hangar name="part_a"/>)");
    EXPECT_EQ(cards().getCard("spell_x")->type, Card::tower);
    EXPECT_EQ(cards().getCard("spell_x")->target, Card::tower_place);
    EXPECT_EQ(cards().getCard("tower_a")->target, Card::road);
    EXPECT_EQ(cards().getCard("part_a")->target, Card::road);
}

TEST_F(CardsControllerTest, CardsComeByRarityThenNameAndFilterByCollectionAndDeck) {
    catalogue(std::string(kThreeTowers) + R"(<hero name="hero_a" rarity="0" early="yes"/>)");
    std::vector<std::string> order;
    for (const auto& [name, card] : cards().getCards(Card::tower | Card::hero)) order.push_back(name);
    // Rarity 0 comes first, then the two towers of rarity 1 by name, then rarity 2.
    EXPECT_EQ(order, (std::vector<std::string>{"hero_a", "tower_b", "tower_c", "tower_a"}));
    cards().getCard("tower_c")->setInDeck(true);
    // The collection needs copies, not a place in the deck: hero_a has one for being early, while
    // tower_c is in the deck without any.
    EXPECT_EQ(cards().getCollection(31).size(), 1u);
    EXPECT_EQ(cards().getCollection(Card::tower).size(), 0u);
    ASSERT_EQ(cards().getDeck(Card::tower).size(), 1u);
    EXPECT_EQ(cards().getDeck(Card::tower).begin()->first, "tower_c");
}

TEST_F(CardsControllerTest, CardLevelsGiveTheirParametersByLevel) {
    catalogue(
        R"(<tower name="tower_a"><cardlevels><l use_count="1"/><l use_count="2" damage="3"/></cardlevels></tower>)");
    const Card* card = cards().getCard("tower_a");
    // Card levels count from 1 in the order they are written, so 0 and 3 lie outside a table of
    // two and give null.
    ASSERT_NE(card->getCardLevel(2), nullptr);
    EXPECT_EQ(card->getCardLevel(2)->get("use_count"), "2");
    EXPECT_EQ(card->getCardLevel(1)->get("use_count"), "1");
    EXPECT_EQ(card->getCardLevel(0), nullptr);
    EXPECT_EQ(card->getCardLevel(3), nullptr);
}

TEST_F(CardsControllerTest, ATowerInTheDeckIsSavedWithItsLevelsInOrder) {
    catalogue(kThreeTowers);
    Card* card = cards().getCard("tower_a");
    card->setInDeck(true);
    // Collected out of order on purpose: the saved entry lists levels from low to high. Each pair
    // is level x copies with two decimals, so two copies of level 1 become 1.00x2.00, and a card
    // without copies ends after its deck flag.
    card->collect(3, 1);
    card->collect(1, 2);
    cards().saveCards();
    EXPECT_TRUE(savedHas("tower_a|yes|1.00x2.00|3.00x1.00")) << saved();
    EXPECT_TRUE(savedHas("tower_b|no")) << saved();
    restart();
    card = cards().getCard("tower_a");
    EXPECT_TRUE(card->isInDeck());
    EXPECT_EQ(card->getCollected(), (std::map<int, int>{{1, 2}, {3, 1}}));
    // The count adds up copies over the levels, 2 + 1; the highest level below is 3 by
    // coincidence.
    EXPECT_EQ(card->getCollectedCount(), 3);
    EXPECT_EQ(card->getMaxCollectedLevel(), 3);
}

TEST_F(CardsControllerTest, MalformedEntriesAreSkippedAndUnknownCardsWrittenBackUnchanged) {
    // "x" has no fields and "|yes" has no name, so both are dropped. In tower_b only the pair
    // "junk" is skipped and the one after it still counts. "ghost" is well formed but not in the
    // catalogue.
    data().write_string(CardsController::kCollectionKey,
                        "x,tower_a|yes|1.00x1.00,ghost|no|2.00x3.00,|yes,tower_b|no|junk|2.00x1.00");
    catalogue(kThreeTowers);
    EXPECT_TRUE(cards().getCard("tower_a")->isInDeck());
    EXPECT_EQ(cards().getCard("tower_a")->getCollected(), (std::map<int, int>{{1, 1}}));
    EXPECT_EQ(cards().getCard("tower_b")->getCollected(), (std::map<int, int>{{2, 1}}));
    EXPECT_EQ(cards().getCard("ghost"), nullptr);
    cards().saveCards();
    // An entry for a card the catalogue lacks is kept as it was, so the player's copies are not
    // lost on a save.
    EXPECT_TRUE(savedHas("ghost|no|2.00x3.00")) << saved();
    EXPECT_FALSE(savedHas("x")) << saved();
    // A later catalogue that has the card finds the copies again.
    catalogue(std::string(kThreeTowers) + R"(<tower name="ghost"/>)");
    EXPECT_EQ(cards().getCard("ghost")->getCollected(), (std::map<int, int>{{2, 3}}));
}

// The upgrade tutorial needs two copies of this tower; the first save grants the second.
TEST_F(CardsControllerTest, TheFirstSaveGrantsASecondMermaidAndNeverLowersCopies) {
    struct Case {
        std::string savedText;
        int copiesAfter;
    };
    // With nothing saved, being early gives one copy and the first save raises it to 2; five saved
    // copies stay 5.
    for (const Case& c : std::vector<Case>{{"", 2}, {"tower_mermaid|no|1.00x5.00", 5}}) {
        // The old saves are let go before the new ones are made. Assigning directly would build
        // the new object first and destroy the old one after it.
        saves_.reset();
        saves_ = std::make_unique<ScratchSaves>();
        data().write_string(CardsController::kCollectionKey, c.savedText);
        defaultDecks(R"(<deck types="tower" cards="tower_a"/>)");
        catalogue(R"(<tower name="tower_a" early="yes"/><tower name="tower_mermaid" early="yes"/>)");
        EXPECT_TRUE(savedHas("tower_mermaid|no|1.00x" + std::to_string(c.copiesAfter) + ".00")) << saved();
        EXPECT_EQ(cards().getCard("tower_mermaid")->getCollected().at(1), c.copiesAfter);
        EXPECT_EQ(data().get_string(CardsController::kFirstLaunchKey), "2");
        // Later saves write the real count.
        cards().getCard("tower_mermaid")->collected[1] = 1;
        cards().saveCards();
        // The raise happens once: a count of 1 set after the first save is written as 1.
        EXPECT_TRUE(savedHas("tower_mermaid|no|1.00x1.00")) << saved();
    }
}

TEST_F(CardsControllerTest, AFreshProfileGetsTheEarlyCardsAndTheDefaultDecksOnce) {
    // A deck names its card types as a comma list, so one entry can cover towers and heroes
    // together.
    defaultDecks(R"(<deck types="tower,hero" cards="tower_a,hero_a"/><deck types="hangar" cards="part_a"/>)");
    catalogue(R"(<tower name="tower_a" early="yes"/><tower name="tower_b" early="yes"/><tower name="tower_c"/>
      <hero name="hero_a" early="yes"/><hangar name="part_a" early="yes"/><hangar name="part_b"/>)");
    std::vector<std::string> deck;
    for (const auto& [name, card] : cards().getDeck(31)) deck.push_back(name);
    // None of these cards has a rarity, so names alone decide the order.
    EXPECT_EQ(deck, (std::vector<std::string>{"hero_a", "part_a", "tower_a"}));
    // The four cards marked early get a copy; tower_c and part_b stay out.
    EXPECT_EQ(cards().getCollection(31).size(), 4u);
    EXPECT_EQ(data().get<int>(std::string(CardsController::kDefaultDecksAppliedKey)), 1);
    // A player who emptied the deck keeps it empty at the next start.
    for (auto& [name, card] : cards().getDeck(31)) card->setInDeck(false);
    cards().saveCards();
    // The saved flag is what stops the default decks from being applied again to a deck that is
    // empty by choice.
    restart();
    EXPECT_TRUE(cards().getDeck(31).empty());
    EXPECT_EQ(cards().getCollection(31).size(), 4u);
}

TEST_F(CardsControllerTest, DeckAndCopiesLiveAcrossRestarts) {
    catalogue(std::string(kThreeTowers) + R"(<hangar name="part_a"/>)");
    cards().getCard("tower_b")->setInDeck(true);
    cards().saveCards();
    // No saveCards() follows these calls, so addToCollection() has to save by itself for the
    // copies to outlast the restart.
    cards().addToCollection("tower_a", 2);
    cards().addToCollection("tower_a", 2);
    cards().addToCollection("part_a", 1);
    // An unknown name is ignored: it is not counted among the new cards below.
    cards().addToCollection("missing", 1);
    EXPECT_EQ(Macros::get("tower_a_lvl"), "2");
    restart();
    EXPECT_TRUE(cards().getCard("tower_b")->isInDeck());
    EXPECT_EQ(cards().getCard("tower_a")->getCollected(), (std::map<int, int>{{2, 2}}));
    NewCardsCollection& fresh = NewCardsCollection::shared();
    EXPECT_TRUE(fresh.isCardNew("tower_a"));
    // A hangar card is listed twice, as a new card and as a new hangar card; a tower only as a new
    // card.
    EXPECT_TRUE(fresh.isHangarCardNew("part_a"));
    EXPECT_FALSE(fresh.isHangarCardNew("tower_a"));
    // Names are counted, not copies: tower_a was added twice.
    EXPECT_EQ(fresh.getNewCardsCount(), 2);
    EXPECT_EQ(data().get_string(NewCardsCollection::kCardsKey), "part_a,tower_a,");
}

TEST_F(CardsControllerTest, TheTowerLevelMacroStopsAtSix) {
    catalogue(kThreeTowers);
    // Only the macro is capped: level 9 shows as "6".
    cards().addToCollection("tower_c", 9);
    EXPECT_EQ(Macros::get("tower_c_lvl"), "6");
}

TEST_F(CardsControllerTest, NewCardsAreForgottenOnceViewed) {
    catalogue(R"(<tower name="tower_a"/><tower name="tower_b"/><hangar name="part_a"/>)");
    for (const char* name : {"tower_a", "tower_b", "part_a"}) cards().addToCollection(name, 1);
    NewCardsCollection& fresh = NewCardsCollection::shared();
    fresh.newCardViewed("tower_a");
    // Viewing a hangar card clears it from the hangar list alone, so part_a is still new as a
    // card.
    fresh.newHangarCardViewed("part_a");
    // Reading the list again shows that viewing was saved and not just changed in memory.
    fresh.load();
    EXPECT_FALSE(fresh.isCardNew("tower_a"));
    EXPECT_TRUE(fresh.isCardNew("part_a"));
    EXPECT_TRUE(fresh.isNewHangarCardsEmpty());
    fresh.clearNewCards();
    fresh.load();
    EXPECT_TRUE(fresh.isNewCardsEmpty());
}

TEST_F(CardsControllerTest, DeckSlotsFollowTheStars) {
    // Rows are out of order and 6 slots appears twice. The first row for a size counts, so 6 needs
    // 10 stars and the 99 is ignored.
    catalogue(kThreeTowers,
              R"(<slots><s slots="6" stars="10"/><s slots="5" stars="0"/><s slots="7" stars="25"/>
      <s slots="6" stars="99"/></slots>)");
    struct Case {
        int stars;
        int slots;
    };
    // The largest size whose stars are reached wins: 12 stars pass 0 and 10 but not 25, which
    // gives 6.
    for (const Case& c : std::vector<Case>{{0, 5}, {9, 5}, {12, 6}, {25, 7}, {100, 7}}) {
        ScoreCounter::shared().setMoney(ScoreCounter::kStars, c.stars, false);
        EXPECT_EQ(cards().getMaxDeckSize(), c.slots) << c.stars;
    }
    EXPECT_EQ(cards().getSlotsStars(), (std::map<int, int>{{5, 0}, {6, 10}, {7, 25}}));
}

TEST_F(CardsControllerTest, WithoutASlotsTableTheDeckIsNotLimited) {
    data().write_string(CardsController::kCollectionKey, "tower_a|yes,tower_b|yes,tower_c|yes");
    catalogue(kThreeTowers);
    EXPECT_EQ(cards().getMaxDeckSize(), INT_MAX);
    EXPECT_EQ(cards().getDeck(31).size(), 3u);
}

TEST_F(CardsControllerTest, UpgradeTimesAreInstantBeforeTheConfiguredLevel) {
    // Below three passed levels an upgrade takes no time, whatever the table says.
    ScopedConfig config({{std::string(CardsController::kInstantUpgradeKey), "3"}});
    const std::string times = "<upgradetime><t>60</t><t>120.7</t><t>600</t></upgradetime>";
    catalogue(kThreeTowers, times);
    struct Case {
        int passed;
        int level;
        int seconds;
    };
    // Card level 1 reads the first time, and 120.7 is cut to 120. Levels past the table take the
    // last time, 600, and levels below 1 take the first, 60.
    for (const Case& c : std::vector<Case>{{2, 1, 0},
                                           {2, 3, 0},
                                           {3, 1, 60},
                                           {3, 2, 120},
                                           {3, 3, 600},
                                           {3, 9, 600},
                                           {3, 0, 60},
                                           {3, -4, 60}}) {
        data().level_setCountPassed(c.passed, 1);
        EXPECT_EQ(cards().getCardUpgradeTime(c.level), c.seconds) << c.passed << " " << c.level;
    }
    // Three levels still count as passed here, so the 0 comes from the absent table.
    catalogue(kThreeTowers);
    EXPECT_EQ(cards().getCardUpgradeTime(2), 0);
}

// A calendar time past 2038, so the end time only fits 64 bits.
constexpr std::int64_t kLate = 5'000'000'000;

TEST_F(CardsControllerTest, AnUpgradeRunsOnTheWallClockAcrossRestarts) {
    // Time moves only through advance(), so the remaining seconds can be compared exactly.
    testing_support::StoppedClock clock(kLate);
    data().write_string(CardsController::kCollectionKey, "tower_a|yes|1.00x3.00");
    catalogue(kThreeTowers);
    cards().setCardToUpgrade("tower_a", 1, 100);
    // Saved as name, level and end time: 5000000000 + 100. Keeping the end and not the remainder
    // lets the upgrade go on while the game is closed.
    EXPECT_EQ(data().get_string(CardsController::kUpgradeKey), "tower_a,1,5000000100");
    clock.advance(40);
    restart();
    ASSERT_TRUE(cards().isCardUpgrading());
    EXPECT_EQ(cards().getCardToUpgrade(), (std::pair<int, std::string>{1, "tower_a"}));
    // 100 seconds less the 40 that passed before the restart.
    EXPECT_EQ(cards().getSecondsToCardUpgrade(), 60);
    clock.advance(100);
    // 140 seconds have passed of 100, and the rest stops at 0 instead of going negative. The
    // upgrade still waits for applyCardUpgrade().
    EXPECT_EQ(cards().getSecondsToCardUpgrade(), 0);
    cards().setCardToUpgrade("tower_a", 1, 30);
    // Moves the end of the running upgrade to the present, so its 30 seconds are gone at once.
    cards().setCardToUpgradeTimeToNow();
    EXPECT_EQ(cards().getSecondsToCardUpgrade(), 0);
    cards().applyCardUpgrade();
    EXPECT_FALSE(cards().isCardUpgrading());
    EXPECT_EQ(data().get_string(CardsController::kUpgradeKey), "");
    // Two copies of level 1 are spent for one of level 2: of three, one is left.
    EXPECT_EQ(cards().getCard("tower_a")->getCollected(), (std::map<int, int>{{1, 1}, {2, 1}}));
    EXPECT_TRUE(savedHas("tower_a|yes|1.00x1.00|2.00x1.00")) << saved();
}

TEST_F(CardsControllerTest, UpgradingWithOneCopyOnlyClearsTheUpgradingState) {
    // One copy at the level being upgraded is too few, and the two copies of level 2 do not help.
    data().write_string(CardsController::kCollectionKey, "tower_a|no|1.00x1.00|2.00x2.00");
    data().write_string(CardsController::kUpgradeKey, "tower_a,1,1700000000");
    catalogue(kThreeTowers);
    ASSERT_TRUE(cards().isCardUpgrading());
    cards().applyCardUpgrade();
    EXPECT_FALSE(cards().isCardUpgrading());
    EXPECT_EQ(cards().getCard("tower_a")->getCollected(), (std::map<int, int>{{1, 1}, {2, 2}}));
    // Nor does one copy start an upgrade.
    cards().setCardToUpgrade("tower_a", 1, 10);
    EXPECT_FALSE(cards().isCardUpgrading());
    // The text must have exactly three fields. It is checked without a reload, so
    // isCardUpgrading() follows the saved value directly.
    for (const char* text : {"tower_a,1", "tower_a,1,2,3", ""}) {
        data().write_string(CardsController::kUpgradeKey, text);
        EXPECT_FALSE(cards().isCardUpgrading()) << text;
    }
}

TEST_F(CardsControllerTest, AnUpgradeSetsTheCardsAchievementToItsLevel) {
    write("ini/achievements.xml", R"(<achievements><a type="bm" id="magic_3" value="3"/>
      <a type="uge" id="part_2" value="2"/><a type="dm" id="dwarf_2" value="2"/></achievements>)");
    engine::FileUtils::shared().purgeCache();
    // Achievements are loaded and started before the upgrades, so the values set by
    // applyCardUpgrade() have somewhere to go.
    data().loadAchievements();
    data().loopAchievements();
    data().write_string(CardsController::kCollectionKey, "tower_magic|no|2.00x2.00,part_a|no|1.00x2.00");
    catalogue(R"(<tower name="tower_magic"/><hangar name="part_a"/><tower name="tower_other"/>)");
    struct Case {
        std::string card;
        std::string achievement;
        int value;
    };
    for (const Case& c : std::vector<Case>{{"tower_magic", "bm", 3}, {"part_a", "uge", 2}}) {
        // Starts from the highest level held, with no waiting time. Two copies of level 2 become
        // level 3 for tower_magic, and the achievement takes that level, 3, not the number of
        // upgrades.
        cards().setCardToUpgrade(c.card, cards().getCard(c.card)->getMaxCollectedLevel(), 0);
        cards().applyCardUpgrade();
        EXPECT_EQ(data().achievementValue(c.achievement), c.value) << c.card;
    }
    EXPECT_TRUE(data().get<bool>("magic_3", false));
    // An achievement belonging to neither upgraded card stays at 0.
    EXPECT_EQ(data().achievementValue("dm"), 0);
}

TEST_F(CardsControllerTest, TheSamplePackStartsWithItsDefaultDeckAndRobotPart) {
    usePack();
    cards().reload();
    std::vector<std::string> deck;
    for (const auto& [name, card] : cards().getDeck(31)) {
        deck.push_back(name);
        // A default deck card starts with a single copy of level 1, and its catalogue entry must
        // describe that level.
        EXPECT_EQ(card->getCollected(), (std::map<int, int>{{1, 1}})) << name;
        ASSERT_NE(card->getCardLevel(1), nullptr) << name;
        if (card->type == Card::tower) {
            EXPECT_FALSE(card->getCardLevel(1)->get("use_count").empty()) << name;
        }
    }
    // By rarity, then name: the robot's rocket gun comes from the hangar deck.
    EXPECT_EQ(deck, (std::vector<std::string>{"tower_gunman", "hero_ironhand", "robot_gun_rocket",
                                              "tower_magic", "ability_fire_rain"}));
    EXPECT_EQ(cards().getDeck(Card::hangar).size(), 1u);
    EXPECT_EQ(cards().getSlotsStars(), (std::map<int, int>{{5, 0}, {6, 2}, {7, 4}, {8, 6}, {9, 8}, {10, 9}}));
    // Levels are marked as passed first, because upgrades can be instant early in the game and
    // would then give 0.
    data().level_setCountPassed(3, 1);
    EXPECT_GT(cards().getCardUpgradeTime(1), 0);
}

}  // namespace
