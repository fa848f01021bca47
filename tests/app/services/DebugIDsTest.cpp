/*
 * Checks that a device counts as a test device only if its reported identifier is listed and not
 * empty, and that test mode is off until switched on.
 */
#include <gtest/gtest.h>

#include "app/services/DebugIDs.h"

TEST(DebugIDs, OnlyAReportedDeveloperDeviceIsATestDevice) {
    EXPECT_EQ(getDeviceID(), DebugIDs::kPlaceholder);
    EXPECT_FALSE(isTestDevice()) << "no developer devices until code adds them";

    addTestDevice("");
    addTestDevice("dev-phone-1");
    EXPECT_FALSE(isTestDevice());
    setDeviceID("dev-phone-1");
    EXPECT_TRUE(isTestDevice());
    setDeviceID("player-phone");
    EXPECT_FALSE(isTestDevice());
    setDeviceID("");
    EXPECT_FALSE(isTestDevice()) << "an empty identifier never counts, even when listed";

    EXPECT_FALSE(isTestModeActive());
    setTestModeActive(true);
    EXPECT_TRUE(isTestModeActive());
    // Both settings are global, so they are put back.
    setTestModeActive(false);
    setDeviceID(DebugIDs::kPlaceholder);
}
