#pragma once

#include <string>
#include <string_view>

#include "app/services/UserData.h"
#include "battle/ScoreCounter.h"
#include "engine/resources/FileUtils.h"
#include "support/FrameworkFixture.h"
#include "support/TempDir.h"

// A battle test: content only from the test's own folder (or, with usePack(), from the sample
// pack first), a fresh user data store in another folder, counters read anew.
class BattleTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        engine::FileUtils::shared().setSearchPaths({dir_.path()});
        engine::FileUtils::shared().setWritablePath(saves_.path());
        engine::FileUtils::shared().purgeCache();
        UserData::shared().load();
        ScoreCounter::shared().restart();
    }
    void TearDown() override {
        engine::FileUtils::shared().setWritablePath("");
        engine::FileUtils::shared().purgeCache();
        FrameworkTest::TearDown();
    }
    // The sample content pack, with the test's folder after it.
    void usePack() {
        engine::FileUtils::shared().setSearchPaths({"", dir_.path()});
        engine::FileUtils::shared().purgeCache();
    }

    testing_support::TempDir saves_;
};
