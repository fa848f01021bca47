#include "engine/studio/StudioLoader.h"

#include "engine/core/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/StudioButton.h"
#include "engine/studio/Timeline.h"

namespace engine {

StudioLoader& StudioLoader::instance() {
    static StudioLoader loader;
    return loader;
}

void StudioLoader::registerReader(std::string readerName, StudioNodeReader* reader) {
    if (!reader) {
        unregisterReader(readerName);
        return;
    }
    readers_.insert_or_assign(std::move(readerName), reader);
}

void StudioLoader::unregisterReader(std::string_view readerName) {
    if (auto found = readers_.find(readerName); found != readers_.end()) readers_.erase(found);
}

StudioNodeReader* StudioLoader::findReader(std::string_view readerName) const {
    auto found = readers_.find(readerName);
    return found == readers_.end() ? nullptr : found->second;
}

SpriteFrame* StudioLoader::resolveImage(const std::string& image) const {
    if (imageResolver_)
        if (SpriteFrame* frame = imageResolver_(image)) return frame;
    return nullptr;
}

bool StudioLoader::setNodeImage(Node* node, const std::string& image) const {
    auto* sprite = dynamic_cast<Sprite*>(node);
    auto* button = sprite ? nullptr : dynamic_cast<StudioButton*>(node);
    if (!sprite && !button) {
        Log::format("Studio", "node \"%s\" cannot show the image \"%s\"", node ? node->getName().c_str() : "",
                    image.c_str());
        return false;
    }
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
    if (auto found = files_.find(key); found != files_.end()) return found->second;
    RefPtr<StudioFile> file = StudioFile::parse(FileUtils::shared().readText(key), path);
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
    while (node && !path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        if (!name.empty()) node = node->getChildByName(name);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return node;
}

void StudioLoader::reset() {
    readers_.clear();
    files_.clear();
    imageResolver_ = nullptr;
}

}  // namespace engine
