/*
 * Feeds XML to the configuration service, directly through read and from disk through readFile,
 * and checks which value a key ends up with. Common pairs give way to those of the platform
 * section, defaults fill only the keys that the document left out, and macros inside values are
 * expanded. The file tests point the shared FileUtils at a temporary resource root, so they have
 * to put the old root back and purge the cache before they end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/core/Macros.h"
#include "app/services/Config.h"
#include "engine/resources/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// speedRate stands in the common part and in both platform sections, title is repeated, and
// onlyAndroid exists in one section only. The tests expect 4 for speedRate, so the android section
// is applied and the ios one is not.
constexpr const char* kDocument = R"(<config>
  <speedRate>3</speedRate>
  <useAds>yes</useAds>
  <levelMapSize>1024x768</levelMapSize>
  <title>first</title>
  <title>second</title>
  <platforms>
    <android><speedRate>4</speedRate><onlyAndroid>1</onlyAndroid></android>
    <ios><speedRate>9</speedRate></ios>
  </platforms>
</config>)";

}  // namespace

TEST(Config, PlatformSectionOverridesCommonPairsAndLaterElementsWin) {
    Config config;
    config.read(kDocument);
    EXPECT_EQ(config.get("speedRate"), "4");
    EXPECT_EQ(config.get<int>("speedRate"), 4);
    // Typed reads convert the stored text: yes becomes true here, and 1024x768 further down
    // becomes a vector of 1024 and 768.
    EXPECT_TRUE(config.get<bool>("useAds"));
    EXPECT_EQ(config.get("title"), "second");
    EXPECT_EQ(config.get("onlyAndroid"), "1");
    EXPECT_EQ(config.get<engine::Vec2>("levelMapSize"), engine::Vec2(1024, 768));
}

TEST(Config, DefaultsNeverOverrideTheFileAndAbsentKeysReadEmpty) {
    Config config;
    config.read(kDocument);
    // Set after the document was read, and still the 4 from the document stays.
    config.setDefaultValue("speedRate", "2");
    config.setDefaultValue("useFuel", "yes");
    EXPECT_EQ(config.get("speedRate"), "4");
    EXPECT_EQ(config.get("useFuel"), "yes");
    EXPECT_EQ(config.get("isometricValue"), "");
    EXPECT_EQ(config.lookup("speedRate"), "4");
    EXPECT_EQ(config.lookup("isometricValue"), "");
    // An absent key reads as empty text, which converts to 0 or false instead of failing.
    EXPECT_EQ(config.get<int>("isometricValue"), 0);
    EXPECT_FALSE(config.get<bool>("useHeroRoom"));
}

TEST(Config, AnUnreadableDocumentLeavesOnlyDefaults) {
    Config config;
    // The text breaks off inside a closing tag. The document is dropped as a whole, so not even
    // the 3 gets in.
    config.read("<config><speedRate>3</speed");
    config.read("");
    EXPECT_TRUE(config.values().empty());
    config.setDefaultValue("speedRate", "2");
    EXPECT_EQ(config.get("speedRate"), "2");
}

TEST(Config, ValuesMayReferToMacrosAlreadyDefined) {
    Macros::set("base_url", "http://127.0.0.1");
    Config config;
    config.read("<c><multiplayerServerURL>##base_url##/duel</multiplayerServerURL></c>");
    EXPECT_EQ(config.get("multiplayerServerURL"), "http://127.0.0.1/duel");
    // Macros are shared by the whole process, so they are cleared to keep base_url out of later
    // tests.
    Macros::clear();
}

TEST(Config, TheServiceReadsTheConfigurationFileThroughTheResourceSearch) {
    namespace fs = std::filesystem;
    auto& files = engine::FileUtils::shared();
    const std::string previousRoot = files.resourceRoot();
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("deckguard_config_" + std::to_string(::getpid()));
    fs::create_directories(root / "ini");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before anything reads it.
    std::ofstream(root / "ini" / "config.xml") << kDocument;
    files.setResourceRoot(root.string());

    EXPECT_EQ(Config::shared().get("speedRate"), "4");
    EXPECT_EQ(&Config::shared(), &Config::shared());

    files.setResourceRoot(previousRoot);
    files.purgeCache();
    fs::remove_all(root);
}

TEST(Config, AFileThatGivesNoDocumentLeavesTheDefaultsAndSaysSoOnce) {
    const struct {
        const char* name;
        const char* bytes;  // null: a folder of that name; "-": no file at all
        const char* logged;
    } cases[] = {
        {"empty", "", "ini/config.xml is empty; only the defaults apply"},
        {"blank", " \n\t", "ini/config.xml is empty"},
        {"not XML", "speedRate = 3", "ini/config.xml is not XML ("},
        {"cut short", "<config><speedRate>3</speed", "ini/config.xml is not XML ("},
        {"a comment only", "<!-- nothing -->", "ini/config.xml is not XML (No document element"},
        {"a folder", nullptr, "ini/config.xml is missing or not a file; only the defaults apply"},
        {"missing", "-", "ini/config.xml is missing or not a file"},
    };
    auto& files = engine::FileUtils::shared();
    const std::string previousRoot = files.resourceRoot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir root;
        // Null has to be ruled out before a string_view is built from the pointer. In that case
        // config.xml itself is created as a folder. The "-" row matches neither branch, so nothing
        // is created.
        if (!c.bytes)
            std::filesystem::create_directories(root / "ini/config.xml");
        else if (std::string_view(c.bytes) != "-")
            root.write("ini/config.xml", c.bytes);
        files.setResourceRoot(root.path());
        // Each round uses the same relative name under a new root, so an entry cached in the round
        // before could hide the new state.
        files.purgeCache();

        // Starts after the files are in place, so that the single line expected below comes from
        // readFile.
        testing_support::LogCapture log;
        Config config;
        EXPECT_FALSE(config.readFile());
        EXPECT_TRUE(config.values().empty());
        ASSERT_EQ(log.lines().size(), 1u) << log.text();
        EXPECT_EQ(log.count(c.logged), 1) << log.text();
        config.setDefaultValue("speedRate", "2");
        EXPECT_EQ(config.get("speedRate"), "2");
    }
    // The counterpart to the table: a proper document makes readFile return true and logs nothing.
    testing_support::TempDir good;
    good.write("ini/config.xml", kDocument);
    files.setResourceRoot(good.path());
    files.purgeCache();
    testing_support::LogCapture log;
    Config config;
    EXPECT_TRUE(config.readFile());
    EXPECT_EQ(config.get("speedRate"), "4");
    EXPECT_TRUE(log.lines().empty()) << log.text();
    files.setResourceRoot(previousRoot);
    files.purgeCache();
}
