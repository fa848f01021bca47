/*
 * Looks up, reads and writes files through the shared FileUtils, against a small resource tree in
 * a scratch folder. A relative name is tried under each search path in turn, below the resource
 * root, and the first regular file wins; an absolute name skips that search. Writes go to a
 * writable folder and either replace the whole file or leave the old one. Since the object is
 * shared by the process, each test starts from a known setup and puts the old one back.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/resources/FileUtils.h"
#include "support/TempDir.h"

using engine::FileUtils;
using testing_support::TempDir;

namespace {

// Sorted so the result can be compared with a fixed list; directory iteration order is
// unspecified.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A resource pack with a language folder shadowing the root, restored to the previous setup after.
class FileUtilsTest : public testing::Test {
protected:
    void SetUp() override {
        // Taken before anything is changed, as TearDown() has nothing else to restore the root and
        // search paths from.
        saved_ = {files().resourceRoot(), files().searchPaths()};
        tmp_.write("res/a.txt", "root a");
        tmp_.write("res/shared.txt", "root shared");
        tmp_.write("res/en/a.txt", "en a");
        tmp_.write("res/en/only_en.txt", "en only");
        tmp_.write("res/fr/a.txt", "fr a");
        tmp_.write("res/sub/deep/b.txt", "deep b");
        tmp_.write("abs/abs_only.txt", "abs only");
        files().setResourceRoot(tmp_ / "res");
        // The empty search path stands for the resource root itself.
        files().setSearchPaths({""});
    }
    void TearDown() override {
        files().setResourceRoot(saved_.first);
        files().setSearchPaths(saved_.second);
        // An empty path selects the default folder again, so later code does not point into the
        // deleted scratch folder.
        files().setWritablePath("");
    }
    static FileUtils& files() { return FileUtils::shared(); }
    std::string res(std::string_view name) const { return tmp_ / "res/" + std::string(name); }

    TempDir tmp_;
    std::pair<std::string, std::vector<std::string>> saved_;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    struct Case {
        std::vector<std::string> paths;
        std::string name;
        std::string found;  // below the resource root; "" when nothing is found
    };
    // The root is searched only when "" is listed, hence {"en"} misses shared.txt, yet an empty
    // list behaves like {""}. A trailing slash on a path changes nothing, and a folder such as
    // "en" does not count as a file.
    const Case cases[] = {
        {{"en", "", "en", ""}, "a.txt", "en/a.txt"},
        {{"en", "", "en", ""}, "shared.txt", "shared.txt"},
        {{"", "en"}, "a.txt", "a.txt"},
        {{"", "en"}, "only_en.txt", "en/only_en.txt"},
        {{"fr/", "en"}, "a.txt", "fr/a.txt"},
        {{"fr", "en"}, "only_en.txt", "en/only_en.txt"},
        {{"en"}, "shared.txt", ""},
        {{}, "a.txt", "a.txt"},
        {{"", ""}, "sub/deep/b.txt", "sub/deep/b.txt"},
        {{"sub"}, "deep/b.txt", "sub/deep/b.txt"},
        {{""}, "en", ""},
        {{""}, "missing.txt", ""},
    };
    for (const Case& c : cases) {
        files().setSearchPaths(c.paths);
        // A miss is reported as an empty path, so it must not be turned into the root's own path
        // here.
        std::string expected = c.found.empty() ? "" : res(c.found);
        EXPECT_EQ(files().fullPath(c.name), expected)
            << c.name << " with " << testing::PrintToString(c.paths);
        EXPECT_EQ(files().exists(c.name), !c.found.empty()) << c.name;
    }
}

TEST_F(FileUtilsTest, AbsolutePathsAreCheckedAsTheyAre) {
    files().setSearchPaths({"en"});
    EXPECT_EQ(files().fullPath(res("shared.txt")), res("shared.txt")) << "not limited by the search paths";
    EXPECT_EQ(files().fullPath(res("missing.txt")), "");
    EXPECT_EQ(files().fullPath(tmp_ / "res"), "") << "folders are not files";

    // An absolute search path is used without the resource root in front, and relative ones beside
    // it still work.
    files().setSearchPaths({tmp_ / "abs", "en"});
    EXPECT_EQ(files().fullPath("abs_only.txt"), tmp_ / "abs/abs_only.txt") << "absolute search path";
    EXPECT_EQ(files().readText("only_en.txt"), "en only");
}

TEST_F(FileUtilsTest, MissingAndOddNamesReadAsNothing) {
    // The third name is given its length of 10 to keep the NUL inside. Cut at the NUL it would be
    // "a.txt", which exists, so the whole string has to be refused. The 5000-character name is
    // beyond what the file system accepts as one name.
    const std::string names[] = {"",    "nope.txt", std::string("a.txt\0.png", 10), "/",
                                 "../", "a.txt/",   std::string(5000, 'x'),         "\xff\xfe.txt"};
    for (const std::string& name : names) {
        EXPECT_EQ(files().fullPath(name), "") << testing::PrintToString(name);
        EXPECT_FALSE(files().exists(name));
        EXPECT_EQ(files().readText(name), "");
        EXPECT_TRUE(files().readBytes(name).empty());
    }
    // The same trap in a search path: cut at the NUL it would be "en" and give "en a". The bad
    // entry is passed over and the next one answers.
    files().setSearchPaths({std::string("en\0x", 4), ""});
    EXPECT_EQ(files().readText("a.txt"), "root a");
}

TEST_F(FileUtilsTest, ReadsEveryByte) {
    // The length is explicit because the literal starts with a NUL. NULs, a non-ASCII byte and the
    // CR LF pair must all come back unchanged from both readers.
    const std::string bytes("\0\x01\xffline\r\n\0end", 13);
    tmp_.write("res/bin.dat", bytes);
    EXPECT_EQ(files().readText("bin.dat"), bytes);
    std::vector<std::uint8_t> raw = files().readBytes("bin.dat");
    EXPECT_EQ(std::string(raw.begin(), raw.end()), bytes);
    tmp_.write("res/empty.txt", "");
    // An empty file reads the same as a missing one, so exists() is what tells them apart.
    EXPECT_TRUE(files().exists("empty.txt"));
    EXPECT_EQ(files().readText("empty.txt"), "");
}

// The same name is read after each change; a path remembered from the setup before would return
// the old text.
TEST_F(FileUtilsTest, ChangingSearchPathsOrRootForgetsEarlierLookups) {
    files().setSearchPaths({"en", ""});
    EXPECT_EQ(files().readText("a.txt"), "en a");
    files().setSearchPaths({"fr", ""});
    EXPECT_EQ(files().readText("a.txt"), "fr a");
    files().setSearchPaths({""});
    EXPECT_EQ(files().readText("a.txt"), "root a");

    tmp_.write("other/a.txt", "other root a");
    files().setResourceRoot(tmp_ / "other");
    EXPECT_EQ(files().readText("a.txt"), "other root a");
    EXPECT_EQ(files().resourceRoot(), tmp_ / "other/");
}

TEST_F(FileUtilsTest, FilesAddedLaterAreFound) {
    // Asked for before the file exists, so that a remembered miss would show in the read below.
    EXPECT_FALSE(files().exists("later.txt"));
    tmp_.write("res/later.txt", "now");
    EXPECT_EQ(files().readText("later.txt"), "now") << "misses are not remembered";
}

TEST_F(FileUtilsTest, LookupsFromSeveralThreads) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        // Each list set below ends in "", so a.txt can be found at any moment and an empty text is
        // a failure. "root a" is allowed because SetUp()'s list holds until the first change.
        readers.emplace_back([&] {
            while (!stop) {
                std::string text = files().readText("a.txt");
                EXPECT_TRUE(text == "en a" || text == "fr a" || text == "root a") << text;
            }
        });
    }
    for (int i = 0; i < 200; ++i) files().setSearchPaths({i % 2 ? "en" : "fr", ""});
    // Must come before the joins, since the readers loop until they see it.
    stop = true;
    for (auto& reader : readers) reader.join();
}

TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsWithSlash) {
    files().setWritablePath(tmp_ / "save/deeper");
    EXPECT_EQ(files().writablePath(), tmp_ / "save/deeper/");
    EXPECT_TRUE(std::filesystem::is_directory(tmp_ / "save/deeper"));

    ASSERT_TRUE(files().writeFile("bot.json", "{}"));
    EXPECT_EQ(files().readText(tmp_ / "save/deeper/bot.json"), "{}")
        << "relative names land in the writable folder";

    const char* previous = std::getenv("XDG_DATA_HOME");
    // Copied because setenv() may invalidate the pointer from getenv(). The pointer's null state
    // is still needed later, to tell an unset variable from an empty one.
    std::string keep = previous ? previous : "";
    setenv("XDG_DATA_HOME", (tmp_ / "xdg").c_str(), 1);
    // An empty path falls back to a folder under XDG_DATA_HOME, which is why the variable points
    // into the scratch folder first.
    files().setWritablePath("");
    EXPECT_EQ(files().writablePath(), tmp_ / "xdg/deckguard/");
    EXPECT_TRUE(std::filesystem::is_directory(tmp_ / "xdg/deckguard"));
    if (previous) {
        setenv("XDG_DATA_HOME", keep.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

TEST_F(FileUtilsTest, WriteReplacesTheWholeFile) {
    files().setWritablePath(tmp_ / "w");
    const std::string target = tmp_ / "w/data.xml";
    ASSERT_TRUE(files().writeFile(target, "a much longer first version"));
    // Shorter than the first version, so a write over the old bytes would leave a tail behind. The
    // explicit length keeps the final NUL.
    ASSERT_TRUE(files().writeFile(target, std::string("v2\0", 3)));
    EXPECT_EQ(files().readText(target), std::string("v2\0", 3));
    ASSERT_TRUE(files().writeFile(target, ""));
    EXPECT_EQ(files().readText(target), "");
    EXPECT_EQ(filesIn(tmp_ / "w"), std::vector<std::string>{"data.xml"}) << "no temporary files left";
}

TEST_F(FileUtilsTest, FailedWriteLeavesTheOldFile) {
    files().setWritablePath(tmp_ / "w");
    const std::string target = tmp_ / "w/data.xml";
    ASSERT_TRUE(files().writeFile(target, "old"));

    // The disk fills up halfway through: the file size limit stands in for a full disk.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // Passing the size limit raises SIGXFSZ, which ends the process by default. Ignored, the write
    // fails with an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, as an unprivileged process may raise it again up to the hard
    // one.
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    bool written = files().writeFile(target, std::string(64 * 1024, 'n'));
    // Put back before any check, because the limit applies to everything the process writes, test
    // reports included.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(files().readText(target), "old");
    EXPECT_EQ(filesIn(tmp_ / "w"), std::vector<std::string>{"data.xml"});

    EXPECT_FALSE(files().writeFile(tmp_ / "no/such/folder/x.txt", "x")) << "parents are not created";
    std::filesystem::create_directory(tmp_ / "w/folder");
    EXPECT_FALSE(files().writeFile(tmp_ / "w/folder", "x")) << "a folder is not replaced by a file";
    EXPECT_TRUE(std::filesystem::is_directory(tmp_ / "w/folder"));
    EXPECT_FALSE(files().writeFile("", "x"));
    // Cut at the NUL this would create a file named "a"; the name is refused instead.
    EXPECT_FALSE(files().writeFile(std::string("a\0b", 3), "x"));
}

}  // namespace
