#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// File lookup for the whole process. Relative names are searched through the search paths in
// order; each relative search path is taken inside the resource root. Absolute names are checked
// as they are. Only regular files are found. Thread-safe, so loader threads may read files too.
class FileUtils {
public:
    static FileUtils& shared();

    // Defaults to the build's resource folder. A trailing '/' is added when missing.
    void setResourceRoot(std::string directory);
    std::string resourceRoot() const;

    // Order matters and is kept as given, "" (the root itself) and duplicates included.
    // An empty list searches the root alone.
    void setSearchPaths(std::vector<std::string> paths);
    std::vector<std::string> searchPaths() const;

    // The first existing file for `name`, or "" when there is none.
    std::string fullPath(std::string_view name) const;
    bool exists(std::string_view name) const;

    // The whole file; empty when it is missing or unreadable. readText keeps every byte.
    std::string readText(std::string_view name) const;
    std::vector<std::uint8_t> readBytes(std::string_view name) const;

    // Replaces the file as a whole or not at all: the bytes go to a temporary file beside it,
    // are flushed to disk and then renamed over the target. A relative path is taken inside the
    // writable directory; parent folders are not created. Returns false when nothing changed.
    bool writeFile(const std::string& path, std::string_view bytes) const;

    // Ends with '/' and exists: created when set, or on first use of the default,
    // $XDG_DATA_HOME/deckguard/ or ~/.local/share/deckguard/. An empty path restores the default.
    std::string writablePath() const;
    void setWritablePath(std::string directory);

    // Drops remembered lookups; needed only when files appear or vanish under the resource root.
    void purgeCache();

private:
    FileUtils();
    std::string lookup(std::string_view name) const;
    void cacheLocked(std::string_view name, const std::string& path) const;

    mutable std::mutex mutex_;
    std::string root_;
    std::vector<std::string> searchPaths_;
    mutable std::string writable_;
    mutable bool writableReady_ = false;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    // Successful lookups of relative names only: a missing file may be created later.
    mutable std::unordered_map<std::string, std::string, NameHash, std::equal_to<>> cache_;
};

}  // namespace engine
