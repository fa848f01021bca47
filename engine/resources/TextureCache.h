#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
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
class TextureCache {
public:
    using Completion = std::function<void(Texture*)>;

    static TextureCache& shared();
    ~TextureCache();

    // Null (and a log line) when the file is missing or cannot be decoded.
    Texture* addImage(const std::string& path);
    // Never completes inside the call; the texture is null on failure. Requests for a file that
    // is already being decoded share the work. The pixel format is the default one at the call.
    void addImageAsync(const std::string& path, Completion done);
    Texture* find(const std::string& path) const;

    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& path);
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t size() const { return textures_.size(); }

private:
    struct Waiting {
        PixelFormat format;
        std::vector<Completion> completions;
    };

    TextureCache();
    void work();
    void deliver(const std::string& key, Image image);

    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    // Main-thread bookkeeping of async requests by key.
    std::unordered_map<std::string, Waiting> waiting_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> jobs_;  // keys to decode
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine
