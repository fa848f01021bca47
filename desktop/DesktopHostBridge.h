#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "desktop/UrlOpener.h"
#include "host/HostBridge.h"

// The host operations on a desktop: no ad network, no analytics service, no store. Statistics
// and achievements are logged and appended to a file; ads have no offers, except that rewarded
// videos can be simulated: one "plays" for a short while on a thread of its own and then reports
// the end through the native callbacks, as a phone's ad SDK would. Notifications and the store
// page are logged; web addresses go to the desktop's opener, and the game's message boxes become
// log lines. Main thread, except the threads it starts itself.
class DesktopHostBridge : public HostBridge {
public:
    // The game's native callbacks (game/native_callbacks.h), found in the game library.
    struct NativeCallbacks {
        void (*setPhoneID)(const char*) = nullptr;
        void (*videoReady)() = nullptr;
        void (*videoEnd)() = nullptr;
    };
    struct Settings {
        bool rewardedVideo = false;
        std::chrono::milliseconds videoLength{500};
        // Statistics and achievements are appended here, one line each.
        std::string recordFile;
        // The program that opens web addresses (UrlOpener); empty: they are only logged.
        std::string urlOpener;
    };
    static constexpr const char* kRecordFileName = "host_statistics.txt";

    DesktopHostBridge(NativeCallbacks callbacks, Settings settings);
    // Videos still playing are stopped without reporting their end.
    ~DesktopHostBridge() override;

    // Reports the device identifier and, with simulated videos, plays one right away as if the
    // player had chosen to watch it.
    void start();
    // "desktop-" and a hash of the machine id, the same on every run; "desktop" without one.
    static std::string deviceID();

    bool hasStaticMethod(const std::string& classPath, const std::string& method,
                         const std::string& signature) override;
    void callStaticVoid(const std::string& classPath, const std::string& method, const std::string& signature,
                        const std::vector<HostValue>& arguments) override;
    bool callStaticBool(const std::string& classPath, const std::string& method, const std::string& signature,
                        const std::vector<HostValue>& arguments) override;

private:
    using Method = std::function<bool(const std::vector<HostValue>&)>;
    using Key = std::tuple<std::string, std::string, std::string>;

    void provide(const std::string& classPath, const std::string& method, const std::string& signature,
                 Method body);
    bool call(const std::string& classPath, const std::string& method, const std::string& signature,
              const std::vector<HostValue>& arguments);
    void record(const std::string& line);
    void playVideo();

    NativeCallbacks callbacks_;
    Settings settings_;
    UrlOpener urls_;
    std::map<Key, Method> methods_;

    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::vector<std::thread> videos_;
};
