/*
 * Keeps two tables in step: atlases_ holds an atlas file's alias, texture and keys, and frames_
 * maps each key to a frame and the file that registered it. load_plist fills both, and
 * unload_plist walks the key list to undo that. Image lookups try frames_ first and then go to the
 * texture cache.
 */
#include "app/services/ImageManager.h"

#include <utility>

#include "app/core/Macros.h"
#include "app/core/logging.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"

bool ImageManager::load_plist(std::string_view atlas, std::string_view alias) {
    std::string file = Macros::parse(atlas);
    if (atlases_.contains(file)) return true;
    engine::Atlas read;
    if (!engine::SpriteFrameCache::readAtlas(file, read)) return false;

    std::string prefix = Macros::parse(alias);
    // With alias "ui" a frame "ok.png" gets the key "ui::ok.png"; without one the expanded file
    // name stands before the separator.
    if (prefix.empty()) prefix = file;
    Atlas& loaded = atlases_[file];
    loaded.alias = prefix;
    loaded.texture = read.texture.get();
    loaded.keys.reserve(read.frames.size());
    prefix += kSeparator;
    for (auto& [name, frame] : read.frames) {
        std::string key = prefix + name;
        // A key that exists already passes to this atlas, while the earlier atlas still lists it
        // in its keys. The stored file name is what settles the owner on unload.
        frames_.insert_or_assign(key, Frame{frame.get(), file});
        loaded.keys.push_back(std::move(key));
    }
    ++generation_;
    return true;
}

ImageManager::Atlases::iterator ImageManager::findAtlas(const std::string& atlasOrAlias) {
    auto it = atlases_.find(atlasOrAlias);
    if (it != atlases_.end()) return it;
    // The file name is tried first, so it wins over an equal alias. If several atlases share an
    // alias, the first in file name order is found.
    for (it = atlases_.begin(); it != atlases_.end(); ++it) {
        if (it->second.alias == atlasOrAlias) break;
    }
    return it;
}

void ImageManager::unload_plist(std::string_view atlas) {
    auto it = findAtlas(Macros::parse(atlas));
    if (it == atlases_.end()) return;
    // A key another atlas registered again since belongs to that atlas now.
    for (const std::string& key : it->second.keys) {
        auto frame = frames_.find(key);
        if (frame != frames_.end() && frame->second.atlas == it->first) frames_.erase(frame);
    }
    atlases_.erase(it);
    ++generation_;
}

bool ImageManager::isLoaded(std::string_view atlas) const {
    return atlases_.contains(Macros::parse(atlas));
}

void ImageManager::addUnloadPlist(std::string_view atlas) {
    reserved_.insert(Macros::parse(atlas));
}

void ImageManager::unloadReservedPlists() {
    // The marks are taken out before the loop, so the set is already empty while the atlases
    // unload.
    for (const std::string& atlas : std::exchange(reserved_, {})) unload_plist(atlas);
    // Has to follow the unloading: until then the registry's own references keep the atlas
    // textures in use.
    engine::TextureCache::shared().removeUnusedTextures();
}

engine::SpriteFrame* ImageManager::spriteFrame(std::string_view key) const {
    auto it = frames_.find(key);
    return it == frames_.end() ? nullptr : it->second.frame.get();
}

engine::SpriteFrame* ImageManager::frameOrImage(std::string_view name) const {
    if (engine::SpriteFrame* frame = spriteFrame(name)) return frame;
    if (name.empty()) return nullptr;
    // The file is checked first so that a name without a file never reaches the texture cache.
    engine::Texture* image = engine::FileUtils::shared().exists(name) ? texture(name) : nullptr;
    if (!image) {
        log_once("ImageManager: no frame or image named [%.*s]", int(name.size()), name.data());
        return nullptr;
    }
    return engine::SpriteFrame::createWholeTexture(image);
}

engine::Sprite* ImageManager::sprite(std::string_view name) const {
    engine::SpriteFrame* frame = frameOrImage(name);
    return frame ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
}

engine::Texture* ImageManager::texture(std::string_view name) const {
    return engine::TextureCache::shared().addImage(std::string(name));
}

engine::Texture* ImageManager::textureForPLIST(std::string_view atlas) const {
    auto it = atlases_.find(Macros::parse(atlas));
    return it == atlases_.end() ? nullptr : it->second.texture.get();
}
