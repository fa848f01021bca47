/*
 * Pairs a CPU-side description of an image with a GPU copy made on demand for one backend at a
 * time. Asking for the handle reuses the copy, applies pending sampling changes, or frees the old
 * copy and uploads again. Textures register themselves in a process-wide set, so that losing a
 * context can reset the ones uploaded there.
 */
#include "engine/resources/Texture.h"

#include <unordered_set>

#include "engine/core/Log.h"

namespace engine {

namespace {
PixelFormat defaultFormat = PixelFormat::RGBA8888;
std::unordered_set<Texture*>& liveTextures() {
    static std::unordered_set<Texture*> textures;
    return textures;
}
}  // namespace

Texture::Texture(int pixelWidth, int pixelHeight, std::string path)
    : pixelWidth_(pixelWidth), pixelHeight_(pixelHeight), path_(std::move(path)), format_(defaultFormat) {
    liveTextures().insert(this);
}

Texture::~Texture() {
    releaseGpu();
    liveTextures().erase(this);
}

RefPtr<Texture> Texture::fromImage(Image image, std::string path, bool premultiplied) {
    // The size is read here, before the image is moved into the texture below.
    auto texture = makeRef<Texture>(image.width(), image.height(), std::move(path));
    if (!premultiplied) image.premultiplyAlpha();
    texture->pixels_ = std::move(image);
    return texture;
}

RefPtr<Texture> Texture::createRenderTarget(int pixelWidth, int pixelHeight) {
    auto texture = makeRef<Texture>(pixelWidth, pixelHeight);
    texture->renderTarget_ = true;
    texture->format_ = PixelFormat::RGBA8888;
    return texture;
}

void Texture::setSampling(bool linear, bool repeat) {
    if (linear == linear_ && repeat == repeat_) return;
    linear_ = linear;
    repeat_ = repeat;
    samplingDirty_ = true;
}

void Texture::setDefaultPixelFormat(PixelFormat format) {
    defaultFormat = format;
}

PixelFormat Texture::defaultPixelFormat() {
    return defaultFormat;
}

std::uint32_t Texture::gpuHandle(RenderBackend& backend) {
    // A handle counts just for the backend that made it; asking with another one falls through to
    // release and upload again.
    if (backendId_ == backend.id() && handle_) {
        if (samplingDirty_) {
            backend.setTextureSampling(handle_, linear_, repeat_);
            samplingDirty_ = false;
        }
        return handle_;
    }
    releaseGpu();
    if (pixelWidth_ <= 0 || pixelHeight_ <= 0) return 0;
    if (pixels_.empty() && !path_.empty() && !renderTarget_) {
        pixels_ = Image::load(path_);
        if (!pixels_.empty()) pixels_.premultiplyAlpha();
    }
    // Pixels whose size differs from the recorded one are not passed on, as the backend would read
    // them with the wrong dimensions; the texture is then created without data.
    const bool fits = pixels_.width() == pixelWidth_ && pixels_.height() == pixelHeight_;
    handle_ = backend.createTexture(pixelWidth_, pixelHeight_, format_, fits ? pixels_.data() : nullptr,
                                    linear_, repeat_);
    samplingDirty_ = false;
    if (!handle_) {
        Log::format("texture", "cannot create a GPU texture of %dx%d", pixelWidth_, pixelHeight_);
        return 0;
    }
    backendId_ = backend.id();
    // With a path the pixels can be decoded again, so the CPU copy is dropped once the upload has
    // succeeded.
    if (!path_.empty()) pixels_ = Image();
    return handle_;
}

std::uint32_t Texture::gpuTarget(RenderBackend& backend) {
    if (!renderTarget_) return 0;
    std::uint32_t texture = gpuHandle(backend);
    if (!texture) return 0;
    if (!target_) {
        target_ = backend.createTarget(texture, pixelWidth_, pixelHeight_);
        if (target_) {
            // clear takes no target, so the new one is bound first, and it is still bound on
            // return.
            backend.bindTarget(target_, {0, 0, pixelWidth_, pixelHeight_});
            backend.clear({0, 0, 0, 0});
        }
    }
    return target_;
}

void Texture::dropGpuCopy() {
    backendId_ = 0;
    handle_ = 0;
    target_ = 0;
}

void Texture::forgetAll(const RenderBackend& backend) {
    for (Texture* texture : liveTextures()) {
        if (texture->backendId_ == backend.id()) texture->dropGpuCopy();
    }
}

void Texture::releaseGpu() {
    // The owner is looked up by id instead of being kept as a pointer. When none is found, the
    // handles are just forgotten.
    if (RenderBackend* owner = backendId_ ? RenderBackend::find(backendId_) : nullptr) {
        // The target goes first because it was built on the texture.
        if (target_) owner->destroyTarget(target_);
        if (handle_) owner->destroyTexture(handle_);
    }
    dropGpuCopy();
}

}  // namespace engine
