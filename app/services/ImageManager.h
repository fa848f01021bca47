#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "app/core/Singlton.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/Texture.h"

namespace engine {
class Sprite;
}

// The game's registry of atlas frames. Screens load and unload atlases as whole files; every
// frame is kept under "alias::name" (the atlas file standing in for an empty alias), and every
// image name in descriptions and code is looked up here first, then as an image file.
// Main thread only.
class ImageManager : public Singlton<ImageManager> {
public:
    static constexpr std::string_view kSeparator = "::";

    // Both texts are macro-expanded. An atlas already loaded is left alone, whatever the alias.
    // False when the atlas cannot be read (logged by the reader).
    bool load_plist(std::string_view atlas, std::string_view alias = {});
    // Drops the frames the atlas registered and forgets its texture. Takes the atlas file or the
    // alias it was loaded under.
    void unload_plist(std::string_view atlas);
    bool isLoaded(std::string_view atlas) const;

    // Marks an atlas for unloadReservedPlists(), which unloads every marked atlas, clears the marks
    // and lets the texture cache drop the textures nobody uses any more.
    void addUnloadPlist(std::string_view atlas);
    void unloadReservedPlists();

    // The registered frame of that "alias::name" key, or null. Never touches the disk.
    engine::SpriteFrame* spriteFrame(std::string_view key) const;
    // The registered frame of that key, else the whole image file of that name as a frame, else
    // null: the lookup order of every image property and animation frame.
    engine::SpriteFrame* frameOrImage(std::string_view name) const;
    // A new (autoreleased) sprite of frameOrImage(name); null when neither exists, which callers
    // must check: they leave the image out.
    engine::Sprite* sprite(std::string_view name) const;

    // The engine texture of an image file (loaded into the texture cache when needed), or null.
    engine::Texture* texture(std::string_view name) const;
    // The texture of a loaded atlas, or null.
    engine::Texture* textureForPLIST(std::string_view atlas) const;

    std::size_t frameCount() const { return frames_.size(); }
    // Changes whenever a frame is registered or dropped, so that whoever keeps a frame found by
    // its key knows to look it up again.
    static std::uint64_t generation() { return generation_; }

private:
    struct Frame {
        IntrusivePtr<engine::SpriteFrame> frame;
        std::string atlas;  // the file whose load registered it last
    };
    struct Atlas {
        std::string alias;
        IntrusivePtr<engine::Texture> texture;
        std::vector<std::string> keys;
    };
    using Atlases = std::map<std::string, Atlas, std::less<>>;

    Atlases::iterator findAtlas(const std::string& atlasOrAlias);

    std::map<std::string, Frame, std::less<>> frames_;
    Atlases atlases_;
    std::set<std::string, std::less<>> reserved_;
    static inline std::uint64_t generation_ = 0;
};
