/*
 * Plays small tower defence levels frame by frame and checks gold, health, stars, units and
 * reports to the host. A typical test writes XML for a map, its creeps or cards into its own
 * folder, drops the cached copies, starts a level on the headless layer and steps time until the
 * state under test is reached. Gold, health, cards, unit descriptions and player data sit in
 * shared singletons, so a test sees what earlier steps left there. The order matters: files come
 * first, then the purge and reload, then play or a direct call on the board. Some tests skip the
 * level and call the board directly, which needs only cards, gold and sometimes a grid.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/services/UserData.h"
#include "battle/BattleTypes.h"
#include "battle/board/HeadlessGameLayer.h"
#include "battle/board/InGameResources.h"
#include "battle/grid/AStarGrid.h"
#include "battle/score/ScoreCounter.h"
#include "battle/units/Hero.h"
#include "battle/units/UnitInfo.h"
#include "cards/CardsController.h"
#include "engine/core/Random.h"
#include "host/HostBridge.h"
#include "support/BattleFixture.h"
#include "support/RecordingHostBridge.h"

namespace {

// One frame at 60 per second, so a wait of 0.1 seconds takes about 6 frames. Checks around a
// deadline leave more room than one frame.
constexpr float kStep = 1.f / 60;

// A level on a headless layer inside the running scene, driven by the director's frames. The
// sample pack's units and cards come first; maps and units the test writes come from its folder.
class GameBoardTest : public BattleDataTest {
protected:
    // The shared tables outlive a single test, so unit descriptions are cleared and cards reloaded
    // before the layer is created. Both random sources get a fixed seed, which gives each test the
    // same sequence whatever ran before it.
    void SetUp() override {
        BattleDataTest::SetUp();
        usePack();
        registerBattleTypes();
        srand48(1);
        engine::Random::seed(1);
        GameBoard::resetIsometricValue();
        UnitInfo::shared().clear();
        CardsController::shared().reload();
        layer = HeadlessGameLayer::createInScene();
        frame(0);
    }
    // The layer stops its updates and the pointer is dropped before the base class takes down what
    // it set up.
    void TearDown() override {
        layer->unscheduleUpdate();
        layer = nullptr;
        BattleDataTest::TearDown();
    }

    // Goes through the current layer on each call, so after a test assigns a new layer the same
    // expression means the new board. A reference kept from before the switch still means the old
    // one.
    GameBoard& board() { return *layer->getBoard(); }
    // Reads the shared counter, not a board, so the value is the same whichever layer or board is
    // in use.
    static int money(int kind) { return ScoreCounter::shared().getMoney(kind); }
    // Time is added up in whole steps, so a run may go past the asked time by up to about one
    // step. Zero seconds runs no frame at all.
    void run(float seconds) {
        for (float t = 0; t < seconds; t += kStep) frame(kStep);
    }
    // The limit is in game seconds, not real ones. Returning does not prove that the game ended,
    // so callers still check isFinished() afterwards.
    void runUntilFinished(float limit = 600) {
        for (float t = 0; t < limit && !board().isFinished(); t += kStep) frame(kStep);
    }
    // A map at index 7 with one straight road, two places and the given waves and extras.
    void writeMap(const std::string& params, const std::string& waves, const std::string& extra = "",
                  const std::string& file = "ini/maps/map7.xml") {
        // The road is 400 long, so a creep of velocity 200 needs about 2 seconds from start to end
        // and one of velocity 10 about 40. The waits in the tests below rest on these numbers.
        write(file,
              "<map>" + params +
                  R"(<routes><r name="0"><main><p x="0" y="300"/><p x="400" y="300"/></main></r></routes>
          <towerplaces><p x="200" y="360" active="yes"/><p x="200" y="240" active="yes"/></towerplaces>)" +
                  waves + extra + "</map>");
        // Tests write the same path more than once, and without the purge a later level could be
        // read from the earlier text.
        engine::FileUtils::shared().purgeCache();
    }
    // A creep that walks at speed and takes lifecost health at the end of its road.
    void writeCreep(const std::string& name, int lifecost, float health = 10, float velocity = 200) {
        // The file name is the unit's name, which is how a wave's c element finds it. With
        // lifecost 0 a creep can finish the road without changing the health.
        write("ini/units/" + name + ".xml",
              "<units><unit type=\"creep\" unittype=\"creep\" health=\"" + std::to_string(health) +
                  "\" velocity=\"" + std::to_string(velocity) + "\" lifecost=\"" + std::to_string(lifecost) +
                  "\">" + kAllAngles + creepMachine(0.2f) + "</unit></units>");
        // Both stores are emptied: the file cache holds the old text and UnitInfo may hold what
        // was read from it.
        engine::FileUtils::shared().purgeCache();
        UnitInfo::shared().clear();
    }

    // A plain pointer that owns nothing. Tests that need a second level overwrite it with a new
    // layer and give that layer a frame before playing.
    HeadlessGameLayer* layer = nullptr;
};

TEST_F(GameBoardTest, TheFirstWaveIconShowsAfterATenthAndStartsTheWaveTenSecondsLater) {
    writeCreep("walker", 1);
    writeMap(
        R"(<normal startscore="50" healths="5" star1="1"/>)",
        R"(<waves><wave defaulthealthrate="1" defaultroutesubtype="main"><c name="walker" delay="1"/></wave><wave delayonewave="4" defaulthealthrate="1" defaultroutesubtype="main"><c name="walker" delay="1"/></wave></waves>)");
    layer->play(7, GameMode::normal);
    EXPECT_EQ(money(ScoreCounter::kGold), 50);
    EXPECT_EQ(money(ScoreCounter::kHealth), 5);
    // The checks stand on both sides of each deadline. At about 0.05 seconds there is no icon and
    // at 0.15 there is; at about 9.65 the wave has not started and at 10.65 it has.
    run(0.05f);
    EXPECT_FALSE(layer->hasVisibleWaveIcon());
    run(0.1f);
    EXPECT_TRUE(layer->hasVisibleWaveIcon());
    run(9.5f);
    EXPECT_EQ(layer->getStartedWaves(), 0);
    EXPECT_FALSE(board().isGameStarted());
    run(1);
    EXPECT_EQ(layer->getStartedWaves(), 1);
    EXPECT_TRUE(board().isGameStarted());
    // The second wave's icon shows at once when the first is beaten, and a tap starts it early.
    run(4);
    EXPECT_TRUE(layer->hasVisibleWaveIcon());
    EXPECT_TRUE(layer->tapWaveIcon());
    runUntilFinished();
    EXPECT_TRUE(board().isFinished());
    EXPECT_EQ(board().getFinishLevelParams().wavesPassed, 2);
}

TEST_F(GameBoardTest, ACreepReachingTheEndTakesItsLifeCostAndZeroHealthEndsTheGameWithCreepsLeft) {
    writeCreep("heavy_walker", 2);
    // At velocity 10 this creep covers only some 30 of the 400 units during the test, so it is
    // sure to be on the road when the game ends.
    writeCreep("slow_walker", 1, 10, 10);
    writeMap(
        R"(<normal startscore="0" healths="2" star1="1" star2="2" star3="3"/>)",
        R"(<waves><wave defaulthealthrate="1" defaultroutesubtype="main"><c name="slow_walker" delay="0.1"/><c name="heavy_walker" delay="0.5" score="7"/>
                </wave></waves>)");
    layer->play(7, GameMode::normal);
    // The icon appears only after about a tenth of a second, so a tap before this wait would find
    // nothing to start.
    run(0.2f);
    ASSERT_TRUE(layer->tapWaveIcon());
    // One second in, the heavy walker is still on its 2 second walk, so the health must be
    // untouched. After 2.5 more it has arrived and taken 2 of 2.
    run(1);
    EXPECT_EQ(money(ScoreCounter::kHealth), 2);
    EXPECT_FALSE(board().isFinished());
    run(2.5f);
    EXPECT_TRUE(board().isFinished());
    EXPECT_EQ(money(ScoreCounter::kHealth), 0);
    // The heavy walker is gone without paying its gold; the slow one still walks.
    EXPECT_EQ(money(ScoreCounter::kGold), 0);
    // A lost game leaves the remaining creeps on the board, and the walker that reached the end
    // does not count as killed.
    ASSERT_EQ(board().getUnits().size(), 1u);
    EXPECT_EQ(board().getUnits().front()->getName(), "slow_walker");
    const FinishLevelParams& finish = board().getFinishLevelParams();
    EXPECT_EQ(finish.healthLeft, 0);
    EXPECT_EQ(finish.stars, 0);
    EXPECT_EQ(finish.creepsKilled, 0);
    EXPECT_EQ(finish.startHealth, 2);
}

TEST_F(GameBoardTest, StarsFollowTheThresholdsAndAMapWithoutStar1GivesALostGameAStar) {
    // The health is both the starting and the final value, because the ghost costs nothing when it
    // reaches the end.
    struct Case {
        const char* params;
        int health;
        int stars;
    };
    writeCreep("ghost", 0);
    const std::string ghostWave =
        R"(<waves><wave defaulthealthrate="1" defaultroutesubtype="main"><c name="ghost" delay="0.1"/></wave></waves>)";
    // Reaching a threshold exactly is enough. Health 12 passes 5 and 10 but not 15 and gives 2
    // stars, 15 meets all three and gives 3, and 4 stays below 5 and gives none.
    for (const Case& c : {Case{R"(<normal healths="12" star1="5" star2="10" star3="15"/>)", 12, 2},
                          Case{R"(<normal healths="15" star1="5" star2="10" star3="15"/>)", 15, 3},
                          Case{R"(<normal healths="4" star1="5" star2="10" star3="15"/>)", 4, 0}}) {
        SCOPED_TRACE(c.params);
        writeMap(c.params, ghostWave);
        layer->play(7, GameMode::normal);
        run(0.2f);
        ASSERT_TRUE(layer->tapWaveIcon());
        run(3);
        ASSERT_TRUE(board().isFinished());
        EXPECT_EQ(board().getFinishLevelParams().healthLeft, c.health);
        EXPECT_EQ(board().getFinishLevelParams().stars, c.stars);
        // A finished board is not played again. The layer made in the last round is the one used
        // after the loop.
        layer = HeadlessGameLayer::createInScene();
        frame(0);
    }
    // Without "star1", health 0 still reaches the threshold 0.
    writeMap(R"(<normal healths="0" star2="5" star3="10"/>)", ghostWave);
    layer->play(7, GameMode::normal);
    // No wave is tapped here: starting with health 0 ends the game within the first frames.
    // Threshold 0 is met and 5 is not, which makes one star.
    run(0.1f);
    ASSERT_TRUE(board().isFinished());
    EXPECT_EQ(board().getFinishLevelParams().stars, 1);
}

TEST_F(GameBoardTest, TowersAreBoughtWithTheirCardsCostAndSoldAtItsSellRate) {
    writeMap(R"(<normal startscore="250" healths="5" star1="1"/>)", "<waves/>");
    layer->play(7, GameMode::normal);
    ASSERT_EQ(layer->getTowerPlaces().size(), 2u);
    const Card* card = CardsController::shared().getCard("tower_gunman");
    ASSERT_NE(card, nullptr);
    int cost = card->getIntParameter("cost");
    // The point is 5 and 2 away from the place at (200, 360) and still takes that place, so a
    // position near a place is enough. The owning pointer keeps the tower alive for the calls made
    // after its removal.
    IntrusivePtr<Unit> tower(board().createTower("tower_gunman", engine::Vec2(205, 362), true));
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(money(ScoreCounter::kGold), 250 - cost);
    EXPECT_EQ(layer->getTowerPlaces().size(), 1u);
    EXPECT_EQ(board().getTowerInLocation({203, 362}), tower.get());
    EXPECT_EQ(board().getFinishLevelParams().goldSpent, cost);
    // Without the gold, nothing is built; without pay, nothing is charged.
    ScoreCounter::shared().setMoney(ScoreCounter::kGold, cost - 1, false);
    EXPECT_EQ(board().createTower("tower_gunman", engine::Vec2(200, 240), true), nullptr);
    EXPECT_NE(board().createTower("tower_gunman", engine::Vec2(200, 240), false), nullptr);
    EXPECT_EQ(money(ScoreCounter::kGold), cost - 1);

    // The product is cut to a whole number, not rounded, so a cost of 45 at a rate of 0.5 would
    // give 22.
    int refund = int(float(cost) * card->getFloatParameter("sellrate"));
    board().removeTower(tower.get(), true);
    EXPECT_EQ(money(ScoreCounter::kGold), cost - 1 + refund);
    // Gold spent is net of refunds, and the tower built without pay adds nothing to it.
    EXPECT_EQ(board().getFinishLevelParams().goldSpent, cost - refund);
    // Both places were taken, so selling the first tower leaves exactly one free, back at its
    // original position.
    EXPECT_EQ(layer->getTowerPlaces().size(), 1u);
    EXPECT_TRUE(layer->isTowerPlace({200, 360}));
    // A tower already taken off gives nothing back a second time.
    board().removeTower(tower.get(), true);
    EXPECT_EQ(money(ScoreCounter::kGold), cost - 1 + refund);
    EXPECT_EQ(layer->getTowerPlaces().size(), 1u);
}

// Counts the cards the board gives back to the hand.
class CardCountingLayer : public HeadlessGameLayer {
public:
    // The base class's function would create a plain HeadlessGameLayer, so the same steps are
    // repeated for this type. The local pointer lets go on return, and the pointer handed out is
    // good only as long as the scene keeps the layer as its child.
    static CardCountingLayer* createInScene() {
        auto layer = make_intrusive<CardCountingLayer>();
        if (!layer->init()) return nullptr;
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(layer.get());
        engine::Director::instance().replaceScene(scene);
        return layer.get();
    }
    void returnCard(const std::string& name) override { returned.push_back(name); }
    std::vector<std::string> returned;
};

TEST_F(GameBoardTest, ARemovedTowersCardComesBackOnce) {
    CardCountingLayer* counting = CardCountingLayer::createInScene();
    // Two pointers to one object: the fixture's helpers go through layer, while the recorded cards
    // can be read only through the derived type.
    layer = counting;
    frame(0);
    writeMap(R"(<normal startscore="500" healths="5" star1="1"/>)", "<waves/>");
    layer->play(7, GameMode::normal);
    IntrusivePtr<Unit> tower(board().createTower("tower_gunman", engine::Vec2(200, 360), true));
    ASSERT_NE(tower, nullptr);
    // The removal without a refund comes first and the one with a refund second. The two together
    // must give back a single card, so a repeated call with a different flag adds none.
    board().removeTower(tower.get(), false);
    board().removeTower(tower.get(), true);
    EXPECT_EQ(counting->returned, std::vector<std::string>{"tower_gunman"});
}

TEST_F(GameBoardTest, HardModeScalesCreepHealthAndAMissingMapStillRunsItsWaves) {
    writeCreep("tough", 1, 100, 10);
    // Hard mode reads its own file with the _hard suffix, so writeMap's default path would not be
    // used here.
    write("ini/maps/map7_hard.xml", R"(<map healths="9" startscore="11" star1="1">
      <routes><r name="0"><main><p x="0" y="0"/><p x="900" y="0"/></main></r></routes>
      <towerplaces><p x="1" y="1" active="yes"/></towerplaces>
      <waves><wave defaulthealthrate="1" defaultroutesubtype="main"><c name="tough" delay="0.1"/></wave></waves></map>)");
    engine::FileUtils::shared().purgeCache();
    layer->play(7, GameMode::hard);
    // Without a "hard" element the root holds the parameters.
    EXPECT_EQ(money(ScoreCounter::kHealth), 9);
    EXPECT_EQ(money(ScoreCounter::kGold), 11);
    run(0.2f);
    ASSERT_TRUE(layer->tapWaveIcon());
    run(0.5f);
    ASSERT_EQ(board().getUnits().size(), 1u);
    Unit* creep = board().getUnits().front().get();
    // The wave's own health rate is 1, so the step from 100 to 120 is the mode's factor of 1.2.
    // The low velocity keeps the creep on its 900 long road while it is examined.
    EXPECT_FLOAT_EQ(creep->getDefaultHealth(), 120);
    EXPECT_FLOAT_EQ(creep->getDamageRate(), 3);

    // A level whose map file is missing: no routes, no creeps, no crash.
    layer = HeadlessGameLayer::createInScene();
    frame(0);
    layer->play(8, GameMode::normal);
    run(1);
    EXPECT_TRUE(board().getCreepsRoutes().empty());
    EXPECT_TRUE(board().getUnits().empty());
}

TEST_F(GameBoardTest, RoutesEventsAndPreloadedUnitsLoadFromTheMap) {
    writeCreep("statue", 0, 50, 0);
    write("ini/maps/map7.xml", R"(<map><normal healths="5" star1="1"/>
      <routes>
        <r name="5"><main><p x="5" y="0"/><p x="6" y="0"/></main></r>
        <r name="2"><main><p x="2" y="0"/><p x="3" y="0"/></main></r>
        <r name="9"><main><p x="9" y="0"/><p x="10" y="0"/></main></r>
      </routes>
      <towerplaces><p x="1" y="1" active="yes"/></towerplaces>
      <events>
        <e name="startwave1"><setproperty target="" property="tag" value="11"/></e>
        <e name="startwave1normal"><setproperty target="" property="tag" value="12"/></e>
      </events>
      <units><u name="statue" routeindex="3" delay="0" x="40" y="50"/><u name="statue" routeindex="2" delay="2"/></units>
      <waves><wave defaulthealthrate="1" defaultroutesubtype="main"><c name="statue" delay="50"/></wave></waves>
      <grid rows="3" cols="4" grid="111111111111"/></map>)");
    engine::FileUtils::shared().purgeCache();
    layer->play(7, GameMode::normal);
    // The map lists the routes as 5, 2, 9 and the board holds them sorted by name. A route index
    // therefore means the place in that sorted list, with 0, 1 and 2 valid here.
    ASSERT_EQ(board().getCreepsRoutes().size(), 3u);
    EXPECT_EQ(board().getCreepsRoutes()[0].main.front().x, 2);
    EXPECT_EQ(board().getCreepsRoutes()[1].main.front().x, 5);
    EXPECT_EQ(board().getCreepsRoutes()[2].main.front().x, 9);
    ASSERT_NE(board().getGrid(), nullptr);
    EXPECT_EQ(board().getGrid()->columns(), 4);
    // The unit due now stands where the map put it: route 3 does not exist.
    ASSERT_EQ(board().getUnits().size(), 1u);
    EXPECT_EQ(board().getUnits().front()->getPosition(), engine::Vec2(40, 50));
    // The second unit has a delay of 2 seconds, so it waits in the preloaded list and moves to the
    // board during the 2.1 second run. The wave's own creep, delayed by 50, cannot disturb these
    // counts.
    EXPECT_EQ(board().getPreloadedUnits().size(), 1u);
    run(2.1f);
    EXPECT_EQ(board().getUnits().size(), 2u);
    EXPECT_TRUE(board().getPreloadedUnits().empty());
    ASSERT_TRUE(layer->tapWaveIcon());
    run(0.1f);
    // Both event lists set the tag, one to 11 and one to 12. Ending at 12 shows that the list
    // carrying the mode's name has the last word.
    EXPECT_EQ(layer->getTag(), 12);
    EXPECT_FALSE(board().runEvent("no_such_list"));
}

// A board standing for the opponent's mirror: the opponent already paid for what it plays.
class MirrorBoard : public GameBoard {
public:
    bool canPay(int) const override { return true; }
    void pay(int, const std::string&) override {}
    bool isLocalBoard() const override { return false; }
};

TEST_F(GameBoardTest, AnAbilityOnTheMirrorBoardLeavesTheLocalGoldAndCountersAlone) {
    write("ini/cards/cards.xml", R"(<cardslist><cards>
      <ability name="ability_fire_rain" paramcollection="cost:40,sellrate:0"/></cards></cardslist>)");
    writeCreep("ability_fire_rain", 0, 5, 0);
    // The test's folder is searched first, so its cards.xml is the one found. The purge and the
    // reload must follow, because the cards already in memory come from the earlier file.
    engine::FileUtils::shared().setSearchPaths({dir_.path(), ""});
    engine::FileUtils::shared().purgeCache();
    CardsController::shared().reload();
    ScoreCounter::shared().setMoney(ScoreCounter::kGold, 30, false);
    UserData::shared().loadAchievements();
    UserData::shared().loopAchievements();
    int counter = UserData::shared().achievementValue("uf");
    // This board is never played and only gets the layer of the local one. Both share the same
    // gold counter and player data, so a charge made by mistake would show in the checks below.
    auto mirror = make_intrusive<MirrorBoard>();
    mirror->setLayer(layer);
    EXPECT_NE(mirror->createActiveSkillUnit("ability_fire_rain", {10, 10}, 5, 1), nullptr);
    EXPECT_EQ(money(ScoreCounter::kGold), 30);
    EXPECT_EQ(UserData::shared().achievementValue("uf"), counter);
    // The local board cannot pay 40 with 30.
    EXPECT_EQ(board().createActiveSkillUnit("ability_fire_rain", {10, 10}, 5, 1), nullptr);
    ScoreCounter::shared().setMoney(ScoreCounter::kGold, 50, false);
    EXPECT_NE(board().createActiveSkillUnit("ability_fire_rain", {10, 10}, 5, 1), nullptr);
    // 50 less the cost of 40 leaves 10, and the counter rises by one, for the local cast alone.
    EXPECT_EQ(money(ScoreCounter::kGold), 10);
    EXPECT_EQ(UserData::shared().achievementValue("uf"), counter + 1);
}

TEST_F(GameBoardTest, AnAbilityCardsLevelEntrySetsItsUnitCountLifetimeAndCreationEvent) {
    write("ini/cards/cards.xml", R"(<cardslist><cards>
      <ability name="squad" early="yes" paramcollection="cost:0">
        <cardlevels><level unitcount="3" lifetime="2" eventoncreate="on_drop"/></cardlevels></ability>
      </cards></cardslist>)");
    write("ini/units/squad.xml", "<units><unit type=\"desant\" unittype=\"desant\" health=\"10\">" +
                                     kAllAngles + creepMachine(0.2f) +
                                     "<events><list name=\"on_drop\"><setproperty property=\"addradius\" "
                                     "value=\"7\"/></list></events></unit></units>");
    engine::FileUtils::shared().setSearchPaths({dir_.path(), ""});
    engine::FileUtils::shared().purgeCache();
    UnitInfo::shared().clear();
    CardsController::shared().reload();
    // The lifetime of 999 passed here gives way to the entry's 2 seconds. The call returns one
    // unit, though the entry's count of 3 puts three on the board.
    Unit* last = board().createActiveSkillUnit("squad", {10, 10}, 999, 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(board().getUnits().size(), 3u);
    // The radius of 7 comes only from the creation event, so finding it on each unit proves that
    // the event ran for all three and not just for the one returned.
    for (const IntrusivePtr<Unit>& unit : board().getUnits()) EXPECT_FLOAT_EQ(unit->getRadius(), 7);
    // No game runs here: the board is stepped by hand.
    for (int i = 0; i < 130; ++i) board().update(kStep);
    EXPECT_TRUE(board().getUnits().empty()) << "they last the entry's two seconds";
    CardsController::shared().reload();
}

TEST_F(GameBoardTest, AHeroCardPaysItsCostAndIsDroppedOnlyOnAPassableCell) {
    write("ini/cards/cards.xml", R"(<cardslist><cards>
      <hero name="scout" paramcollection="cost:50"/></cards></cardslist>)");
    write("ini/units/scout.xml",
          "<units><unit type=\"hero\" unittype=\"hero\" health=\"10\" velocity=\"50\">" + kAllAngles +
              creepMachine(0.2f) +
              "<events><list name=\"on_spawn\"><setproperty property=\"addradius\" "
              "value=\"3\"/></list></events></unit></units>");
    engine::FileUtils::shared().setSearchPaths({dir_.path(), ""});
    engine::FileUtils::shared().purgeCache();
    CardsController::shared().reload();
    // Cells (0, 0) and (0, 1) of a two by two grid are open.
    board().setGrid(AStarGrid::create(2, 2, {40, 40}, {}, "1100"));
    engine::Vec2 open = board().getGrid()->getCellPosition(0, 1);
    engine::Vec2 closed = board().getGrid()->getCellPosition(1, 1);
    ScoreCounter::shared().setMoney(ScoreCounter::kGold, 40, false);
    // The cell is open, so the lack of gold is the only reason to refuse. The next two drops turn
    // this round: 120 gold is enough and only the position is wrong.
    EXPECT_EQ(layer->dropHero("scout", open), nullptr) << "40 gold does not pay 50";
    ScoreCounter::shared().setMoney(ScoreCounter::kGold, 120, false);
    EXPECT_EQ(layer->dropHero("scout", closed), nullptr);
    EXPECT_EQ(layer->dropHero("scout", {5000, 5000}), nullptr) << "off the grid";
    // Refused drops must cost nothing. The accepted one then takes 50 and leaves 70.
    EXPECT_EQ(money(ScoreCounter::kGold), 120);
    Hero* scout = layer->dropHero("scout", open);
    ASSERT_NE(scout, nullptr);
    EXPECT_EQ(money(ScoreCounter::kGold), 70);
    EXPECT_EQ(board().getHeroes().size(), 1u);
    EXPECT_FLOAT_EQ(scout->getRadius(), 3) << "it ran its spawn event";
    EXPECT_EQ(board().getFinishLevelParams().goldSpent, 50);
    CardsController::shared().reload();
}

// A loader that notes each group it was asked for and whether the board already held the kind.
class RecordingResources : public InGameResources {
public:
    // Creating the object makes it the current loader and destroying it leaves none, so it has to
    // live across the calls it should record. It keeps a reference to the board and must not
    // outlive it.
    explicit RecordingResources(GameBoard& board) : board_(board) { InGameResources::setCurrent(this); }
    ~RecordingResources() override { InGameResources::setCurrent(nullptr); }
    void loadInGameResources(const std::string& group) override {
        bool onBoard = false;
        for (const IntrusivePtr<Unit>& unit : board_.getUnits())
            onBoard = onBoard || unit->getName() == group;
        // A load that comes too late gets a suffix in its text, so one comparison of the list
        // checks the names, their order and the timing together.
        loaded.push_back(group + (onBoard ? " (already on the board)" : ""));
    }
    std::vector<std::string> loaded;

private:
    GameBoard& board_;
};

TEST_F(GameBoardTest, EveryCardsKindHasItsResourcesLoadedBeforeItIsBuilt) {
    write("ini/cards/cards.xml", R"(<cardslist><cards>
      <tower name="post" paramcollection="cost:10"/>
      <hero name="scout" paramcollection="cost:50"/>
      <ability name="squad" paramcollection="cost:5"/></cards></cardslist>)");
    write("ini/units/post.xml",
          "<units><unit type=\"unit\" unittype=\"tower\" health=\"10\">" + kAllAngles + "</unit></units>");
    write("ini/units/scout.xml", "<units><unit type=\"hero\" unittype=\"hero\" health=\"10\">" + kAllAngles +
                                     creepMachine(0.2f) + "</unit></units>");
    write("ini/units/squad.xml", "<units><unit type=\"desant\" unittype=\"desant\" health=\"10\">" +
                                     kAllAngles + creepMachine(0.2f) + "</unit></units>");
    engine::FileUtils::shared().setSearchPaths({dir_.path(), ""});
    engine::FileUtils::shared().purgeCache();
    CardsController::shared().reload();
    board().setGrid(AStarGrid::create(2, 2, {40, 40}, {}, "1111"));
    engine::Vec2 open = board().getGrid()->getCellPosition(0, 1);
    // Created after the grid is set and before the first drop, so the list holds only what the
    // purchases asked for.
    RecordingResources resources(board());
    ScoreCounter::shared().setMoney(ScoreCounter::kGold, 40, false);
    EXPECT_EQ(layer->dropHero("scout", open), nullptr);
    EXPECT_TRUE(resources.loaded.empty()) << "a hero the gold does not pay for loads nothing";
    ScoreCounter::shared().setMoney(ScoreCounter::kGold, 200, false);
    ASSERT_NE(layer->dropHero("scout", open), nullptr);
    TowerPlaseDef place;
    place.position = {20, 20};
    ASSERT_NE(board().createTower("post", place, true), nullptr);
    ASSERT_NE(board().createActiveSkillUnit("squad", {10, 10}, 999, 1), nullptr);
    // An exact match also rules out repeated loads: three purchases give three entries, none with
    // the suffix.
    EXPECT_EQ(resources.loaded, (std::vector<std::string>{"scout", "post", "squad"}));
    CardsController::shared().reload();
}

TEST_F(GameBoardTest, BuildingSellingAndWavesAreReportedToTheHost) {
    auto bridge = std::make_unique<RecordingHostBridge>();
    // Installing the bridge hands over its ownership, so this plain pointer is kept to read the
    // calls later. It is valid only until another bridge is installed.
    RecordingHostBridge* host = bridge.get();
    host->provide("org/deckguard/game/GameActivity", "sendStatistic",
                  "(Ljava/lang/String;Ljava/lang/String;)V");
    HostBridge::install(std::move(bridge));
    writeCreep("walker", 0);
    writeMap(
        R"(<normal startscore="500" healths="5" star1="1"/>)",
        R"(<waves><wave defaulthealthrate="1" defaultroutesubtype="main"><c name="walker" delay="1"/></wave></waves>)");
    layer->play(7, GameMode::normal);
    IntrusivePtr<Unit> tower(board().createTower("tower_gunman", engine::Vec2(200, 360), true));
    board().removeTower(tower.get(), true);
    run(0.2f);
    layer->tapWaveIcon();
    run(0.1f);
    // The texts are copied out before the bridge is removed, since the recorded calls go away with
    // it. Records of gem_spend are left out so that the list holds only building, selling and
    // waves.
    std::vector<std::string> records;
    for (const RecordingHostBridge::Call& call : host->calls)
        if (call.method == "sendStatistic" && std::get<std::string>(call.arguments[0]) != "gem_spend")
            records.push_back(std::get<std::string>(call.arguments[0]) + " " +
                              std::get<std::string>(call.arguments[1]));
    HostBridge::install(nullptr);
    // The two tower records carry level 1, while the wave record carries 7, the index of the map
    // played. The wave has no tower, so that key stands without a value, and the first wave is
    // number 1.
    EXPECT_EQ(records, (std::vector<std::string>{
                           "TurretAtPlace event:TurretAtPlace,level:1,mode:normal,tower:tower_gunman",
                           "TurretSell event:TurretSell,level:1,mode:normal,tower:tower_gunman",
                           "WaveStart event:WaveStart,level:7,mode:normal,tower,waveindex:1"}));
}

TEST_F(GameBoardTest, TheDefaultBonusItemsAreGrantedOnceAcrossARestart) {
    int first = UserData::shared().bonusitem_count(1);
    EXPECT_EQ(first, 2);
    // The process ends without a save; the next start reads the file again.
    UserData::shared().load();
    auto again = make_intrusive<GameBoard>();
    EXPECT_EQ(UserData::shared().bonusitem_count(1), 2);
    EXPECT_EQ(UserData::shared().bonusitem_count(3), 1);
}

TEST_F(GameBoardTest, TheFirstSampleLevelIsWonWithTowersAndLostWithout) {
    layer->play(0, GameMode::normal);
    // The list is copied because building takes a place out of the layer's own list. With the
    // copy, 3, 4 and 2 keep meaning the places of the untouched level.
    std::vector<TowerPlaseDef> places = layer->getTowerPlaces();
    for (int index : {3, 4, 2}) board().createTower("tower_gunman", places[std::size_t(index)], true);
    runUntilFinished(900);
    ASSERT_TRUE(board().isFinished());
    EXPECT_GT(board().getFinishLevelParams().healthLeft, 0);
    EXPECT_GE(board().getFinishLevelParams().stars, 1);
    EXPECT_GT(board().getFinishLevelParams().creepsKilled, 0);
    // The stars of a won level also reach the player's data under the same level index, not only
    // the finish parameters.
    EXPECT_EQ(UserData::shared().level_getScoresByIndex(0, 1), board().getFinishLevelParams().stars);

    // A fresh layer replays the level with nothing built, which shows that the towers made the
    // difference in the win above.
    layer = HeadlessGameLayer::createInScene();
    frame(0);
    layer->play(0, GameMode::normal);
    runUntilFinished(900);
    ASSERT_TRUE(board().isFinished());
    EXPECT_EQ(board().getFinishLevelParams().healthLeft, 0);
    EXPECT_EQ(board().getFinishLevelParams().stars, 0);
}

}  // namespace
