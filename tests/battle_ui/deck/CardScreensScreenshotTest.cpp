#include <gtest/gtest.h>

#include <memory>

#include <string>

#include "app/core/IntrusivePtr.h"
#include "battle_ui/deck/DeckController.h"
#include "battle_ui/deck/DeckSelector.h"
#include "battle_ui/hand/CardsStack.h"
#include "battle_ui/hand/UICard.h"
#include "support/CardWidgetsFixture.h"
#include "support/GpuTest.h"
#include "support/UserDataFixture.h"
#include "tests/support/Screenshots.h"

namespace {

using engine::Color4B;
using engine::Vec2;

// The sample pack's card screens drawn onto an offscreen view of the game's design size (1136 x 640,
// a pixel a design unit). The pictures stay in the build folder's "screenshots" for a person to
// look at.
class CardScreensScreenshotTest : public CardWidgetsTest {
protected:
    static constexpr int kWidth = 1136, kHeight = 640;

    void SetUp() override {
        CardWidgetsTest::SetUp();
        engine::Director::instance().setDesignResolutionSize(kWidth, kHeight);
        std::string reason;
        shots_ = Screenshots::start(&reason);
        if (!shots_) GTEST_SKIP() << "no offscreen GL: " << reason;
        loadCardAtlases();
        newScene();
        cards().reload();
    }
    void TearDown() override {
        CardWidgetsTest::TearDown();
        shots_.reset();
    }
    engine::Image shoot(const char* name) {
        frame(kFrame);
        return shots_->take(name);
    }
    static Color4B at(const engine::Image& picture, Vec2 point) {
        return picture.pixel(int(point.x), kHeight - 1 - int(point.y));
    }
    static int brightness(Color4B c) { return c.r + c.g + c.b; }

    std::unique_ptr<Screenshots> shots_;
};

}  // namespace

TEST_F(CardScreensScreenshotTest, TheDeckSelectorShowsItsRowsAndItsLocks) {
    ScopedConfig config({{"useAds", "yes"}});
    IntrusivePtr<DeckSelector> selector = DeckSelector::create(nullptr);
    scene_->pushLayer(selector.get(), true);
    frames(40);
    engine::Image picture = shoot("deck_selector");
    DeckController* deck = selector->getDeckController();
    ASSERT_EQ(selector->getLocks().size(), 5u) << "a new player has 5 of the 10 slots";
    auto world = [deck](Vec2 local) { return deck->convertToWorldSpace(local); };
    // A padlock's body, the ads lock's green plate, the panel between the rows.
    Color4B padlock = at(picture, world(selector->getLocks().front()->getPosition()));
    EXPECT_TRUE(near(padlock, {0x90, 0xA4, 0xAE, 255}, 12)) << padlock;
    Color4B plate = at(picture, world(selector->getAdsLock()->getPosition() + Vec2(-20, 0)));
    EXPECT_TRUE(near(plate, {0x66, 0xBB, 0x6A, 255}, 12)) << plate;
    Color4B panel = at(picture, world({0, 20}));
    EXPECT_TRUE(near(panel, {0x1A, 0x26, 0x38, 255}, 4)) << panel;
    // Every card of both rows is drawn over the panel.
    int cards = 0;
    for (const auto& child : deck->getChildren()) {
        auto* card = dynamic_cast<UICard*>(child.get());
        if (!card) continue;
        ++cards;
        // The frame along its left edge, in the colour of its rarity.
        Color4B art = at(picture, world(card->getPosition() + Vec2(-47, 0)));
        EXPECT_FALSE(near(art, panel, 10)) << card->getName() << art;
    }
    EXPECT_EQ(cards, 7);
}

TEST_F(CardScreensScreenshotTest, TheHandShowsAPlayableCardAGreyedOneAndOneCoolingDown) {
    cards().getCard("tower_gunman")->collected = {{3, 1}};  // two plays per pile
    setGold(500);
    CardsStack* piles[3];
    for (int i = 0; i < 3; ++i) {
        piles[i] = CardsStack::create(cards().getCard("tower_gunman"));
        piles[i]->setPosition(300 + 250 * float(i), 320);
        main_->addChild(piles[i]);
    }
    frame(kFrame);
    piles[1]->setEnabled(false);
    piles[2]->decCardsCount(true);
    frames(20);
    ASSERT_TRUE(piles[2]->isInCooldown());
    engine::Image picture = shoot("battle_hand");
    // The card's background near its lower right, which the cooldown's sweep covers first.
    auto spot = [&](int i) { return at(picture, piles[i]->convertToWorldSpace({30, -40})); };
    int playable = brightness(spot(0));
    EXPECT_GT(playable, 60) << spot(0);
    EXPECT_LT(brightness(spot(1)), playable * 6 / 10) << spot(1);
    EXPECT_LT(brightness(spot(2)), playable * 6 / 10) << spot(2);
    EXPECT_TRUE(piles[0]->getChildByPath("count")->isVisible()) << "two plays left show their count";
}
