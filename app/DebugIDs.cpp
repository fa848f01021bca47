/*
 * Wraps the shared DebugIDs instance in free functions; isTestDevice compares on each call, so the
 * identifier and the developer devices may be set in either order.
 */
#include "app/DebugIDs.h"

void setDeviceID(std::string_view id) {
    DebugIDs::shared().deviceID = id;
}

std::string getDeviceID() {
    return DebugIDs::shared().deviceID;
}

void addTestDevice(std::string_view id) {
    DebugIDs::shared().testDevices.emplace(id);
}

void setTestModeActive(bool active) {
    DebugIDs::shared().testModeActive = active;
}

bool isTestDevice() {
    const DebugIDs& ids = DebugIDs::shared();
    return !ids.deviceID.empty() && ids.testDevices.count(ids.deviceID) != 0;
}

bool isTestModeActive() {
    return DebugIDs::shared().testModeActive;
}
