/*
 * Checks a folder name given by the user and turns it into an absolute, normalised path, or into a
 * message that quotes the name and, where it differs, the resolved path. The first check to fail
 * sets the message.
 */
#include "engine/resources/ContentFolder.h"

#include <filesystem>

namespace engine {

std::optional<std::string> ContentFolder::resolve(std::string_view given, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code failure;
    const fs::path folder = fs::absolute(fs::path(given), failure).lexically_normal();
    // The relative name alone would not say where it was looked for.
    std::string where = "\"" + std::string(given) + "\"";
    if (!failure && fs::path(given) != folder) where += " (" + folder.string() + ")";
    if (failure || !fs::exists(folder, failure)) {
        error = "no content folder at " + where + ": it does not exist";
        return std::nullopt;
    }
    if (!fs::is_directory(folder, failure)) {
        error = "no content folder at " + where + ": it is not a folder";
        return std::nullopt;
    }
    if (!fs::is_directory(folder / "ini", failure)) {
        error = "no content folder at " + where + ": it holds no ini/ folder";
        return std::nullopt;
    }
    std::string path = folder.string();
    // Normalising keeps a trailing slash, so "res/" and "res" would give different strings. A bare
    // "/" stays as it is.
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace engine
