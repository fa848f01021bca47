/*
 * Free functions over the one DebugIDs instance. isTestDevice compares the identifier and the set
 * when it is called, so setDeviceID and addTestDevice may come in either order.
 */
#include "app/services/DebugIDs.h"

void setDeviceID(std::string_view id) {
    DebugIDs::shared().deviceID_ = id;
}

std::string getDeviceID() {
    return DebugIDs::shared().deviceID_;
}

void addTestDevice(std::string_view id) {
    DebugIDs::shared().testDevices_.emplace(id);
}

void setTestModeActive(bool active) {
    DebugIDs::shared().testModeActive_ = active;
}

bool isTestDevice() {
    const DebugIDs& ids = DebugIDs::shared();
    return !ids.deviceID_.empty() && ids.testDevices_.count(ids.deviceID_) != 0;
}

bool isTestModeActive() {
    return DebugIDs::shared().testModeActive_;
}
