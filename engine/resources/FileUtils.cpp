/*
 * Resolves names to regular files, reads them whole, and writes files through AtomicFile. exists,
 * fullPath and both read functions go through lookup, which tries the search paths in order and
 * remembers what it finds. One mutex guards the root, the search paths, the writable folder and
 * the cache, while reading and writing file contents happens outside it. The mutex is not
 * recursive, so a method holding it must not call another that locks.
 */
#include "engine/resources/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/resources/AtomicFile.h"

namespace engine {

namespace {

constexpr std::size_t kCacheLimit = 4096;

bool usable(std::string_view name) {
    // A zero byte would cut the name short once it is passed to the system as a C string.
    return !name.empty() && name.find('\0') == std::string_view::npos;
}

bool isAbsolute(std::string_view name) {
    return !name.empty() && name.front() == '/';
}

// An empty directory stays empty, so the search path "" adds nothing to the root rather than
// turning into "/".
std::string withSlash(std::string directory) {
    if (!directory.empty() && directory.back() != '/') directory.push_back('/');
    return directory;
}

bool isRegularFile(const std::string& path) {
    struct stat info;
    // stat follows symbolic links, so a link to a regular file counts as one.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A variable that is unset or holds a relative path is passed over, so the result does not depend
// on the working directory.
std::string defaultWritablePath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && isAbsolute(data)) return withSlash(data) + "deckguard/";
    const char* home = std::getenv("HOME");
    if (home && isAbsolute(home)) return withSlash(home) + ".local/share/deckguard/";
    return "/tmp/deckguard/";
}

void ensureDirectory(const std::string& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) Log::format("files", "cannot create %s: %s", directory.c_str(), error.message().c_str());
}

template <class Buffer>
Buffer readWhole(const std::string& path) {
    Buffer buffer;
    if (path.empty()) return buffer;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return buffer;
    struct stat info;
    // Checked on the open file, since the name may have come to mean something else after lookup.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // The size is a hint only: the file may change while it is read.
        buffer.resize(std::size_t(info.st_size));
        std::size_t done = 0;
        for (;;) {
            // A full buffer grows before the next read, because only a read returning 0 proves the
            // end. A 10-byte file fills 10 bytes, grows to 4106, reads 0 and is cut back to 10.
            if (done == buffer.size()) buffer.resize(buffer.size() + 4096);
            ssize_t got = ::read(fd, buffer.data() + done, buffer.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += std::size_t(got);
        }
        buffer.resize(done);
    }
    ::close(fd);
    return buffer;
}

}  // namespace

FileUtils& FileUtils::shared() {
    static FileUtils files;
    return files;
}

FileUtils::FileUtils() : root_(withSlash(DECKGUARD_RESOURCES_DIR)) {}

void FileUtils::setResourceRoot(std::string directory) {
    std::lock_guard lock(mutex_);
    root_ = withSlash(std::move(directory));
    // Remembered paths were built from the old root or search order, so they go whenever either
    // changes.
    cache_.clear();
}

std::string FileUtils::resourceRoot() const {
    std::lock_guard lock(mutex_);
    return root_;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    std::lock_guard lock(mutex_);
    searchPaths_ = std::move(paths);
    cache_.clear();
}

std::vector<std::string> FileUtils::searchPaths() const {
    std::lock_guard lock(mutex_);
    return searchPaths_;
}

std::string FileUtils::lookup(std::string_view name) const {
    if (!usable(name)) return {};
    // Absolute names skip the lock and the cache, as they depend on no shared state.
    if (isAbsolute(name)) {
        std::string path(name);
        return isRegularFile(path) ? path : std::string();
    }
    std::lock_guard lock(mutex_);
    if (auto hit = cache_.find(name); hit != cache_.end()) return hit->second;
    static const std::vector<std::string> rootOnly{""};
    const auto& paths = searchPaths_.empty() ? rootOnly : searchPaths_;
    std::string candidate;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& entry = paths[i];
        // A repeated entry cannot find what its first occurrence missed.
        bool repeated = false;
        for (std::size_t j = 0; j < i && !repeated; ++j) repeated = paths[j] == entry;
        if (repeated || entry.find('\0') != std::string::npos) continue;
        // With root "/res/", entry "ui" and name "a.png" the candidate is "/res/ui/a.png".
        candidate = isAbsolute(entry) ? withSlash(entry) : root_ + withSlash(entry);
        candidate.append(name);
        if (isRegularFile(candidate)) {
            cacheLocked(name, candidate);
            return candidate;
        }
    }
    return {};
}

// The caller must hold mutex_. At the limit the whole cache is dropped rather than single entries;
// the lost names are simply looked up again.
void FileUtils::cacheLocked(std::string_view name, const std::string& path) const {
    if (cache_.size() >= kCacheLimit) cache_.clear();
    cache_.emplace(std::string(name), path);
}

std::string FileUtils::fullPath(std::string_view name) const {
    return lookup(name);
}

bool FileUtils::exists(std::string_view name) const {
    return !lookup(name).empty();
}

std::string FileUtils::readText(std::string_view name) const {
    return readWhole<std::string>(lookup(name));
}

std::vector<std::uint8_t> FileUtils::readBytes(std::string_view name) const {
    return readWhole<std::vector<std::uint8_t>>(lookup(name));
}

bool FileUtils::writeFile(const std::string& path, std::string_view bytes) const {
    if (!usable(path) || path.back() == '/') {
        Log::format("files", "cannot write a file named \"%s\"", path.c_str());
        return false;
    }
    // writablePath takes the mutex itself, so writeFile must not hold it here.
    std::string target = isAbsolute(path) ? path : writablePath() + path;
    static std::atomic<unsigned> serial{0};
    // The process id and the counter keep names apart between processes and threads, as
    // Temporary::fresh fails on a name that exists.
    std::string temporary = target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(++serial);
    if (int error = AtomicFile::replace(target, temporary, bytes, AtomicFile::Temporary::fresh)) {
        Log::format("files", "cannot write %s: %s", target.c_str(), std::strerror(error));
        return false;
    }
    return true;
}

std::string FileUtils::writablePath() const {
    std::lock_guard lock(mutex_);
    // The folder is chosen and created at most once until setWritablePath changes it.
    if (!writableReady_) {
        if (writable_.empty()) writable_ = defaultWritablePath();
        ensureDirectory(writable_);
        writableReady_ = true;
    }
    return writable_;
}

void FileUtils::setWritablePath(std::string directory) {
    std::lock_guard lock(mutex_);
    writable_ = withSlash(std::move(directory));
    // An empty directory leaves this false, so the next writablePath call picks and creates the
    // default.
    writableReady_ = !writable_.empty();
    if (writableReady_) ensureDirectory(writable_);
}

void FileUtils::purgeCache() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

}  // namespace engine
