/*
 * Answers the game's static calls, which name a class path, a method and a signature, from a map
 * of function bodies. The constructor fills that map, and both callStatic functions go through
 * call(), which looks the body up, checks the argument kinds and runs it. Simulated videos run on
 * their own threads and share stopping_ with the destructor under mutex_, while the map has no
 * lock and does not change after construction. start() is a separate step that hands the device
 * identifier to the game.
 */
#include "desktop/DesktopHostBridge.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "engine/core/Log.h"
#include "host/AdMob.h"
#include "host/NotificationsPlugin.h"

namespace {

constexpr const char* kTag = "desktop";
constexpr const char* kString = "Ljava/lang/String;";

// Yields the slash form used in the map's keys: a package "a.b" and a class "C" give "a/b/C". Keys
// are compared as exact text, so callers must use the same form.
std::string classPath(std::string_view className) {
    std::string path = std::string(AdMob::kPackage) + "." + std::string(className);
    std::replace(path.begin(), path.end(), '.', '/');
    return path;
}

// Relies on call() having matched the count and kinds: the index is not checked here, and std::get
// throws when the argument holds another kind.
const std::string& text(const std::vector<HostValue>& arguments, std::size_t i) {
    return std::get<std::string>(arguments[i]);
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local);
    return buffer;
}

// The variant index of HostValue for each argument code of a signature such as "(Ljava/lang/String;I)V".
std::vector<std::size_t> argumentKinds(std::string_view signature) {
    std::vector<std::size_t> kinds;
    // Index 0 is the opening parenthesis, and stopping at ')' leaves the return type out.
    // "(Ljava/lang/String;II)V" gives 4, 1, 1.
    for (std::size_t i = 1; i < signature.size() && signature[i] != ')'; ++i) {
        switch (signature[i]) {
            case 'Z':
                kinds.push_back(0);
                break;
            case 'I':
                kinds.push_back(1);
                break;
            case 'F':
                kinds.push_back(2);
                break;
            case 'C':
                kinds.push_back(3);
                break;
            case 'L':
                kinds.push_back(4);
                // Jumps to the ';' so that the letters of the class name are not read as codes.
                // Without a ';' find gives npos, and the clamp ends the loop; npos itself would
                // wrap to 0 on the next ++i and start the walk again.
                i = std::min(signature.find(';', i), signature.size());
                break;
            default:
                // Gives an unknown code an index that no argument holding a value has, so call()
                // refuses the call.
                kinds.push_back(std::variant_npos);
                break;
        }
    }
    return kinds;
}

std::vector<std::size_t> kindsOf(const std::vector<HostValue>& arguments) {
    std::vector<std::size_t> kinds;
    kinds.reserve(arguments.size());
    for (const HostValue& argument : arguments) kinds.push_back(argument.index());
    return kinds;
}

}  // namespace

// urls_ reads settings_ and not the parameter, which has been moved from by then; this needs
// settings_ to stay declared before urls_.
DesktopHostBridge::DesktopHostBridge(NativeCallbacks callbacks, Settings settings)
    : callbacks_(callbacks), settings_(std::move(settings)), urls_(settings_.urlOpener) {
    const std::string activity = classPath(AdMob::kActivity);
    const std::string notifications = classPath(NotificationsPlugin::kClass);
    const std::string none = "()V";
    auto log = [](std::string line) {
        return [line = std::move(line)](const std::vector<HostValue>&) {
            engine::Log::write(kTag, line);
            return true;
        };
    };

    provide(activity, "showBanner", none, log("no banner to show"));
    provide(activity, "hideBanner", none, [](const std::vector<HostValue>&) { return true; });
    provide(activity, "displayInterstitial", none, log("no interstitial to show"));
    provide(activity, "isRewardedVideoAvailable", "()Z",
            [this](const std::vector<HostValue>&) { return settings_.rewardedVideo; });
    provide(activity, "displayRewardedVideo", none, [this](const std::vector<HostValue>&) {
        if (settings_.rewardedVideo)
            playVideo();
        else
            engine::Log::write(kTag, "no rewarded video to show");
        return true;
    });
    provide(activity, "sendStatistic", std::string("(") + kString + kString + ")V",
            [this](const std::vector<HostValue>& arguments) {
                engine::Log::format(kTag, "statistic %s = %s", text(arguments, 0).c_str(),
                                    text(arguments, 1).c_str());
                record("statistic\t" + text(arguments, 0) + "\t" + text(arguments, 1));
                return true;
            });
    provide(activity, "showAchievement", none, log("achievements: none to show on a desktop"));
    provide(activity, "unlockAchievement", std::string("(") + kString + ")V",
            [this](const std::vector<HostValue>& arguments) {
                engine::Log::format(kTag, "achievement unlocked: %s", text(arguments, 0).c_str());
                record("achievement\t" + text(arguments, 0));
                return true;
            });
    provide(activity, "hasInternetConnection", "()Z", [](const std::vector<HostValue>&) { return true; });
    provide(activity, "openStorePage", none, log("would open the store page"));
    provide(activity, "openUrl", std::string("(") + kString + ")V",
            [this](const std::vector<HostValue>& arguments) { return urls_.open(text(arguments, 0)); });
    provide(activity, "showMessageBox", std::string("(") + kString + kString + ")V",
            [](const std::vector<HostValue>& arguments) {
                engine::Log::format(kTag, "message box \"%s\": %s", text(arguments, 1).c_str(),
                                    text(arguments, 0).c_str());
                return true;
            });
    provide(notifications, "show", std::string("(") + kString + "II)V",
            [](const std::vector<HostValue>& arguments) {
                // The arguments ("x", 60, 7) are logged as "notification 7 in 60 s: x".
                engine::Log::format(kTag, "notification %d in %d s: %s", std::get<int>(arguments[2]),
                                    std::get<int>(arguments[1]), text(arguments, 0).c_str());
                return true;
            });
    provide(notifications, "cancel", "(I)V", [](const std::vector<HostValue>& arguments) {
        engine::Log::format(kTag, "notification %d cancelled", std::get<int>(arguments[0]));
        return true;
    });
}

DesktopHostBridge::~DesktopHostBridge() {
    {
        // Set under the mutex so that a video thread cannot miss the change between testing
        // stopping_ and going to sleep. From here on playVideo() adds no thread, so the loop below
        // walks a vector that no longer grows.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    // The lock is released by now, because a waiting thread must take mutex_ again before it can
    // return; joining with it held would hang.
    for (std::thread& video : videos_) video.join();
}

void DesktopHostBridge::start() {
    // Videos play only when the game shows one: a video watched unasked would grant its reward.
    if (callbacks_.setPhoneID) callbacks_.setPhoneID(deviceID().c_str());
}

std::string DesktopHostBridge::deviceID() {
    std::ifstream file("/etc/machine-id");
    std::string machine;
    std::getline(file, machine);
    // The string is also empty when the file cannot be opened.
    if (machine.empty()) return "desktop";
    // The machine's own id stays private: the game sees a stable hash of it (64-bit FNV-1a).
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : "deckguard:" + machine) hash = (hash ^ c) * 1099511628211ull;
    // Room for sixteen hex digits and the terminating zero; %016llx pads a small hash, so the
    // length of the identifier does not vary with it.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("desktop-") + hex;
}

void DesktopHostBridge::provide(const std::string& classPath, const std::string& method,
                                const std::string& signature, Method body) {
    // emplace keeps an entry that is already there, so a second body for the same key would be
    // dropped silently.
    methods_.emplace(Key{classPath, method, signature}, std::move(body));
}

bool DesktopHostBridge::hasStaticMethod(const std::string& classPath, const std::string& method,
                                        const std::string& signature) {
    return methods_.count(Key{classPath, method, signature}) != 0;
}

void DesktopHostBridge::callStaticVoid(const std::string& classPath, const std::string& method,
                                       const std::string& signature,
                                       const std::vector<HostValue>& arguments) {
    call(classPath, method, signature, arguments);
}

bool DesktopHostBridge::callStaticBool(const std::string& classPath, const std::string& method,
                                       const std::string& signature,
                                       const std::vector<HostValue>& arguments) {
    // False can mean that the body answered false, that no body has this key or that the arguments
    // were refused; the caller cannot tell which.
    return call(classPath, method, signature, arguments);
}

bool DesktopHostBridge::call(const std::string& classPath, const std::string& method,
                             const std::string& signature, const std::vector<HostValue>& arguments) {
    auto it = methods_.find(Key{classPath, method, signature});
    if (it == methods_.end()) return false;
    // The bodies read their arguments by kind, so a call that does not match its signature is
    // refused rather than misread.
    if (argumentKinds(signature) != kindsOf(arguments)) {
        engine::Log::format(kTag, "%s%s called with other arguments: ignored", method.c_str(),
                            signature.c_str());
        return false;
    }
    return it->second(arguments);
}

void DesktopHostBridge::record(const std::string& line) {
    if (settings_.recordFile.empty()) return;
    std::ofstream file(settings_.recordFile, std::ios::app);
    file << timestamp() << '\t' << line << '\n';
    if (!file) engine::Log::format(kTag, "cannot write %s", settings_.recordFile.c_str());
}

void DesktopHostBridge::playVideo() {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    videos_.emplace_back([this] {
        if (callbacks_.videoReady) callbacks_.videoReady();
        std::unique_lock wait(mutex_);
        // Waits for the video's length with mutex_ released. It returns true as soon as stopping_
        // is set, which skips videoEnd, and the predicate sends a spurious wake-up back to
        // waiting.
        if (stop_.wait_for(wait, settings_.videoLength, [this] { return stopping_; })) return;
        // Released before the callback because mutex_ is not recursive: a videoEnd that led back
        // to playVideo() on this thread would otherwise block.
        wait.unlock();
        engine::Log::write(kTag, "rewarded video watched to the end");
        if (callbacks_.videoEnd) callbacks_.videoEnd();
    });
}
