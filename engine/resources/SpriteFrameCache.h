#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/Texture.h"

namespace engine {

// The frames of an atlas: a property list `name.plist` beside its texture. The list's "frames"
// dictionary maps frame names (which may contain "/") to dictionaries of
//   "frame" "{{x,y},{w,h}}"   the picture's rectangle in the texture, sized as shown (unrotated)
//   "offset" "{x,y}"          the trimmed picture's centre relative to the untrimmed one, y up
//   "rotated" true/false      stored turned 90 degrees clockwise
//   "sourceSize" "{w,h}"      the untrimmed size
// and "metadata"/"textureFileName" names the texture beside the list (else the list's own name
// with ".png"). Frames that do not fit their texture are skipped with a log line.
struct Atlas {
    RefPtr<Texture> texture;
    std::vector<std::pair<std::string, RefPtr<SpriteFrame>>> frames;
};

// Frames by name for the process. Main thread only.
class SpriteFrameCache {
public:
    static SpriteFrameCache& shared();

    // Reads an atlas without caching its frames (the texture goes through the texture cache).
    // False when the list or its texture cannot be read.
    static bool readAtlas(const std::string& plistPath, Atlas& out);

    // Caches every frame of the atlas under its name (a name given again is replaced).
    bool addSpriteFramesWithFile(const std::string& plistPath);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when there is no such frame.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    // Every frame that came from that atlas.
    void removeSpriteFramesFromFile(const std::string& plistPath);
    // Frames nobody but the cache holds.
    void removeUnusedSpriteFrames();
    void removeAllSpriteFrames();
    std::size_t size() const { return frames_.size(); }
    // Changes whenever a frame is added, replaced or removed, so that whoever keeps a frame found
    // by name knows to look it up again. Counted for the process.
    static std::uint64_t generation() { return generation_; }

private:
    SpriteFrameCache() = default;

    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string atlas;  // resolved path of the list it came from; "" when added by hand
    };
    std::unordered_map<std::string, Entry> frames_;
    static inline std::uint64_t generation_ = 0;
};

}  // namespace engine
