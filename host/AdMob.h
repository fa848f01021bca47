#pragma once

#include <string>
#include <string_view>

// The operations of the host activity: ads, statistics, achievements, the store page and the
// network state. Main thread only; each is a no-op (or false) when the host lacks the method.
class AdMob {
public:
    static constexpr std::string_view kPackage = "org.deckguard.game";
    static constexpr std::string_view kActivity = "GameActivity";

    static void showBanner();
    static void hideBanner();
    static void showInterstitial();
    static void showRewardedVideo();
    static bool isRewardedVideoAvailable();
    static void sendStatistics(const std::string& event, const std::string& value);
    static void showAchievements();
    static void unlockAchievement(const std::string& id);
    static bool hasInternetConnection();
    static void openStorePage();
    // A web page in the host's browser, and a message for the player; false when the host has no
    // such method, so that the caller can say it another way.
    static bool openUrl(const std::string& url);
    static bool showMessageBox(const std::string& text, const std::string& title);
};
