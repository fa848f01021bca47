#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include "app/core/ObServer.h"
#include "app/core/Singlton.h"
#include "engine/core/Ref.h"

// The registry of ad services behind the host bridge: which service serves which ad kind, and the
// results of rewarded videos. The ad SDK reports from its own threads; its events wait in a locked
// queue and reach the listeners on the main thread, once per frame. First made on the main thread
// (the launch sequence links the ad services before any ad runs).
class AdsPlugin : public engine::Ref, public Singlton<AdsPlugin> {
public:
    enum class Service { none = 0, admob = 1, facebook = 2 };
    static constexpr int kInterstitial = 0;
    static constexpr int kVideo = 1;
    static constexpr int kBanner = 4;
    // The scheduler key of the per-frame delivery.
    static constexpr std::string_view kUpdaterKey = "adsplugin_updater";

    // "none", "admob", "facebook"; any other text is none.
    static Service serviceByName(std::string_view name);

    // Appends the named service to the kind's list; interstitials are always served by admob.
    void use(int kind, std::string_view service);
    const std::vector<Service>& services(int kind) const;

    // Told whether a rewarded video was watched to the end, keyed by the asking object's id.
    ObServer<AdsPlugin, std::function<void(bool)>> observerVideoResult;

    // With a video service every listener is told false at once; without one nothing happens.
    void showVideo();
    bool isVideoAvailabled() const { return false; }
    // The SDK plug-in serves neither statistics nor cached or shown ads.
    void sendStatistic(std::string_view, std::string_view) {}
    void cacheVideo() {}
    void cacheInterstitial() {}
    void cacheBanner() {}
    void showInterstitial() {}
    void showBanner() {}
    void hideBanner() {}

    // Events of the ad SDK; any thread.
    void onVideoWatched() { post(Event::watched); }
    void onVideoFailed() { post(Event::failed); }
    void onVideoStarted() { post(Event::started); }
    // No video to offer: the player is told so, and the listeners hear of a failure.
    void onVideoNoOffers() { post(Event::noOffers); }

    // Shows the "no video now" notice; installed by the launch sequence, which owns texts and dialogs.
    void setNoOffersNotice(std::function<void()> notice) { noOffersNotice_ = std::move(notice); }

    // Main thread, once per frame: delivers the queued events in order.
    void update(float dt);
    // Schedules update on the director's scheduler under kUpdaterKey, again after a director reset.
    void scheduleUpdater();

protected:
    void onCreate() override { scheduleUpdater(); }

private:
    enum class Event { watched, failed, started, noOffers };
    void post(Event event);

    std::map<int, std::vector<Service>> services_;
    std::function<void()> noOffersNotice_;
    std::mutex mutex_;
    std::vector<Event> events_;
    // Kept between frames so that delivering allocates nothing once warmed up.
    std::vector<Event> delivering_;
};
