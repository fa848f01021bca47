#include "framework/loader_services.h"

#include "engine/render/ShaderCache.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"

// Until the language packs are read, a text shows as written.
std::string translateText(std::string_view text) {
    return std::string(text);
}

engine::SpriteFrame* findSpriteFrame(const std::string& name) {
    return engine::SpriteFrameCache::shared().getSpriteFrameByName(name);
}

engine::RefPtr<engine::SpriteFrame> loadImageFrame(const std::string& name) {
    if (engine::SpriteFrame* frame = findSpriteFrame(name)) return frame;
    // Checked first: the texture cache logs every file it cannot open, and a missing frame name
    // is an ordinary outcome here.
    if (name.empty() || !engine::FileUtils::shared().exists(name)) return nullptr;
    engine::Texture* texture = engine::TextureCache::shared().addImage(name);
    if (!texture) return nullptr;
    return engine::SpriteFrame::createWholeTexture(texture);
}

engine::ShaderProgram* findCustomShader(const std::string& nameOrPath) {
    return engine::ShaderCache::shared().getOrLoad(nameOrPath);
}
