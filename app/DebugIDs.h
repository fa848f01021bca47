#pragma once

#include <set>
#include <string>
#include <string_view>

#include "app/Singlton.h"

// The device identifier the host reports and the developer devices that may see developer menus.
// Main thread only: the host's report arrives through the main-thread queue.
class DebugIDs : public Singlton<DebugIDs> {
public:
    // Until the host reports the real identifier.
    static constexpr std::string_view kPlaceholder = "unknown-device";

    std::string deviceID{kPlaceholder};
    std::set<std::string, std::less<>> testDevices;
    bool testModeActive = false;
};

void setDeviceID(std::string_view id);
std::string getDeviceID();
void addTestDevice(std::string_view id);
void setTestModeActive(bool active);
// True when the device identifier is not empty and is one of the developer devices.
bool isTestDevice();
bool isTestModeActive();
