#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/render/RenderBackend.h"
#include "engine/resources/Image.h"

namespace engine {

// An image the renderer can sample. Its pixel size is known without a GPU; the GPU copy is made by
// the renderer the first time the texture is drawn, and again after a lost context.
//
// Alpha: textures made from decoded files hold premultiplied alpha (colour already multiplied by
// alpha), so sprites blend with alphaPremultiplied() by default and linear filtering never bleeds
// dark fringes. A quad drawn with a premultiplied texture carries a premultiplied colour too
// (Renderer::quadColor). Textures built from raw pixels say which kind they hold.
class Texture : public Ref {
public:
    // Size only: the GPU copy is decoded from `path` when first drawn, or left blank without one.
    Texture(int pixelWidth, int pixelHeight, std::string path = {});
    ~Texture() override;

    // Takes the pixels; premultiplies them unless `premultiplied` says they already are.
    static RefPtr<Texture> fromImage(Image image, std::string path = {}, bool premultiplied = false);
    // A blank texture drawn into by the renderer; its rows run bottom-up, as GL renders.
    static RefPtr<Texture> createRenderTarget(int pixelWidth, int pixelHeight);

    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    Size contentSize() const { return {float(pixelWidth_), float(pixelHeight_)}; }
    const std::string& path() const { return path_; }

    PixelFormat pixelFormat() const { return format_; }
    // Takes effect at the next upload; render targets stay RGBA8888.
    void setPixelFormat(PixelFormat format) {
        if (!renderTarget_) format_ = format;
    }
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    // True for render targets: texture row 0 is the bottom of the picture.
    bool isFlipped() const { return renderTarget_; }
    bool isRenderTarget() const { return renderTarget_; }

    // Nearest or linear filtering, repeat or clamp-to-edge wrapping (linear + clamp by default).
    void setSampling(bool linear, bool repeat);
    bool isLinear() const { return linear_; }
    bool isRepeated() const { return repeat_; }

    // The format new textures are created with; loaders switch it around batches of 16-bit images.
    static void setDefaultPixelFormat(PixelFormat format);
    static PixelFormat defaultPixelFormat();

    // GPU side, for the renderer: the handle on `backend`, uploading first when needed. 0 when the
    // backend cannot make one.
    std::uint32_t gpuHandle(RenderBackend& backend);
    // The framebuffer of a render target on `backend` (creates it, cleared, on first use).
    std::uint32_t gpuTarget(RenderBackend& backend);
    bool isUploadedTo(const RenderBackend& backend) const {
        return backendId_ == backend.id() && handle_ != 0;
    }
    // Forgets the GPU copy without deleting it (the context that held it is gone).
    void dropGpuCopy();
    // The same for every texture uploaded to `backend`.
    static void forgetAll(const RenderBackend& backend);

private:
    void releaseGpu();

    int pixelWidth_;
    int pixelHeight_;
    std::string path_;
    PixelFormat format_;
    bool premultiplied_ = true;
    bool renderTarget_ = false;
    bool linear_ = true;
    bool repeat_ = false;
    bool samplingDirty_ = false;
    // Kept until uploaded when it can be decoded again from `path_`; kept for good otherwise,
    // so a lost context can be refilled.
    Image pixels_;
    std::uint64_t backendId_ = 0;
    std::uint32_t handle_ = 0;
    std::uint32_t target_ = 0;
};

}  // namespace engine
