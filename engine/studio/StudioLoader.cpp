/*
 * Resolves what editor scene files refer to by name (readers, images, fonts, nodes and callbacks)
 * and caches the parsed files. createNode() and createTimeline() both go through loadFile(), so a
 * tree and a timeline made from one path share a single parse. The lookups on nodes and labels are
 * static and use no loader state. Cached files are reference counted, so emptying the cache does
 * not destroy a file that a caller still holds.
 */
#include "engine/studio/StudioLoader.h"

#include "engine/core/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/StudioButton.h"
#include "engine/studio/StudioCallbackHandler.h"
#include "engine/studio/Timeline.h"

namespace engine {

StudioLoader& StudioLoader::instance() {
    static StudioLoader loader;
    return loader;
}

void StudioLoader::registerReader(std::string readerName, StudioNodeReader* reader) {
    if (!reader) {
        // Registering null removes the name, so readers_ holds no null entries and a null from
        // findReader() means the name is unknown.
        unregisterReader(readerName);
        return;
    }
    readers_.insert_or_assign(std::move(readerName), reader);
}

void StudioLoader::unregisterReader(std::string_view readerName) {
    // Finds first and erases by iterator, because the transparent hash lets find() take a
    // string_view without building a string.
    if (auto found = readers_.find(readerName); found != readers_.end()) readers_.erase(found);
}

StudioNodeReader* StudioLoader::findReader(std::string_view readerName) const {
    auto found = readers_.find(readerName);
    return found == readers_.end() ? nullptr : found->second;
}

SpriteFrame* StudioLoader::resolveImage(const std::string& image) const {
    if (image.empty()) return nullptr;
    // A null from the resolver is not final; the search goes on with the frame cache and then the
    // image files.
    if (imageResolver_)
        if (SpriteFrame* frame = imageResolver_(image)) return frame;
    if (SpriteFrame* frame = SpriteFrameCache::shared().getSpriteFrameByName(image)) return frame;
    // Checked first so that a name that is neither a frame nor a file logs once, here.
    if (!FileUtils::shared().exists(image)) return nullptr;
    Texture* texture = TextureCache::shared().addImage(image);
    return texture ? SpriteFrame::createWholeTexture(texture) : nullptr;
}

bool StudioLoader::setLabelFont(Label& label, const std::string& font, float size) {
    const std::string name = font.empty() ? label.getFontName() : font;
    // With an empty font name the label keeps its present kind, so only the size can change.
    Label::Kind kind = label.getKind();
    if (!font.empty())
        kind = font.ends_with(".ttf")   ? Label::Kind::TrueType
               : font.ends_with(".fnt") ? Label::Kind::BitmapFont
                                        : Label::Kind::SystemFont;
    switch (kind) {
        case Label::Kind::TrueType:
            // A size of 0 is replaced by the label's current size here, while the bitmap font call
            // below receives the 0 unchanged.
            return label.setTTFConfig(name, size > 0 ? size : label.getFontSize());
        case Label::Kind::BitmapFont:
            return label.setBMFontFilePath(name, {}, size);
        case Label::Kind::SystemFont:
            label.setSystemFontName(name);
            if (size > 0) label.setSystemFontSize(size);
            return true;
    }
    return false;
}

bool StudioLoader::setNodeImage(Node* node, const std::string& image) const {
    // dynamic_cast of a null node gives null, so a null node ends in the logged failure below,
    // which prints an empty name for it.
    auto* sprite = dynamic_cast<Sprite*>(node);
    auto* button = sprite ? nullptr : dynamic_cast<StudioButton*>(node);
    if (!sprite && !button) {
        Log::format("Studio", "node \"%s\" cannot show the image \"%s\"", node ? node->getName().c_str() : "",
                    image.c_str());
        return false;
    }
    // Resolved before the node is touched, so a missing image leaves the old one showing.
    SpriteFrame* frame = resolveImage(image);
    if (!frame) {
        Log::format("Studio", "no image \"%s\" for \"%s\"", image.c_str(), node->getName().c_str());
        return false;
    }
    if (sprite)
        sprite->setSpriteFrame(frame);
    else
        button->setNormalImage(frame);
    return true;
}

RefPtr<StudioFile> StudioLoader::loadFile(const std::string& path) {
    std::string key = FileUtils::shared().fullPath(path);
    if (key.empty()) {
        Log::format("Studio", "%s: no such file", path.c_str());
        return nullptr;
    }
    // The key is the resolved path, so two spellings of one file share an entry. The stored file
    // keeps the path spelling of the first caller.
    if (auto found = files_.find(key); found != files_.end()) return found->second;
    RefPtr<StudioFile> file = StudioFile::parse(FileUtils::shared().readText(key), path);
    // Failures are not cached, so a later call reads the file again.
    if (file) files_.emplace(std::move(key), file);
    return file;
}

Node* StudioLoader::createNode(const std::string& path) {
    RefPtr<StudioFile> file = loadFile(path);
    return file ? file->createNode() : nullptr;
}

Timeline* StudioLoader::createTimeline(const std::string& path) {
    RefPtr<StudioFile> file = loadFile(path);
    return file ? file->createTimeline() : nullptr;
}

Node* StudioLoader::findNode(Node* root, std::string_view path) {
    Node* node = root;
    // Takes one name per round: "main//back" gives "main", an empty name that stays on the same
    // node, then "back". The loop stops early once a child is missing and returns that null.
    while (node && !path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        if (!name.empty()) node = node->getChildByName(name);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return node;
}

int StudioLoader::bindCallbacks(Node* root, StudioCallbackHandler& handler) {
    if (!root) return 0;
    int bound = 0;
    auto* button = dynamic_cast<StudioButton*>(root);
    // Buttons that already have a callback are skipped, so a second pass, or one from a handler
    // further up, does not replace earlier bindings.
    if (button && !button->getCallbackName().empty() && !button->hasClickCallback()) {
        // An empty function leaves the button unbound and uncounted, so another handler can still
        // supply its callback later.
        if (auto callback = handler.onLocateClickCallback(button->getCallbackName())) {
            button->setClickCallback(std::move(callback));
            ++bound;
        }
    }
    // A copy: a handler may change the tree while it is asked.
    std::vector<RefPtr<Node>> children = root->getChildren();
    // The copied references keep each child alive through the loop even if a handler removes it.
    // Children added to this node during the loop are not visited.
    for (const RefPtr<Node>& child : children) bound += bindCallbacks(child.get(), handler);
    return bound;
}

void StudioLoader::reset() {
    // Drops only the pointers, as readers are not owned; they must be registered again before
    // further use.
    readers_.clear();
    files_.clear();
    imageResolver_ = nullptr;
}

}  // namespace engine
