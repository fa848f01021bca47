/*
 * Runs a file replacement as one chain of system calls in which the first failure decides the
 * result. replace opens the temporary file, hands it to the caller's writer or to writeAll, and
 * renames it only after the flush and close succeed. A failure in between removes the temporary
 * file.
 */
#include "engine/resources/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

bool AtomicFile::writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes.remove_prefix(std::size_t(put));
    }
    return true;
}

int AtomicFile::replace(const std::string& target, const std::string& temporary, std::string_view bytes,
                        Temporary mode, const Writer& writer) {
    // With O_EXCL an existing name makes open fail, and the early return leaves that file alone.
    const int exclusive = mode == Temporary::fresh ? O_EXCL : O_TRUNC;
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | exclusive | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    // Cleared so that a writer failing without setting errno reports EIO, not a stale error.
    errno = 0;
    int error = 0;
    bool written = writer ? writer(fd, bytes) : writeAll(fd, bytes);
    if (!written || ::fsync(fd) != 0) error = errno ? errno : EIO;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(temporary.c_str());
        return error;
    }
    // The rename itself must survive a power cut too.
    std::string folder = target.substr(0, target.rfind('/') + 1);
    int directory = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return 0;
}

}  // namespace engine
