/*
 * Resolves names of content folders, relative and absolute, against a scratch tree that is also
 * the working directory. Good names must all give one absolute path, and bad ones an error text
 * saying what was wrong and where.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/resources/ContentFolder.h"
#include "support/TempDir.h"

namespace {

// Run from inside a scratch folder, as a person in a shell would name a pack beside them.
class ContentFolderTest : public testing::Test {
protected:
    // Only pack holds an ini/ folder; bare and note.txt each fail a different check. The working
    // directory belongs to the whole process, so it is saved here and put back before tmp_ is
    // destroyed.
    void SetUp() override {
        tmp_.write("pack/ini/config.xml", "<config/>");
        tmp_.write("bare/images/a.png", "");
        tmp_.write("note.txt", "");
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(tmp_.path());
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    testing_support::TempDir tmp_;
    std::filesystem::path previous_;
};

}  // namespace

TEST_F(ContentFolderTest, AnyNameOfAPackGivesItsAbsolutePath) {
    // The expected form has no trailing slash and no "." or ".." parts, however the name was
    // spelled.
    const std::string pack = tmp_ / "pack";
    for (const std::string& given :
         {std::string("pack"), std::string("./pack/"), std::string("bare/../pack"), pack, pack + "/"}) {
        std::string error;
        std::optional<std::string> folder = engine::ContentFolder::resolve(given, error);
        ASSERT_TRUE(folder) << given << ": " << error;
        EXPECT_EQ(*folder, pack) << given;
    }
}

TEST_F(ContentFolderTest, WhatIsNotAPackIsNamedWithWhereItWasLookedFor) {
    const struct {
        const char* given;
        const char* says;
    } cases[] = {
        {"missing", "it does not exist"},
        {"note.txt", "it is not a folder"},
        {"bare", "it holds no ini/ folder"},
        {"pack/ini/config.xml", "it is not a folder"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::ContentFolder::resolve(c.given, error)) << c.given;
        // The message must quote the name exactly as given, besides the absolute path.
        EXPECT_NE(error.find("no content folder at \"" + std::string(c.given) + "\""), std::string::npos)
            << error;
        EXPECT_NE(error.find(tmp_ / c.given), std::string::npos) << "the absolute path: " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}
