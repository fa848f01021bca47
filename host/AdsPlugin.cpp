/*
 * Keeps the ad services of each kind and carries rewarded-video results from the SDK's threads to
 * the main thread. post appends to a queue under the mutex; update, run by the scheduler, empties
 * it and tells observerVideoResult true or false. The mutex guards only that queue, so the service
 * lists and the notice must stay on the main thread.
 */
#include "host/AdsPlugin.h"

#include "engine/core/Log.h"
#include "engine/runtime/Director.h"

AdsPlugin::Service AdsPlugin::serviceByName(std::string_view name) {
    if (name == "admob") return Service::admob;
    if (name == "facebook") return Service::facebook;
    return Service::none;
}

void AdsPlugin::use(int kind, std::string_view service) {
    // Appends without looking for duplicates, so naming a service twice lists it twice.
    services_[kind].push_back(kind == kInterstitial ? Service::admob : serviceByName(service));
}

const std::vector<AdsPlugin::Service>& AdsPlugin::services(int kind) const {
    // A shared empty list lets an unknown kind return a reference without adding an entry to the
    // map.
    static const std::vector<Service> none;
    auto it = services_.find(kind);
    return it != services_.end() ? it->second : none;
}

void AdsPlugin::showVideo() {
    if (services(kVideo).empty()) return;
    observerVideoResult.pushevent(false);
}

void AdsPlugin::post(Event event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
}

void AdsPlugin::update(float) {
    // A local batch, so a listener that posts or even delivers again never disturbs this loop.
    std::vector<Event> batch = std::move(delivering_);
    batch.clear();
    {
        std::lock_guard lock(mutex_);
        // The swap keeps the lock short and listeners run without it, so they may post; such an
        // event waits for the next update.
        batch.swap(events_);
    }
    for (Event event : batch) {
        switch (event) {
            case Event::watched:
                observerVideoResult.pushevent(true);
                break;
            case Event::failed:
                observerVideoResult.pushevent(false);
                break;
            case Event::started:
                engine::Log::write("host", "rewarded video started");
                break;
            case Event::noOffers:
                if (noOffersNotice_) noOffersNotice_();
                observerVideoResult.pushevent(false);
                break;
        }
    }
    batch.clear();
    // Hands the emptied buffer back with its capacity for the next frame.
    delivering_ = std::move(batch);
}

void AdsPlugin::scheduleUpdater() {
    engine::Director::instance().getScheduler().schedule(this, std::string(kUpdaterKey),
                                                         [this](float dt) { update(dt); });
}
