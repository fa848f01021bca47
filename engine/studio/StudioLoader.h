#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/RefPtr.h"
#include "engine/studio/StudioFile.h"

namespace engine {

class Label;
class Node;
class SpriteFrame;
class StudioNodeReader;
class StudioCallbackHandler;
class Timeline;

// The process-wide side of editor scene files: the readers of custom classes, the image
// resolver, and the files read so far: each file is read and parsed once and kept until
// purgeCache(), so a class that builds its tree and then asks for the same file's timeline in
// its loaded hook costs one read. Files are keyed by their resolved full path. Main thread only.
class StudioLoader {
public:
    // Gives the frame for an image name such as "alias::frame.png", or null when it does not know it.
    using ImageResolver = std::function<SpriteFrame*(const std::string& image)>;

    static StudioLoader& instance();

    // A second registration of a name replaces the first. The reader is not owned.
    void registerReader(std::string readerName, StudioNodeReader* reader);
    void unregisterReader(std::string_view readerName);
    StudioNodeReader* findReader(std::string_view readerName) const;

    void setImageResolver(ImageResolver resolver) { imageResolver_ = std::move(resolver); }
    // The resolver first, then an atlas frame of that name (SpriteFrameCache), then an image file
    // through the search paths; null when none gives a frame.
    SpriteFrame* resolveImage(const std::string& image) const;
    // Shows the image on a sprite (a button: its normal image). False (logged) when the node
    // cannot show images or the image is not found; the node is then left as it was.
    bool setNodeImage(Node* node, const std::string& image) const;

    // The parsed file, read on first use; null (logged) when it is missing or unusable.
    RefPtr<StudioFile> loadFile(const std::string& path);
    // A new tree / timeline from the file (see StudioFile); null when the file is unusable.
    Node* createNode(const std::string& path);
    Timeline* createTimeline(const std::string& path);
    void purgeCache() { files_.clear(); }

    // A descendant by names separated by '/', e.g. "main/card/back"; "" is the root itself and
    // empty names are skipped. Each name is the first child with that name; null when one is missing.
    static Node* findNode(Node* root, std::string_view path);

    // The font rule of editor files: a name ending in ".ttf" is a TrueType file, ".fnt" a bitmap
    // font, anything else a system font family; an empty name keeps the label's font. A size of 0
    // keeps the size (a bitmap font: its own size). False (the label unchanged) when the font
    // cannot be opened.
    static bool setLabelFont(Label& label, const std::string& font, float size);

    // Asks the handler for the callback of every button under `root` (root included) that has an
    // onclick name and no callback yet; the count of buttons bound.
    static int bindCallbacks(Node* root, StudioCallbackHandler& handler);

    // Forgets readers, resolver and files (tests).
    void reset();

private:
    StudioLoader() = default;

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };

    std::unordered_map<std::string, StudioNodeReader*, Hash, std::equal_to<>> readers_;
    std::unordered_map<std::string, RefPtr<StudioFile>> files_;
    ImageResolver imageResolver_;
};

}  // namespace engine
