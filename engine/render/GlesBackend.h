#pragma once

#include "engine/render/RenderBackend.h"

namespace engine {

// OpenGL ES 2.0 through <GLES2/gl2.h>, keeping to what a desktop GL compatibility context also
// offers, so the same code runs on an SDL window and on an EGL offscreen context. Needs its
// context current on the calling thread for its whole life.
class GlesBackend : public RenderBackend {
public:
    // `frameBuffer` is what target 0 means: 0 for a window, the view's FBO when offscreen.
    explicit GlesBackend(unsigned frameBuffer = 0);
    ~GlesBackend() override;

    void setFrameBuffer(unsigned frameBuffer) { frameBuffer_ = frameBuffer; }
    void contextRecreated() override;
    void setQuadIndices(const std::uint16_t* indices, std::size_t count) override;

    std::uint32_t createTexture(int width, int height, PixelFormat format, const std::uint8_t* pixels,
                                bool linear, bool repeat) override;
    void setTextureSampling(std::uint32_t texture, bool linear, bool repeat) override;
    void destroyTexture(std::uint32_t texture) override;
    std::uint32_t createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                std::string& errorLog) override;
    void destroyProgram(std::uint32_t program) override;
    int uniformLocation(std::uint32_t program, const char* name) override;
    void setUniform(std::uint32_t program, int location, UniformType type, const float* values) override;
    std::uint32_t createTarget(std::uint32_t texture, int width, int height) override;
    void destroyTarget(std::uint32_t target) override;
    void bindTarget(std::uint32_t target, PixelRect viewport) override;
    void clear(Color4F color) override;
    void setScissor(const PixelRect* rect) override;
    void draw(std::uint32_t program, std::uint32_t texture, BlendFunc blend, const float* mvp,
              const Vertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
              std::size_t indexCount) override;
    bool readPixels(PixelRect rect, std::uint8_t* out) override;

private:
    void useProgram(std::uint32_t program);
    void forgetState();

    unsigned frameBuffer_;
    unsigned vertexBuffer_ = 0, indexBuffer_ = 0;
    unsigned quadIndexBuffer_ = 0;
    const std::uint16_t* quadIndices_ = nullptr;
    std::size_t quadIndexCount_ = 0;
    // Redundant state changes are skipped; ~0u means unknown.
    std::uint32_t boundProgram_ = ~0u, boundTexture_ = ~0u, boundFrameBuffer_ = ~0u;
    BlendFunc blend_{~0u, ~0u};
    bool scissorOn_ = false;
    PixelRect viewport_{-1, -1, -1, -1};
    PixelRect scissor_{-1, -1, -1, -1};
    // The mvp is uploaded again only when it changes or another program is used.
    float mvp_[16] = {};
    std::uint32_t mvpProgram_ = ~0u;
};

}  // namespace engine
