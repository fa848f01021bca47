#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/resources/Texture.h"

namespace engine {

// Textures by file, decoded once and shared. The cache holds one reference on each texture;
// removeUnusedTextures drops those nobody else holds. Keys are the resolved full paths, so two
// names of one file share a texture. Main thread only, except the decoding of async loads, which
// happens on one worker thread; their completions run on the main thread at a MainQueue drain.
// A file that fails to decode is remembered by its full path, with its time and size, and not
// decoded (nor reported) again until it changes or the cache is purged.
class TextureCache {
public:
    using Completion = std::function<void(Texture*)>;

    static TextureCache& shared();
    ~TextureCache();

    // Null (and a log line) when the file is missing or cannot be decoded; null without a word when
    // the same file already failed.
    Texture* addImage(const std::string& path);
    // Never completes inside the call; the texture is null on failure. Requests for a file that
    // is already being decoded share the work. The pixel format is the default one at the call.
    void addImageAsync(const std::string& path, Completion done);
    Texture* find(const std::string& path) const;

    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& path);
    // Both also forget the files that failed.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t size() const { return textures_.size(); }

private:
    struct Waiting {
        PixelFormat format;
        std::vector<Completion> completions;
    };

    // What a failed file looked like: a change of either means it is worth another try.
    struct FileStamp {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        bool operator==(const FileStamp&) const = default;
    };

    TextureCache();
    static FileStamp stampOf(const std::string& key);
    // True when the file failed before and has not changed since; a changed one is forgotten.
    bool failedBefore(const std::string& key);
    void work();
    void deliver(const std::string& key, Image image);

    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    // Main-thread bookkeeping of async requests by key.
    std::unordered_map<std::string, Waiting> waiting_;
    std::unordered_map<std::string, FileStamp> failed_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> jobs_;  // keys to decode
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine
