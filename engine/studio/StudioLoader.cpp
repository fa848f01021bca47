#include "engine/studio/StudioLoader.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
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
    Log::format("Studio", "\"%s\" cannot show images", node ? node->getName().c_str() : "");
    return false;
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
