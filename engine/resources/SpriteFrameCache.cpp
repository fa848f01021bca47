/*
 * Loads sprite atlases and keeps their frames by name. readAtlas() parses the plist, gets the
 * texture from TextureCache and builds a SpriteFrame for each description that fits;
 * addSpriteFramesWithFile() then stores them with the plist's full path, by which they can later
 * be removed together. generation_ goes up when frames are added or removed, so a change in it
 * tells that earlier lookups may be out of date.
 */
#include "engine/resources/SpriteFrameCache.h"

#include "engine/core/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/PropertyList.h"
#include "engine/resources/TextureCache.h"

namespace engine {

namespace {
// Keeps the slash so that a file name can be appended directly: "ui/cards.plist" gives "ui/", and
// a bare name gives "".
std::string directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string siblingPng(const std::string& path) {
    std::size_t dot = path.find_last_of('.');
    std::size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a directory, so "v1.2/cards" becomes "v1.2/cards.png"
    // rather than being cut at the directory's dot.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".png";
    return path.substr(0, dot) + ".png";
}
}  // namespace

SpriteFrameCache& SpriteFrameCache::shared() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::readAtlas(const std::string& plistPath, Atlas& out) {
    out = {};
    PlistValue root = PropertyList::load(plistPath);
    const PlistValue* frames = root.find("frames");
    if (!frames || !frames->isDict()) {
        Log::format("atlas", "no frames in atlas: [%s]", plistPath.c_str());
        return false;
    }
    // Without metadata both lookups give None, whose text is empty, and the picture is then looked
    // for beside the plist under the same base name.
    std::string textureName = root["metadata"]["textureFileName"].text();
    std::string texturePath =
        textureName.empty() ? siblingPng(plistPath) : directoryOf(plistPath) + textureName;
    Texture* texture = TextureCache::shared().addImage(texturePath);
    if (!texture) {
        Log::format("atlas", "atlas texture missing: [%s]", texturePath.c_str());
        return false;
    }
    out.texture = texture;
    const float width = float(texture->pixelWidth()), height = float(texture->pixelHeight());
    for (const PlistValue::Entry& entry : frames->entries()) {
        const PlistValue& description = entry.value;
        std::optional<Rect> rect = PropertyList::parseRect(description["frame"].text());
        bool rotated = description["rotated"].asBoolean();
        std::optional<Vec2> offset = PropertyList::parsePoint(description["offset"].text());
        std::optional<Size> source = PropertyList::parseSize(description["sourceSize"].text());
        // Rotated pictures occupy their rectangle turned, so the fit is checked that way.
        float usedW = rect ? (rotated ? rect->size.height : rect->size.width) : 0;
        // A rotated frame of size 30x50 takes up 50x30 in the texture, so at x = 100 it needs a
        // texture at least 150 pixels wide.
        float usedH = rect ? (rotated ? rect->size.width : rect->size.height) : 0;
        if (!rect || rect->origin.x < 0 || rect->origin.y < 0 || rect->origin.x + usedW > width ||
            rect->origin.y + usedH > height) {
            Log::format("atlas", "frame [%s] of [%s] does not fit its texture", entry.key.c_str(),
                        plistPath.c_str());
            // Only this frame is left out; the rest of the atlas still loads and readAtlas() still
            // returns true.
            continue;
        }
        // A missing or malformed offset or source size is not an error. SpriteFrame takes the size
        // of the rect as the original size when the one it is given is zero.
        out.frames.emplace_back(entry.key,
                                makeRef<SpriteFrame>(out.texture, *rect, rotated, offset.value_or(Vec2{}),
                                                     source.value_or(Size{})));
    }
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    Atlas atlas;
    // Frames are gathered in a local Atlas first, so a failed read leaves the cache and
    // generation_ as they were.
    if (!readAtlas(plistPath, atlas)) return false;
    std::string key = FileUtils::shared().fullPath(plistPath);
    // A name already in the cache is taken over, along with its atlas key, so removing the earlier
    // atlas will not remove this frame.
    for (auto& [name, frame] : atlas.frames) frames_[name] = {std::move(frame), key};
    ++generation_;
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // The empty atlas key marks a frame that came from no file, so removal by file passes it by.
    frames_[name] = {frame, {}};
    ++generation_;
}

// The cache entry keeps its own reference; a caller that holds the frame beyond the entry's
// removal must take one too.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.frame.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    if (frames_.erase(name)) ++generation_;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistPath) {
    std::string key = FileUtils::shared().fullPath(plistPath);
    // An empty key would match the frames added by hand and remove them all.
    if (key.empty()) return;
    if (std::erase_if(frames_, [&key](const auto& entry) { return entry.second.atlas == key; }))
        ++generation_;
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A count of 1 means that the cache's own reference is the only one left.
    if (std::erase_if(frames_, [](const auto& entry) { return entry.second.frame->referenceCount() == 1; }))
        ++generation_;
}

void SpriteFrameCache::removeAllSpriteFrames() {
    frames_.clear();
    ++generation_;
}

}  // namespace engine
