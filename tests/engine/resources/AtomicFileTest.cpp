/*
 * Replaces a file through a temporary beside it and checks, after success and after each kind of
 * failure, the returned error number, the target's bytes and the names left in the folder. The
 * steps share one scratch folder and build on each other's result.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/resources/AtomicFile.h"
#include "engine/resources/FileUtils.h"
#include "support/TempDir.h"

using engine::AtomicFile;

namespace {

// Sorted because directory iteration has no defined order.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string bytesOf(const std::string& path) {
    return engine::FileUtils::shared().readText(path);
}

}  // namespace

// Both kinds of temporary name: a fixed one left by an earlier crash is overwritten; a fresh one
// that exists belongs to someone else and stops the write without touching either file.
TEST(AtomicFile, ReplacesTheTargetOrLeavesItAndOnlyItsOwnTemporaryIsRemoved) {
    testing_support::TempDir dir;
    const std::string target = dir.write("store.xml", "old");
    const std::string temporary = dir / "store.xml.tmp";

    dir.write("store.xml.tmp", "stale");
    EXPECT_EQ(AtomicFile::replace(target, temporary, "new", AtomicFile::Temporary::reuse), 0);
    EXPECT_EQ(bytesOf(target), "new");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"store.xml"});

    dir.write("store.xml.tmp", "someone else's");
    EXPECT_EQ(AtomicFile::replace(target, temporary, "newer", AtomicFile::Temporary::fresh), EEXIST);
    EXPECT_EQ(bytesOf(target), "new");
    EXPECT_EQ(bytesOf(temporary), "someone else's");
    ::unlink(temporary.c_str());

    // The comparison is false once the write succeeds, so the writer reports failure after putting
    // 3 of the 6 bytes of "broken" on disk.
    auto halfThenFail = [](int fd, std::string_view bytes) {
        return ::write(fd, bytes.data(), bytes.size() / 2) < 0;
    };
    // The foreign temporary was unlinked above; otherwise fresh mode would stop at the existing
    // name and never reach the failing writer.
    for (auto mode : {AtomicFile::Temporary::reuse, AtomicFile::Temporary::fresh}) {
        EXPECT_NE(AtomicFile::replace(target, temporary, "broken", mode, halfThenFail), 0);
        EXPECT_EQ(bytesOf(target), "new");
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"store.xml"})
            << "the partial copy is removed";
    }
    EXPECT_EQ(AtomicFile::replace(dir / "no_such_folder/file", dir / "no_such_folder/file.tmp", "x",
                                  AtomicFile::Temporary::fresh),
              ENOENT);
}
