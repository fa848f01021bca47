#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/BattleTypes.h"
#include "battle/board/HeadlessGameLayer.h"
#include "battle/score/ScoreCounter.h"
#include "battle/units/UnitCardSource.h"
#include "battle/units/UnitInfo.h"
#include "battle_ui/BattleAtlases.h"
#include "battle_ui/layer/GameLayer.h"
#include "battle_ui/places/MenuTowerUpgrade.h"
#include "battle_ui/places/TowerMenuTypes.h"
#include "battle_ui/places/TowerPreview.h"
#include "cards/CardsController.h"
#include "engine/resources/SpriteFrameCache.h"
#include "support/BattleFixture.h"
#include "support/GpuTest.h"
#include "tests/support/Screenshots.h"

namespace {

using engine::Color4B;

// Three upgrade lines of three steps for the gunman's tower.
class ThreeLines : public UnitCardSource {
public:
    bool knows(const std::string& card) const override { return card == "tower_gunman"; }
    unsigned highestLevel(const std::string&) const override { return 1; }
    const std::vector<KeyValues>* cardLevels(const std::string&) const override { return nullptr; }
    std::vector<Track> tracks(const std::string&) const override {
        return std::vector<Track>(3, Track{{{}, {}, {}}, {1, 1, 1}});
    }
};

// The sample pack's tower menu and radius ring around a gunman's tower on a black map, drawn
// through the director onto an offscreen view of the design size (one pixel a design unit).
class TowerMenuScreenshotTest : public BattleDataTest {
protected:
    static constexpr int kWidth = 960, kHeight = 640;

    void SetUp() override {
        BattleDataTest::SetUp();
        engine::Director::instance().setDesignResolutionSize(kWidth, kHeight);
        std::string reason;
        shots_ = Screenshots::start(&reason);
        if (!shots_) GTEST_SKIP() << "no offscreen GL: " << reason;
        usePack();
        isometric_ = std::make_unique<ScopedConfig>(
            std::initializer_list<std::pair<std::string, std::string>>{{"isometricValue", "2"}});
        GameBoard::resetIsometricValue();
        registerBattleTypes();
        registerTowerMenuTypes();
        UnitCardSource::install(&lines_);
        UnitInfo::shared().clear();
        CardsController::shared().reload();
        ASSERT_TRUE(loadBattleAtlases());
    }
    void TearDown() override {
        UnitCardSource::install(nullptr);
        isometric_.reset();
        GameBoard::resetIsometricValue();
        BattleDataTest::TearDown();
        shots_.reset();
    }
    engine::Image shoot(const std::string& name, int frames) {
        for (int i = 0; i < frames; ++i) frame(1.f / 60);
        return shots_->take(name);
    }
    static Color4B at(const engine::Image& picture, engine::Vec2 point) {
        return picture.pixel(int(point.x), kHeight - 1 - int(point.y));
    }

    ThreeLines lines_;
    std::unique_ptr<ScopedConfig> isometric_;
    std::unique_ptr<Screenshots> shots_;
};

TEST_F(TowerMenuScreenshotTest, TheMenuStandsAroundItsTowerInsideTheRadiusRing) {
    HeadlessGameLayer* layer = HeadlessGameLayer::createInScene();
    frame(0);
    TowerPlaseDef place;
    place.position = {480, 300};
    place.active = true;
    Unit* tower = layer->getBoard()->createTower("tower_gunman", place, false);
    ASSERT_NE(tower, nullptr);
    ASSERT_EQ(tower->getCountUpgrades(), 3u);
    // Enough gold for every line, so that no button is greyed out.
    ScoreCounter::shared().setMoney(ScoreCounter::kGold, 1000, false);
    IntrusivePtr<GameLayer> owner = GameLayer::create(nullptr, layer->getBoard());
    MenuTowerUpgrade* menu = MenuTowerUpgrade::create(owner.get(), "ini/gamescene/menu_towerupgrade.xml");
    ASSERT_NE(menu, nullptr);
    menu->setPosition(place.position);
    layer->addChild(menu, 999);
    menu->setUnit(tower);
    menu->appearance();
    TowerPreview* preview = TowerPreview::create("tower_gunman", 0);
    ASSERT_NE(preview, nullptr);
    menu->addChild(preview, -1);
    preview->showRadius();
    engine::Image picture = shoot("tower_menu", 40);

    // Each upgrade button shows the gunman's plate colour beside its symbol, where the 3-line
    // layout puts it; the coin of the sale sits below the tower.
    for (int n = 1; n <= 3; ++n) {
        engine::Vec2 button =
            place.position + menu->getChildByName("upgrade" + std::to_string(n))->getPosition();
        Color4B plate = at(picture, button + engine::Vec2(-22, 0));
        EXPECT_TRUE(near(plate, {0x4E, 0x5B, 0x6E, 255}, 12)) << n << " " << plate;
    }
    engine::Vec2 sell = place.position + menu->getChildByName("sell")->getPosition();
    Color4B coin = at(picture, sell + engine::Vec2(-18, 8));
    EXPECT_TRUE(near(coin, {0xF2, 0xB1, 0x34, 255}, 12)) << coin;
    // The ring spans the gunman's radius of 140 to the sides and, squashed by "isometricValue" 2,
    // half that above and below: light blue on its edge, faint blue inside, dark outside.
    for (engine::Vec2 offset :
         {engine::Vec2(133, 0), engine::Vec2(-133, 0), engine::Vec2(-100, -44), engine::Vec2(100, -44)}) {
        Color4B edge = at(picture, place.position + offset);
        EXPECT_GT(edge.b, 150) << offset.x << "x" << offset.y << " " << edge;
        EXPECT_GT(edge.b, edge.r + 40) << offset.x << "x" << offset.y << " " << edge;
    }
    Color4B inside = at(picture, place.position + engine::Vec2(100, -20));
    EXPECT_GT(inside.b, inside.r + 10) << inside;
    for (engine::Vec2 offset : {engine::Vec2(150, 0), engine::Vec2(100, -60)}) {
        Color4B outside = at(picture, place.position + offset);
        EXPECT_LT(outside.b, 20) << offset.x << "x" << offset.y << " " << outside;
    }
}

}  // namespace
