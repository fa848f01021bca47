#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/BlendFunc.h"
#include "engine/core/Color.h"
#include "engine/core/Geometry.h"

namespace engine {

enum class PixelFormat : std::uint8_t { RGBA8888, RGBA4444 };

// One corner of a quad or triangle: position in design units (the renderer's projection maps them),
// texture coordinates in 0..1 with v = 0 at the first uploaded row, and a colour. 20 bytes, packed
// so a batch is uploaded as one block.
struct Vertex {
    Vec2 position;
    float u = 0, v = 0;
    Color4B color;
};
static_assert(sizeof(Vertex) == 20);

// A rectangle in pixels, origin bottom-left (as GL counts).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

enum class UniformType : std::uint8_t { Int, Float, Vec2, Vec4 };

// What a GPU does for the renderer. Handles are backend-specific numbers, 0 meaning "none" or
// "failed". Every call happens on the thread that owns the graphics context (the main thread).
class RenderBackend {
public:
    RenderBackend();
    virtual ~RenderBackend();
    RenderBackend(const RenderBackend&) = delete;
    RenderBackend& operator=(const RenderBackend&) = delete;

    // Process-wide, never reused: a texture uploaded by a backend that has since died is told
    // apart from one uploaded by a new backend at the same address.
    std::uint64_t id() const { return id_; }
    // The living backend with that id, or null.
    static RenderBackend* find(std::uint64_t id);
    // The backend of the most recently created renderer that is still alive; shader programs
    // compile on it when they are created.
    static RenderBackend* active();
    static void setActive(RenderBackend* backend);

    virtual void beginFrame() {}
    virtual void endFrame() {}
    // The context was lost and a new one is current: every handle made before is gone.
    virtual void contextRecreated() {}

    // `pixels` holds width * height RGBA8 texels, first row first; null leaves the texture blank.
    virtual std::uint32_t createTexture(int width, int height, PixelFormat format, const std::uint8_t* pixels,
                                        bool linear, bool repeat) = 0;
    virtual void setTextureSampling(std::uint32_t texture, bool linear, bool repeat) = 0;
    virtual void destroyTexture(std::uint32_t texture) = 0;

    // Links a program with the fixed attribute slots of ShaderProgram; 0 and a message on failure.
    virtual std::uint32_t createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                        std::string& errorLog) = 0;
    virtual void destroyProgram(std::uint32_t program) = 0;
    // -1 when the program has no such active uniform.
    virtual int uniformLocation(std::uint32_t program, const char* name) = 0;
    virtual void setUniform(std::uint32_t program, int location, UniformType type, const float* values) = 0;

    // An offscreen target drawing into `texture`; 0 on failure.
    virtual std::uint32_t createTarget(std::uint32_t texture, int width, int height) = 0;
    virtual void destroyTarget(std::uint32_t target) = 0;
    // Target 0 is the frame the view shows.
    virtual void bindTarget(std::uint32_t target, PixelRect viewport) = 0;
    virtual void clear(Color4F color) = 0;
    // Null switches clipping off.
    virtual void setScissor(const PixelRect* rect) = 0;

    // The renderer's fixed index list for quads, alive as long as the backend: draws whose
    // indices point into it may use a copy kept on the GPU instead of uploading them again.
    virtual void setQuadIndices(const std::uint16_t* indices, std::size_t count) {}
    // One draw call of indexed triangles. `mvp` is a column-major 4x4 matrix.
    virtual void draw(std::uint32_t program, std::uint32_t texture, BlendFunc blend, const float* mvp,
                      const Vertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                      std::size_t indexCount) = 0;
    // RGBA8 of the bound target, bottom row first; false when nothing can be read.
    virtual bool readPixels(PixelRect rect, std::uint8_t* out) = 0;

private:
    std::uint64_t id_;
};

}  // namespace engine
