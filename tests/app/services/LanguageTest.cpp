/*
 * Runs the language service on small language files written into a temporary folder, which the
 * fixture makes the resource root while a test runs. A test writes a list file, loads the shared
 * Language from it, and then checks translated texts, the current language and the loaded packs.
 * FileUtils and Language are process-wide objects, so the fixture saves the root and search paths
 * before changing them and puts them back afterwards. The last test reads the sample content
 * instead and restores the search paths and the language itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/services/Language.h"
#include "engine/resources/FileUtils.h"
#include "support/TempDir.h"

namespace {

using engine::FileUtils;

// Keys and values go in unescaped, so a value must already be a complete XML element, such as the
// result of text(), and a key must not contain markup characters.
std::string pack(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string xml = "<plist version=\"1.0\"><dict>";
    for (const auto& [key, value] : entries) xml += "<key>" + key + "</key>" + value;
    return xml + "</dict></plist>";
}

std::string text(const std::string& value) {
    return "<string>" + value + "</string>";
}

// Language content in a folder of its own, read as the resource root.
class LanguageTest : public testing::Test {
protected:
    // The old root and paths are saved before they are overwritten. The cache is purged after the
    // switch, so no path found under the previous root can answer for this one.
    void SetUp() override {
        root_ = FileUtils::shared().resourceRoot();
        paths_ = FileUtils::shared().searchPaths();
        FileUtils::shared().setResourceRoot(dir_.path());
        FileUtils::shared().setSearchPaths({});
        FileUtils::shared().purgeCache();
        // The entry with the empty key is what the texts "" and "##" resolve to. The integer, real
        // and boolean entries show that values of other types also come back as text.
        dir_.write("packs/en.plist", pack({{"title", text("Hello")},
                                           {"k", text("K")},
                                           {"m", text("M")},
                                           {"", text("EMPTY")},
                                           {"count", "<integer>5</integer>"},
                                           {"half", "<real>0.5</real>"},
                                           {"flag", "<true/>"}}));
        dir_.write("packs/de.plist", pack({{"title", text("Hallo")}}));
    }
    // Language is reloaded last because it reads through FileUtils: before the root and paths are
    // back it would load this test's files again and leave them to later tests.
    void TearDown() override {
        FileUtils::shared().setResourceRoot(root_);
        FileUtils::shared().setSearchPaths(paths_);
        FileUtils::shared().purgeCache();
        Language::shared().load();
    }

    // Returns the shared object, so a reference kept from an earlier call also shows the newest
    // list.
    Language& language(const std::string& list) {
        dir_.write("lang/lang.xml", list);
        Language::shared().load();
        return Language::shared();
    }
    Language& english() {
        return language(R"(<lang><languages default="en"><l en="packs/en.plist"/></languages></lang>)");
    }

    testing_support::TempDir dir_;
    std::string root_;
    std::vector<std::string> paths_;
};

}  // namespace

TEST_F(LanguageTest, KeysAndKeysBetweenHashSignsAreTranslated) {
    const Language& lang = english();
    struct Case {
        const char* text;
        const char* shown;
    };
    // Hash signs work in pairs. In "#title#k#m" the first pair gives "Hello", "k" is then plain
    // text, and the last sign has no partner, so "#m" stays as it is. An unknown key between two
    // signs loses the signs but keeps its name.
    const Case cases[] = {
        {"title", "Hello"},
        {"#title#!", "Hello!"},
        {"a#b", "a#b"},
        {"missing", "missing"},
        {"x#k#y#m#z", "xKyMz"},
        {"#missing#", "missing"},
        {"##", "EMPTY"},
        {"#title##k#", "HelloK"},
        {"#title#k#m", "Hellok#m"},
        {"", "EMPTY"},
        {"count", "5"},
        {"half", "0.5"},
        {"flag", "true"},
        {"no hash at all", "no hash at all"},
    };
    // lookup() returns a view and gets this buffer for texts it has to put together, so such a
    // result must be used before the buffer changes.
    std::string scratch;
    for (const Case& c : cases) {
        EXPECT_EQ(lang.string(c.text), c.shown) << '"' << c.text << '"';
        EXPECT_EQ(lang.lookup(c.text, scratch), c.shown) << '"' << c.text << '"';
    }
    // Whole keys and texts without a key are views, not copies.
    std::string_view text = "no hash at all";
    // The same data pointer proves that a text without a key comes back as the caller's own
    // characters.
    EXPECT_EQ(lang.lookup(text, scratch).data(), text.data());
    EXPECT_EQ(lang.lookup("title", scratch).data(), lang.lookup("title", scratch).data());
    // A whole key points at the stored value, not at the buffer, so a later lookup that fills the
    // buffer leaves this view alone.
    EXPECT_NE(lang.lookup("title", scratch).data(), scratch.data());
}

TEST_F(LanguageTest, TheForcedLanguageWinsOverTheDefault) {
    struct Case {
        const char* attributes;
        const char* current;
        const char* title;
    };
    // An empty forced attribute counts as none. A chosen language without a pack leaves no current
    // language: forced="fr" does not fall back to the default, although the English pack is
    // loaded.
    const Case cases[] = {
        {R"(default="en" forced="de")", "de", "Hallo"},
        {R"(default="de" forced="")", "de", "Hallo"},
        {R"(default="en")", "en", "Hello"},
        {R"(default="fr")", "", "title"},
        {R"(default="en" forced="fr")", "", "title"},
    };
    for (const Case& c : cases) {
        const Language& lang =
            language(std::string("<lang><languages ") + c.attributes +
                     R"(><l en="packs/en.plist"/><l de="packs/de.plist"/></languages></lang>)");
        EXPECT_EQ(lang.current(), c.current) << c.attributes;
        EXPECT_EQ(lang.string("title"), c.title) << c.attributes;
    }
}

TEST_F(LanguageTest, SetChangesOnlyToALoadedLanguage) {
    Language& lang = language(
        R"(<lang><languages default="en"><l en="packs/en.plist"/><l de="packs/de.plist"/></languages></lang>)");
    lang.set("de");
    EXPECT_EQ(lang.string("#title#?"), "Hallo?");
    // No pack is loaded for this name, so the call leaves the current language at "de".
    lang.set("fr");
    EXPECT_EQ(lang.current(), "de");
    EXPECT_EQ(lang.packs().size(), 2u);
}

TEST_F(LanguageTest, WithoutACurrentPackTextsComeBackUnchanged) {
    // An empty file, malformed XML and a list without packs end in the same state. Even the hash
    // signs survive here, whereas with a current pack "#missing#" loses them.
    for (const char* list : {"", "<lang><broken", R"(<lang><languages default="en"/></lang>)"}) {
        const Language& lang = language(list);
        EXPECT_EQ(lang.current(), "");
        EXPECT_EQ(lang.string("title"), "title");
        EXPECT_EQ(lang.string("#title#!"), "#title#!");
    }
}

TEST_F(LanguageTest, ElementsWithoutAnAttributeAreSkippedAndLaterDeclarationsWin) {
    // The element without attributes, the bare text and the comment add no pack. "en" is declared
    // twice and the English file, named last, replaces the German one. Together with "missing"
    // that makes two packs.
    const Language& lang = language(
        "<lang><languages default=\"en\"><x/>text<!-- note --><l en=\"packs/de.plist\"/>"
        "<l en=\"packs/en.plist\" extra=\"ignored\"/><l missing=\"packs/none.plist\"/></languages></lang>");
    EXPECT_EQ(lang.packs().size(), 2u);
    EXPECT_EQ(lang.current(), "en");
    EXPECT_EQ(lang.string("title"), "Hello");
    ASSERT_EQ(lang.packs().count("missing"), 1u);
    EXPECT_TRUE(lang.packs().at("missing")->empty()) << "a missing pack file is an empty pack";
}

// The sample content: every language has every English key, and the Russian resource folder is
// searched before the root once the search paths are set the way the launch sets them.
TEST(LanguageContent, TheSampleLanguagesAreCompleteAndHaveTheirOwnFolder) {
    Language& lang = Language::shared();
    lang.load();
    EXPECT_EQ(lang.current(), "en");
    EXPECT_EQ(lang.string("window_title"), "Deckguard");
    ASSERT_EQ(lang.packs().size(), 2u);
    const Language::Pack& english = *lang.packs().at("en");
    const Language::Pack& russian = *lang.packs().at("ru");
    // Finding each English key in the Russian pack and then comparing the sizes proves that both
    // packs have the same keys, with no extra Russian ones.
    for (const auto& [key, value] : english) EXPECT_EQ(russian.count(key), 1u) << key;
    EXPECT_EQ(english.size(), russian.size());

    lang.set("ru");
    EXPECT_EQ(lang.string("play"), "Играть");
    FileUtils& files = FileUtils::shared();
    const std::vector<std::string> paths = files.searchPaths();
    // The empty entry stands for the root itself. The folder "ru" comes first and has its own
    // system.xml, while the font file is not there, so the search goes on to the root.
    files.setSearchPaths({"ru", "", "ru", ""});
    EXPECT_EQ(files.fullPath("fonts/system.xml"), files.resourceRoot() + "ru/fonts/system.xml");
    EXPECT_EQ(files.fullPath("fonts/DejaVuSans.ttf"), files.resourceRoot() + "fonts/DejaVuSans.ttf");
    files.setSearchPaths({"en", "", "en", ""});
    EXPECT_EQ(files.fullPath("fonts/system.xml"), files.resourceRoot() + "fonts/system.xml");
    files.setSearchPaths(paths);
    // Loading again picks the language from the list, which undoes the switch to Russian for later
    // tests.
    lang.load();
}
