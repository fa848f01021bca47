/*
 * Renders the battle offscreen and checks the pictures at points worked out from the positions of
 * live nodes. Colours are compared with a tolerance, either with a known colour or with an earlier
 * picture of the same spot. The tests are skipped where no offscreen GL can be started.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/units/UnitType.h"
#include "battle_ui/interface/WaveIcon.h"
#include "battle_ui/panels/ScoreNode.h"
#include "battle_ui/places/TowerPlace.h"
#include "tests/support/BattleScreenFixture.h"
#include "tests/support/GpuTest.h"
#include "tests/support/Screenshots.h"

namespace {

// The inner stone of a place's marker.
constexpr engine::Color4B kMarker{0xB5, 0xC6, 0xD6, 0xFF};

class BattleScreenshotTest : public BattleScreenTest {
protected:
    void SetUp() override {
        BattleScreenTest::SetUp();
        std::string reason;
        shots_ = Screenshots::start(&reason);
        // A skip in SetUp keeps the test body from running, but TearDown still runs, so it has to
        // cope with a null shots_.
        if (!shots_) GTEST_SKIP() << "no offscreen GL: " << reason;
    }
    void TearDown() override {
        // The scene and the director's view go before shots_, so nothing that draws outlives the
        // rendering set up by it.
        scene = nullptr;
        engine::Director::instance().setView(nullptr);
        shots_.reset();
        BattleScreenTest::TearDown();
    }

    std::unique_ptr<Screenshots> shots_;
};

}  // namespace

TEST_F(BattleScreenshotTest, TheBattleAtItsStartShowsTheMapAndEveryPlacesMarker) {
    open(1);
    seconds(3);
    shots_->take("battle_start");
    EXPECT_GT(shots_->distinctColours(), 20);
    engine::Size visible = engine::Director::instance().getVisibleSize();
    int onScreen = 0;
    for (const IntrusivePtr<TowerPlace>& place : layer()->getTowerPlaceNodes()) {
        engine::Vec2 at = screenOf(place->getPosition());
        // The map is wider than the screen: places past its edge wait for a scroll.
        if (at.x < 20 || at.x > visible.width - 20 || at.y < 20 || at.y > visible.height - 20) continue;
        ++onScreen;
        EXPECT_TRUE(nearColour(shots_->at(at), kMarker, 24))
            << place->getName() << " at " << at.x << "x" << at.y << ": " << shots_->at(at);
    }
    EXPECT_GE(onScreen, 6);
    // The score panel stands out from the map under it.
    ScoreNode* panel = scene->getScoreNode();
    engine::Node* back = panel->getChildByName("back");
    ASSERT_NE(back, nullptr);
    engine::Vec2 centre = panel->convertToWorldSpace(back->getPosition());
    // Copied before the next take(), after which at() reads the new picture.
    engine::Color4B shown = shots_->at(centre);
    panel->setVisible(false);
    frames(1);
    shots_->take("battle_start_without_panel");
    EXPECT_FALSE(nearColour(shots_->at(centre), shown, 10));
}

// Creeps on the road are drawn over it: where a live creep stands the picture differs from the
// road before the wave.
TEST_F(BattleScreenshotTest, MidWaveTheLiveCreepsAreDrawnOnTheRoad) {
    open(1);
    seconds(3);
    // The picture is kept as an image of its own, because later calls of at() answer from the
    // latest one.
    engine::Image before = shots_->take("battle_before_wave");
    auto* icon = dynamic_cast<WaveIcon*>(interface()->getChildByName("waveicon"));
    ASSERT_NE(icon, nullptr);
    tap(icon->getIcon()->getPosition());
    seconds(6);
    shots_->take("battle_midwave");
    engine::Size visible = engine::Director::instance().getVisibleSize();
    int shown = 0, changed = 0;
    for (const IntrusivePtr<Unit>& unit : board()->getUnits()) {
        if (!(unit->getType() & UnitType::creep)) continue;
        // Samples 20 above the creep's position, to hit its body rather than the ground at its
        // feet.
        engine::Vec2 at = screenOf(unit->getPosition() + engine::Vec2{0, 20});
        if (at.x < 10 || at.y < 10 || at.x > visible.width - 10 || at.y > visible.height - 10) continue;
        ++shown;
        // Screen y grows upwards but image rows run down from the top: in a picture 720 high, y
        // 100 is row 619.
        int x = int(at.x), y = before.height() - 1 - int(at.y);
        changed += !nearColour(shots_->at(at), before.pixel(x, y), 30);
    }
    // Without a creep in view the comparison would prove nothing, so the test stops here.
    ASSERT_GT(shown, 0);
    EXPECT_GT(changed, 0) << "of " << shown << " creeps on the screen";
}
