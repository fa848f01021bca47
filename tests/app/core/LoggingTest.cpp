/*
 * Checks the two logging helpers of the app. The log_once tests swap the engine's log sink for one
 * that collects lines, so they see exactly what would be written. The fileLog test works on a real
 * file in a temporary directory.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/logging.h"
#include "engine/core/Log.h"

namespace {

class LoggingTest : public testing::Test {
protected:
    void SetUp() override {
        previous_ = engine::Log::setSink(
            [this](std::string_view, std::string_view line) { lines_.emplace_back(line); });
    }
    // The test's sink captures this, so the previous one must be put back before the fixture is
    // destroyed.
    void TearDown() override { engine::Log::setSink(std::move(previous_)); }

    std::vector<std::string> lines_;
    engine::Log::Sink previous_;
};

}  // namespace

TEST_F(LoggingTest, LogOnceWritesEachDistinctTextOnce) {
    // Repeats are recognised by the finished text, not by the format: the same format with "a/c"
    // is written again. The fixture does not clear what log_once remembers, so tests should not
    // share texts.
    log_once("xml node will not reading. path=[%s]", "a/b");
    log_once("xml node will not reading. path=[%s]", "a/b");
    log_once("xml node will not reading. path=[%s]", "a/c");
    log_once("property with name[%d] not dispathed node by name[%s]", 12, "a");
    EXPECT_EQ(lines_, (std::vector<std::string>{"xml node will not reading. path=[a/b]",
                                                "xml node will not reading. path=[a/c]",
                                                "property with name[12] not dispathed node by name[a]"}));
}

TEST_F(LoggingTest, LogOnceCutsLongMessages) {
    std::string huge(20000, 'p');
    log_once("path=[%s]", huge.c_str());
    ASSERT_EQ(lines_.size(), 1u);
    // The whole message would be 20007 characters long; just the first 16381 are kept.
    EXPECT_EQ(lines_[0].size(), 16381u);
    EXPECT_EQ(lines_[0].substr(0, 7), "path=[p");
    // A different long text that shares the first 16381 characters counts as already written.
    log_once("path=[%s]!", huge.c_str());
    EXPECT_EQ(lines_.size(), 1u);
}

TEST(FileLog, AppendsToLogTxtInTheWorkingDirectory) {
    namespace fs = std::filesystem;
    fs::path previous = fs::current_path();
    // The process id keeps test runs at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("deckguard_filelog_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    // fileLog appends, so a file left by an earlier run would spoil the comparison.
    fs::remove("log.txt");
    fileLog("first\n");
    fileLog("second\n");
    std::ifstream file("log.txt");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "first\nsecond\n");
    // The working directory belongs to the whole process, so it is restored before the temporary
    // one is deleted.
    fs::current_path(previous);
    fs::remove_all(dir);
}
