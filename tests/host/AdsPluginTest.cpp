/*
 * Checks which services are stored for each ad kind, what showVideo() reports, and when SDK events
 * reach listeners. The fixture gives each test a fresh object with one listener that appends video
 * results to results_, so tests compare whole histories. Events posted from a thread or from
 * inside a listener wait until update() runs. The last test uses the shared instance instead,
 * which the director updates through its scheduler.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "engine/runtime/Director.h"
#include "host/AdsPlugin.h"

namespace {

class AdsPluginTest : public testing::Test {
protected:
    void SetUp() override {
        ads_->observerVideoResult.add(7, [this](bool ok) { results_.push_back(ok); });
    }

    IntrusivePtr<AdsPlugin> ads_ = make_intrusive<AdsPlugin>();
    std::vector<bool> results_;
};

}  // namespace

TEST_F(AdsPluginTest, ServicesAreNamedByTextAndInterstitialsAlwaysUseAdmob) {
    EXPECT_EQ(AdsPlugin::serviceByName("none"), AdsPlugin::Service::none);
    EXPECT_EQ(AdsPlugin::serviceByName("admob"), AdsPlugin::Service::admob);
    EXPECT_EQ(AdsPlugin::serviceByName("facebook"), AdsPlugin::Service::facebook);
    // Names are matched by case, and text that matches nothing gives none.
    EXPECT_EQ(AdsPlugin::serviceByName("Facebook"), AdsPlugin::Service::none);

    ads_->use(AdsPlugin::kInterstitial, "facebook");
    ads_->use(3, "facebook");
    // Repeated calls for one kind append in call order, and none is stored as an entry like the
    // others.
    ads_->use(AdsPlugin::kBanner, "none");
    ads_->use(AdsPlugin::kBanner, "admob");
    using S = AdsPlugin::Service;
    EXPECT_EQ(ads_->services(AdsPlugin::kInterstitial), std::vector<S>{S::admob});
    EXPECT_EQ(ads_->services(3), std::vector<S>{S::facebook});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(ads_->services(AdsPlugin::kBanner), (std::vector<S>{S::none, S::admob}));
    EXPECT_TRUE(ads_->services(AdsPlugin::kVideo).empty());
    EXPECT_FALSE(ads_->isVideoAvailabled());
}

TEST_F(AdsPluginTest, ShowVideoFailsAtOnceWithAVideoServiceAndIsSilentWithout) {
    // The launch sequence serves ad kinds 3 and 4 only, so no listener is ever told.
    ads_->use(3, "facebook");
    ads_->use(AdsPlugin::kBanner, "none");
    ads_->showVideo();
    EXPECT_TRUE(results_.empty());

    // Once kVideo has a service, false arrives within showVideo() itself, with no update() in
    // between.
    ads_->use(AdsPlugin::kVideo, "admob");
    ads_->showVideo();
    EXPECT_EQ(results_, std::vector<bool>{false});
}

TEST_F(AdsPluginTest, SdkEventsFromOtherThreadsReachListenersOnTheNextUpdateInOrder) {
    int notices = 0;
    ads_->setNoOffersNotice([&notices] { ++notices; });
    std::thread sdk([this] {
        ads_->onVideoStarted();
        ads_->onVideoWatched();
        ads_->onVideoFailed();
        ads_->onVideoNoOffers();
    });
    // Joining first means all four events are posted, and results_ is not read while the thread
    // could still be running.
    sdk.join();
    EXPECT_TRUE(results_.empty()) << "nothing is delivered on the SDK's thread";
    ads_->update(0);
    // Four events give three results: started adds none, watched gives true, failed gives false,
    // and no offers gives false plus the notice.
    EXPECT_EQ(results_, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(notices, 1);
    ads_->update(0);
    EXPECT_EQ(results_.size(), 3u);
}

TEST_F(AdsPluginTest, EventsPostedWhileDeliveringWaitForTheNextUpdate) {
    // Posting only on true ends the chain: the false it causes posts nothing further.
    ads_->observerVideoResult.add(8, [this](bool ok) {
        if (ok) ads_->onVideoFailed();
    });
    ads_->onVideoWatched();
    ads_->update(0);
    EXPECT_EQ(results_, std::vector<bool>{true});
    ads_->update(0);
    EXPECT_EQ(results_, (std::vector<bool>{true, false}));
}

TEST(AdsPluginService, DeliversOncePerFrameUnderItsUpdaterKey) {
    auto& director = engine::Director::instance();
    AdsPlugin& ads = AdsPlugin::shared();
    EXPECT_TRUE(director.getScheduler().isScheduled(&ads, "adsplugin_updater"));
    std::vector<bool> results;
    ads.observerVideoResult.add(1, [&results](bool ok) { results.push_back(ok); });
    std::thread sdk([&ads] { ads.onVideoWatched(); });
    sdk.join();
    director.mainLoop(1.f / 60);
    EXPECT_EQ(results, std::vector<bool>{true});
    // The shared object outlives this test while the listener refers to the local results, so it
    // must be removed before returning.
    ads.observerVideoResult.remove(1);
    director.reset();
}
