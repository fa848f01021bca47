/*
 * Relies on mkdtemp for a name no other folder has, so test processes that run at the same time do
 * not share files.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir() {
    // mkdtemp overwrites the six X's in place, so it needs a writable string, which afterwards
    // holds the real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "deckguard-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern + "/";
}

TempDir::~TempDir() {
    // With an error code a failed removal is reported here instead of thrown out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
    std::string full = path_ + std::string(name);
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is returned.
    std::ofstream(full, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return full;
}

}  // namespace testing_support
