#pragma once

#include <set>
#include <string>
#include <string_view>

#include "app/core/Singlton.h"

// The device identifier the host reports and the developer devices that may see developer menus
// and diagnostics. Developer devices are only ever added by code (addTestDevice), never read from
// content or the user data. Main thread only: the host's report arrives through the main-thread
// queue.
class DebugIDs : public Singlton<DebugIDs> {
public:
    // Until the host reports the real identifier.
    static constexpr std::string_view kPlaceholder = "unknown-device";

private:
    friend void setDeviceID(std::string_view id);
    friend std::string getDeviceID();
    friend void addTestDevice(std::string_view id);
    friend void setTestModeActive(bool active);
    friend bool isTestDevice();
    friend bool isTestModeActive();

    std::string deviceID_{kPlaceholder};
    std::set<std::string, std::less<>> testDevices_;
    bool testModeActive_ = false;
};

void setDeviceID(std::string_view id);
std::string getDeviceID();
void addTestDevice(std::string_view id);
void setTestModeActive(bool active);
// True when the device identifier is not empty and is one of the developer devices.
bool isTestDevice();
bool isTestModeActive();
