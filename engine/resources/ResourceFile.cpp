/*
 * Resolves a resource path by trying it as given and then under the bundled resources directory,
 * and reads the bytes of the file found.
 */
#include "engine/resources/ResourceFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

std::string resolveResourcePath(const std::string& path) {
    if (path.empty()) return {};
    std::error_code error;
    // The error_code overload reports failure as false instead of throwing; directories are
    // refused too.
    if (std::filesystem::is_regular_file(path, error)) return path;
    std::string bundled = std::string(DECKGUARD_RESOURCES_DIR) + "/" + path;
    if (std::filesystem::is_regular_file(bundled, error)) return bundled;
    return {};
}

std::vector<std::uint8_t> readResourceFile(const std::string& path) {
    std::string full = resolveResourcePath(path);
    if (full.empty()) return {};
    std::ifstream in(full, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace engine
