/*
 * Turns each operation into one static call on the host activity. Every call builds a fresh
 * JavaBind from the package, the class, the method name and a format, so nothing is kept between
 * calls and a bridge installed later needs no change here.
 */
#include "host/AdMob.h"

#include "host/JavaBind.h"

namespace {

JavaBind activity(std::string_view method, std::string_view format = {}) {
    return JavaBind(AdMob::kPackage, AdMob::kActivity, method, format);
}

}  // namespace

void AdMob::showBanner() {
    activity("showBanner").call();
}

void AdMob::hideBanner() {
    activity("hideBanner").call();
}

void AdMob::showInterstitial() {
    activity("displayInterstitial").call();
}

void AdMob::showRewardedVideo() {
    activity("displayRewardedVideo").call();
}

bool AdMob::isRewardedVideoAvailable() {
    return activity("isRewardedVideoAvailable").callBool();
}

void AdMob::sendStatistics(const std::string& event, const std::string& value) {
    // The format has one %s for each text, and the texts follow it in order: event, then value.
    activity("sendStatistic", "%s%s").call(event, value);
}

void AdMob::showAchievements() {
    activity("showAchievement").call();
}

void AdMob::unlockAchievement(const std::string& id) {
    activity("unlockAchievement", "%s").call(id);
}

bool AdMob::hasInternetConnection() {
    return activity("hasInternetConnection").callBool();
}

void AdMob::openStorePage() {
    activity("openStorePage").call();
}

bool AdMob::openUrl(const std::string& url) {
    // This is call's own result, telling whether the host has the method, unlike callBool above,
    // which brings back the method's answer.
    return activity("openUrl", "%s").call(url);
}

bool AdMob::showMessageBox(const std::string& text, const std::string& title) {
    return activity("showMessageBox", "%s%s").call(text, title);
}
