#include "game/native_callbacks.h"

#include <string>

#include "app/services/DebugIDs.h"
#include "app/services/MainThreadFunc.h"
#include "engine/core/Log.h"
#include "host/AdMob.h"
#include "host/AdsPlugin.h"

namespace {

std::function<void(int)>& videoRewardHandler() {
    static std::function<void(int)> handler;
    return handler;
}

}  // namespace

void setVideoRewardHandler(std::function<void(int crystals)> handler) {
    videoRewardHandler() = std::move(handler);
}

extern "C" void nativeSetPhoneID(const char* id) {
    // Copied now: the host may free its text as soon as this returns.
    MainThreadFunc::shared().push_back([id = std::string(id ? id : "")] { setDeviceID(id); });
}

extern "C" void nativeVideoReady() {
    engine::Log::write("host", "video ready offer 1 ");
}

extern "C" void nativeVideoEnd() {
    MainThreadFunc::shared().push_back([] {
        if (auto& grant = videoRewardHandler()) grant(kVideoRewardCrystals);
        AdMob::sendStatistics("free_gem", "VIDEO_REWARDED-" + std::to_string(kVideoRewardCrystals));
        // Screens that asked for the video (the deck selector's extra slot) hear it was watched.
        AdsPlugin::shared().onVideoWatched();
    });
}
