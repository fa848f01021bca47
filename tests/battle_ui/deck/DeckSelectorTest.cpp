/*
 * Tests which deck slots the selector locks, how it cuts a deck that is too large, how a watched
 * video opens one more slot, and how start and cancel leave the screen. A test first sets up a
 * small catalogue of generated towers, with or without a slots table, and then calls open() to
 * build the selector over the running scene. Where the platform side matters, a recording bridge
 * is installed and its list of calls is searched afterwards. newScene() separates the cases within
 * one test, while the catalogue set before it stays in force.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/services/UserData.h"
#include "battle_ui/deck/DeckController.h"
#include "battle_ui/deck/DeckSelector.h"
#include "battle_ui/hand/UICard.h"
#include "cards/CardsController.h"
#include "engine/scene/Label.h"
#include "host/AdMob.h"
#include "host/AdsPlugin.h"
#include "host/HostBridge.h"
#include "support/CardWidgetsFixture.h"
#include "support/RecordingHostBridge.h"
#include "support/UserDataFixture.h"

namespace {

using engine::Vec2;

const std::string kActivity = std::string("org/deckguard/game/") + std::string(AdMob::kActivity);

// Names count up from t0, so towers(3) gives t0, t1 and t2; the tests use these names to fill a
// deck.
std::string towers(int count) {
    std::string xml;
    for (int i = 0; i < count; ++i) xml += "<tower name=\"t" + std::to_string(i) + "\" early=\"yes\"/>";
    return xml;
}

// The sample pack's selector over the running scene, its catalogue the test's own.
class DeckSelectorTest : public CardWidgetsTest {
protected:
    void TearDown() override {
        // The bridge goes before the base tear-down, so that no later test calls into this test's
        // recorder.
        HostBridge::install(nullptr);
        CardWidgetsTest::TearDown();
    }
    // selector_ holds a reference, so the returned pointer stays valid after the selector has left
    // the scene, which the start and cancel checks rely on. The next open() replaces it.
    DeckSelector* open() {
        selector_ = DeckSelector::create(nullptr);
        scene_->pushLayer(selector_.get(), true);
        frames(20);
        return selector_.get();
    }
    // The lock must have a "count_stars" child, as the result is used at once. A "label_count"
    // that is absent or is not a Label gives "none".
    static std::string starsOf(engine::Node* lock) {
        auto* label =
            dynamic_cast<engine::Label*>(lock->getChildByName("count_stars")->getChildByName("label_count"));
        return label ? label->getString() : "none";
    }
    static std::set<std::string> deckNames() {
        std::set<std::string> names;
        for (const auto& [name, card] : cards().getDeck(31)) names.insert(name);
        return names;
    }
    RecordingHostBridge* hostWithVideo() {
        auto host = std::make_unique<RecordingHostBridge>();
        // Taken before the move, because install() receives the ownership; the pointer is good
        // only while this bridge stays installed.
        RecordingHostBridge* calls = host.get();
        // Signatures are in JNI form: "()Z" takes nothing and returns a boolean, here true, so a
        // video counts as being on offer.
        host->provide(kActivity, "isRewardedVideoAvailable", "()Z", true);
        host->provide(kActivity, "displayRewardedVideo", "()V");
        host->provide(kActivity, "sendStatistic", "(Ljava/lang/String;Ljava/lang/String;)V");
        HostBridge::install(std::move(host));
        return calls;
    }
    // Compares the method name alone, over all calls recorded since the bridge was installed;
    // class and arguments play no part.
    static bool called(RecordingHostBridge* host, const char* method) {
        for (const auto& call : host->calls)
            if (call.method == method) return true;
        return false;
    }

    // Seven slots are open without any stars; the eighth costs 3, the ninth 5 and the tenth 8.
    static constexpr const char* kSlots =
        R"(<slots><e slots="7" stars="0"/><e slots="8" stars="3"/><e slots="9" stars="5"/><e slots="10" stars="8"/></slots>)";
    IntrusivePtr<DeckSelector> selector_;
};

}  // namespace

TEST_F(DeckSelectorTest, SlotsTheStarsHaveNotOpenedAreLockedRightmostFirst) {
    struct Case {
        const char* useAds;
        std::vector<std::string> stars;  // rightmost first; "ads" for the ads lock
    };
    // With ads on, the ads lock takes the eighth slot and the star locks move one to the right:
    // the ninth slot asks for 3, the tenth for 5, and the 8 is not shown.
    const Case cases[] = {
        {"yes", {"5", "3", "ads"}},
        {"no", {"8", "5", "3"}},
    };
    for (const Case& c : cases) {
        // Set before the selector is built and dropped at the end of each turn, so that one case
        // does not leak into the next.
        ScopedConfig config({{"useAds", c.useAds}});
        newScene();
        catalogue(towers(9), kSlots);
        DeckSelector* selector = open();
        DeckController* deck = selector->getDeckController();
        ASSERT_NE(deck, nullptr);
        EXPECT_EQ(deck->getMaxDeckSlots(), 7);
        // The loop below indexes three locks, so a wrong count has to end the test here.
        ASSERT_EQ(selector->getLocks().size(), 3u) << c.useAds;
        for (std::size_t i = 0; i < 3; ++i) {
            engine::Node* lock = selector->getLocks()[i].get();
            // Lock 0 sits on the last slot and each further one a slot to the left, which puts
            // lock 2 on the eighth.
            EXPECT_EQ(lock->getPosition(),
                      deck->getDeckLastPos() - Vec2(deck->getDeckDeltaX() * float(i), 0));
            // The ads lock is told by its pointer, and its star label is never read.
            EXPECT_EQ(lock == selector->getAdsLock() ? "ads" : starsOf(lock), c.stars[i])
                << c.useAds << " " << i;
        }
        EXPECT_EQ(deck->getDeck().size(), 0u);
    }
}

TEST_F(DeckSelectorTest, ADeckLargerThanTheStarsAllowIsCutAndNoTableCutsNothing) {
    catalogue(towers(9), kSlots);
    cards().setDeck({"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8"}, 7);
    open();
    // Two of the nine cards go, from the catalogue's deck as well as from the selector's row.
    EXPECT_EQ(deckNames().size(), 7u);
    EXPECT_EQ(selector_->getDeckController()->getDeck().size(), 7u);

    newScene();
    catalogue(towers(9));
    cards().setDeck({"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8"}, 7);
    open();
    EXPECT_EQ(deckNames().size(), 9u) << "without a table only the selector's own slots count";
    EXPECT_TRUE(selector_->getLocks().empty());
}

TEST_F(DeckSelectorTest, AWatchedVideoOpensTheAdsSlotForThisVisit) {
    ScopedConfig config({{"useAds", "yes"}});
    RecordingHostBridge* host = hostWithVideo();
    catalogue(towers(9), kSlots);
    DeckSelector* selector = open();
    selector->showAds();
    EXPECT_TRUE(called(host, "displayRewardedVideo"));
    EXPECT_NE(selector->getBlockLayer()->getParent(), nullptr) << "the screen waits for the video";
    // The recorder plays no video, so the test reports the watching itself, then runs the plugin's
    // update and two frames before it looks at the lock.
    AdsPlugin::shared().onVideoWatched();
    AdsPlugin::shared().update(0);
    frames(2);
    EXPECT_FALSE(selector->getAdsLock()->isVisible());
    EXPECT_EQ(selector->getDeckController()->getMaxDeckSlots(), 8);
    EXPECT_EQ(CardsController::shared().getMaxDeckSize(), 7) << "the slot is not kept";

    // Without a video on offer the slot stays shut.
    HostBridge::install(nullptr);
    newScene();
    // The catalogue and its slots table still apply, but the slot won above belonged to the
    // earlier selector, so this one starts at seven again.
    selector = open();
    selector->showAds();
    AdsPlugin::shared().update(0);
    frames(2);
    EXPECT_TRUE(selector->getAdsLock()->isVisible());
    EXPECT_EQ(selector->getDeckController()->getMaxDeckSlots(), 7);
}

TEST_F(DeckSelectorTest, StartNeedsACardToPlayAndCancelLeaves) {
    RecordingHostBridge* host = hostWithVideo();
    catalogue(towers(3));
    cards().setDeck({}, 7);
    DeckSelector* selector = open();
    selector->start();
    frames(20);
    EXPECT_EQ(topLayerName(), "emptydeck");
    // This reads true after the refused start although the selector is still open, so it does not
    // tell whether the screen has closed.
    EXPECT_TRUE(selector->isCancelled());
    EXPECT_NE(selector->getParent(), nullptr) << "the selector stays open under the dialog";
    EXPECT_FALSE(called(host, "sendStatistic"));

    newScene();
    cards().setDeck({"t1"}, 7);
    selector = open();
    selector->start();
    frames(20);
    EXPECT_FALSE(selector->isCancelled());
    EXPECT_EQ(selector->getParent(), nullptr);
    // The same recorder serves the whole test. The check above found no such call, so this one was
    // made by the start that went through.
    EXPECT_TRUE(called(host, "sendStatistic"));

    newScene();
    // The deck still holds t1, so the result below comes from cancel() and not from an empty deck.
    selector = open();
    selector->cancel();
    frames(20);
    EXPECT_TRUE(selector->isCancelled());
    EXPECT_EQ(selector->getParent(), nullptr);
}
