#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/services/Config.h"
#include "app/services/MainThreadFunc.h"
#include "app/services/UserData.h"
#include "engine/resources/FileUtils.h"
#include "engine/runtime/Director.h"
#include "support/TempDir.h"

// Configuration values for one test; blank again afterwards (a blank value reads like an absent one).
class ScopedConfig {
public:
    explicit ScopedConfig(std::initializer_list<std::pair<std::string, std::string>> values) {
        for (const auto& [key, value] : values) keys_.push_back(key);
        Config::shared().read(document(values));
    }
    ~ScopedConfig() {
        std::vector<std::pair<std::string, std::string>> blanks;
        for (const std::string& key : keys_) blanks.emplace_back(key, "");
        Config::shared().read(document(blanks));
    }
    ScopedConfig(const ScopedConfig&) = delete;
    ScopedConfig& operator=(const ScopedConfig&) = delete;

private:
    template <class Pairs>
    static std::string document(const Pairs& values) {
        std::string xml = "<config>";
        for (const auto& [key, value] : values) xml += "<" + key + ">" + value + "</" + key + ">";
        return xml + "</config>";
    }
    std::vector<std::string> keys_;
};

// The store on a fresh writable folder; restart() is the next start of the game.
class UserDataTest : public testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::shared().setWritablePath(dir_.path());
        restart();
    }
    void TearDown() override {
        store().setWriter({});
        store().setStarsSink({});
        engine::FileUtils::shared().setWritablePath("");
    }

    static UserData& store() { return UserData::shared(); }
    void restart() { store().load(); }
    // One frame of the director, which runs the main-thread queue and with it batched saves.
    static void frame() {
        MainThreadFunc::shared().scheduleDrain();
        engine::Director::instance().mainLoop(1.f / 60);
    }
    std::string file(std::string_view suffix = "") const {
        return dir_ / (std::string(UserData::kFile) + std::string(suffix));
    }

    testing_support::TempDir dir_;
};
