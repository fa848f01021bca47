/*
 * Resolves a path to a key, then serves the texture from the cache or decodes it, at once or on a
 * worker thread. An asynchronous request is noted in waiting_ and its key queued under the mutex;
 * the worker decodes and posts the image to the main queue, where it becomes a texture and the
 * completions run. The mutex guards just the job queue and the stop flag, since the maps are left
 * to the main thread.
 */
#include "engine/resources/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"
#include "engine/resources/FileUtils.h"

namespace engine {

TextureCache& TextureCache::shared() {
    static TextureCache cache;
    return cache;
}

TextureCache::TextureCache() {
    // Constructed first, the main queue outlives the worker that posts to it.
    MainQueue::shared();
}

TextureCache::~TextureCache() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so the worker cannot miss it between testing its condition and going
        // to sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

Texture* TextureCache::addImage(const std::string& path) {
    std::string key = FileUtils::shared().fullPath(path);
    if (key.empty()) {
        Log::format("texture", "image file not found: [%s]", path.c_str());
        return nullptr;
    }
    if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
    if (failedBefore(key)) return nullptr;
    // Taken before decoding: if the file is rewritten meanwhile, the stored stamp is already out
    // of date and the next request tries again.
    FileStamp stamp = stampOf(key);
    Image image = Image::load(key);
    if (image.empty()) {
        failed_[key] = stamp;
        return nullptr;
    }
    RefPtr<Texture> texture = Texture::fromImage(std::move(image), key);
    textures_[key] = texture;
    return texture.get();
}

void TextureCache::addImageAsync(const std::string& path, Completion done) {
    std::string key = FileUtils::shared().fullPath(path);
    if (key.empty() || textures_.count(key) || failedBefore(key)) {
        if (key.empty()) Log::format("texture", "image file not found: [%s]", path.c_str());
        // Posted even when the answer is known, so the caller's code after the request runs before
        // its completion.
        MainQueue::shared().post(
            [this, key, done = std::move(done)] { done(key.empty() ? nullptr : find(key)); });
        return;
    }
    // A later request for the same key joins the existing entry, keeping the pixel format recorded
    // by the first, and queues no second job.
    auto [it, first] = waiting_.try_emplace(key, Waiting{Texture::defaultPixelFormat(), {}});
    it->second.completions.push_back(std::move(done));
    if (!first) return;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(key);
        if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    }
    wake_.notify_one();
}

void TextureCache::work() {
    for (;;) {
        std::string key;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Jobs still queued at shutdown are dropped.
            if (stopping_) return;
            key = std::move(jobs_.front());
            jobs_.pop_front();
        }
        FileStamp stamp = stampOf(key);
        Image image = Image::load(key);
        // Premultiplying here keeps that work off the main thread too.
        image.premultiplyAlpha();
        MainQueue::shared().post([this, key = std::move(key), image = std::move(image), stamp]() mutable {
            // The failure is recorded inside the posted task because failed_ is main-thread state.
            if (image.empty()) failed_[key] = stamp;
            deliver(key, std::move(image));
        });
    }
}

void TextureCache::deliver(const std::string& key, Image image) {
    auto it = waiting_.find(key);
    if (it == waiting_.end()) return;
    // The entry is taken out before any completion runs, so a completion may request the same key
    // again without disturbing this loop.
    Waiting waiting = std::move(it->second);
    waiting_.erase(it);
    // A synchronous load may have cached the file while the worker was decoding; that texture is
    // kept and the new image discarded.
    Texture* texture = find(key);
    if (!texture && !image.empty()) {
        RefPtr<Texture> made = Texture::fromImage(std::move(image), key, true);
        made->setPixelFormat(waiting.format);
        textures_[key] = made;
        texture = made.get();
    }
    for (Completion& done : waiting.completions) done(texture);
}

// The error_code overloads do not throw. For a missing file they give fixed error values, so two
// stamps of it compare equal.
TextureCache::FileStamp TextureCache::stampOf(const std::string& key) {
    std::error_code error;
    FileStamp stamp;
    stamp.time = std::filesystem::last_write_time(key, error);
    stamp.size = std::filesystem::file_size(key, error);
    return stamp;
}

bool TextureCache::failedBefore(const std::string& key) {
    auto it = failed_.find(key);
    if (it == failed_.end()) return false;
    if (it->second == stampOf(key)) return true;
    failed_.erase(it);
    return false;
}

Texture* TextureCache::find(const std::string& path) const {
    auto it = textures_.find(path);
    // Resolving is the slower second try, for callers that pass something other than the stored
    // key.
    if (it == textures_.end()) it = textures_.find(FileUtils::shared().fullPath(path));
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& path) {
    if (textures_.erase(path) == 0) textures_.erase(FileUtils::shared().fullPath(path));
}

void TextureCache::removeUnusedTextures() {
    failed_.clear();
    // A count of 1 is the cache's own reference.
    std::erase_if(textures_, [](const auto& entry) { return entry.second->referenceCount() == 1; });
}

void TextureCache::removeAllTextures() {
    failed_.clear();
    textures_.clear();
}

}  // namespace engine
