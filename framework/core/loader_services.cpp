/*
 * Connects descriptions to the application's language, image and shader services and to two
 * replaceable platform handlers. Image lookups build on each other: cached frames come first, then
 * a whole image file wrapped as a frame, and a sprite is made from whichever was found. The URL
 * and message handlers start empty, and calls fall back to the log until one is set.
 */
#include "framework/core/loader_services.h"

#include "app/core/IntrusivePtr.h"
#include "app/services/ImageManager.h"
#include "app/services/Language.h"
#include "engine/core/Log.h"
#include "engine/render/ShaderCache.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace {
UrlOpener& urlOpener() {
    // Built on first use, so a handler can be set even while other static objects are still being
    // initialised.
    static UrlOpener opener;
    return opener;
}
MessageBox& messageBox() {
    static MessageBox box;
    return box;
}
}  // namespace

std::string translateText(std::string_view text) {
    return Language::shared().string(text);
}

// The game's atlases by alias first, then frames put straight into the engine's cache.
engine::SpriteFrame* findSpriteFrame(const std::string& name) {
    // On a name clash the alias wins over the engine's cache.
    if (engine::SpriteFrame* frame = ImageManager::shared().spriteFrame(name)) return frame;
    return engine::SpriteFrameCache::shared().getSpriteFrameByName(name);
}

IntrusivePtr<engine::SpriteFrame> loadImageFrame(const std::string& name) {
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

engine::Sprite* createImageSprite(const std::string& name) {
    // The local pointer holds the frame while the sprite is being created, which matters for one
    // just made from a file.
    IntrusivePtr<engine::SpriteFrame> frame = loadImageFrame(name);
    return frame ? engine::Sprite::createWithSpriteFrame(frame.get()) : nullptr;
}

void setUrlOpener(UrlOpener opener) {
    // Setting an empty function brings the logging fallback back.
    urlOpener() = std::move(opener);
}

void setMessageBox(MessageBox box) {
    messageBox() = std::move(box);
}

void openUrl(const std::string& url) {
    // Calling an empty std::function would throw, hence the test first.
    if (urlOpener())
        urlOpener()(url);
    else
        engine::Log::format("platform", "open url: %s", url.c_str());
}

void showMessageBox(const std::string& text, const std::string& title) {
    // The text is passed as an argument to "%s", so percent signs in it are printed as they are.
    if (messageBox())
        messageBox()(text, title);
    else
        engine::Log::format(title.c_str(), "%s", text.c_str());
}
