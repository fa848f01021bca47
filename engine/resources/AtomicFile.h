#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Replaces a file as a whole or not at all, so that a crash, a power cut or a full disk leaves
// either the old file or the new one: the bytes go to a temporary file beside the target, are
// flushed to disk, renamed over the target, and the folder is flushed so that the rename lasts.
class AtomicFile {
public:
    enum class Temporary {
        // The temporary name must not exist yet; a unique name per write.
        fresh,
        // A fixed name that a reader may look for after a crash; an old one is overwritten.
        reuse,
    };
    // Writes all of `bytes` to the open file; false when it could not.
    using Writer = std::function<bool(int fd, std::string_view bytes)>;

    // 0, or the error of the step that failed; the target is then unchanged and a temporary file
    // this call created is removed. An empty writer is the plain write.
    static int replace(const std::string& target, const std::string& temporary, std::string_view bytes,
                       Temporary mode, const Writer& writer = {});
    // Every byte, retrying interrupted writes.
    static bool writeAll(int fd, std::string_view bytes);
};

}  // namespace engine
