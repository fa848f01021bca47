/*
 * Gives each test its own setting within the engine's shared singletons. SetUp saves the search
 * paths and the log sink before it replaces them, and TearDown puts both back and empties what a
 * test may have filled. In between, a test writes description files with write(), advances the
 * director with frame() and checks the captured log with logged().
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "app/core/Macros.h"
#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/platform/HeadlessView.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "framework/core/Factory.h"
#include "support/TempDir.h"

// Wraps any callable in a FunctionObject, so a kind can be booked through its own create function.
template <class Make>
void bookFunction(std::string name, Make make) {
    Factory::shared().book(std::move(name), make_intrusive<FunctionObject>(std::move(make)));
}

// Description files in a fresh folder that the file lookup searches after the content pack, the
// log captured, the macro table empty, the director reset (its design size is 960 x 640).
class FrameworkTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Director::instance().reset();
        engine::Director::instance().setView(
            make_intrusive<engine::HeadlessView>(engine::Size{960, 640}).get());
        engine::Director::instance().setDesignResolutionSize(960, 640);
        searchPaths_ = engine::FileUtils::shared().searchPaths();
        engine::FileUtils::shared().setSearchPaths({"", dir_.path()});
        previousSink_ = engine::Log::setSink(
            [this](std::string_view, std::string_view line) { lines_.emplace_back(line); });
        Macros::clear();
    }
    void TearDown() override {
        Macros::clear();
        // The installed sink writes to lines_ through `this`, so it has to go before the fixture
        // is destroyed.
        engine::Log::setSink(std::move(previousSink_));
        engine::FileUtils::shared().setSearchPaths(searchPaths_);
        engine::SpriteFrameCache::shared().removeAllSpriteFrames();
        engine::Director::instance().reset();
        // Drained last, so that anything the steps above autorelease is freed here and not during
        // the next test.
        engine::ReleasePool::current().drain();
    }

    void write(std::string_view name, std::string_view text) { dir_.write(name, text); }
    // Log lines that contain the text.
    int logged(std::string_view text) const {
        int count = 0;
        // The comparison adds 0 or 1, so a line that holds the text twice still counts once.
        for (const std::string& line : lines_) count += line.find(text) != std::string::npos;
        return count;
    }
    static void frame(float dt) { engine::Director::instance().mainLoop(dt); }

    testing_support::TempDir dir_;
    std::vector<std::string> lines_;

private:
    std::vector<std::string> searchPaths_;
    engine::Log::Sink previousSink_;
};
