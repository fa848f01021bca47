#pragma once

#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

// Draws nothing. Counts what it was asked to do in the current frame and keeps the list of draw
// calls, so tests can check batching without a GPU. Handles are distinct fake numbers.
class NullBackend : public RenderBackend {
public:
    struct DrawCall {
        std::uint32_t program = 0, texture = 0, target = 0;
        BlendFunc blend;
        bool scissored = false;
        PixelRect scissor;
        std::size_t vertexCount = 0, indexCount = 0;
    };
    struct Counters {
        std::size_t drawCalls = 0, vertices = 0, indices = 0, clears = 0, targetBinds = 0;
        std::size_t texturesCreated = 0, texturesDestroyed = 0, programsCreated = 0, uniformsSet = 0;
    };

    void beginFrame() override;

    std::uint32_t createTexture(int width, int height, PixelFormat format, const std::uint8_t* pixels,
                                bool linear, bool repeat) override;
    void setTextureSampling(std::uint32_t, bool, bool) override {}
    void destroyTexture(std::uint32_t texture) override;
    std::uint32_t createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                std::string& errorLog) override;
    void destroyProgram(std::uint32_t) override {}
    int uniformLocation(std::uint32_t program, const char* name) override;
    void setUniform(std::uint32_t, int, UniformType, const float*) override { ++counters_.uniformsSet; }
    std::uint32_t createTarget(std::uint32_t texture, int width, int height) override;
    void destroyTarget(std::uint32_t) override {}
    void bindTarget(std::uint32_t target, PixelRect viewport) override;
    void clear(Color4F) override { ++counters_.clears; }
    void setScissor(const PixelRect* rect) override;
    void draw(std::uint32_t program, std::uint32_t texture, BlendFunc blend, const float* mvp,
              const Vertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
              std::size_t indexCount) override;
    bool readPixels(PixelRect, std::uint8_t*) override { return false; }

    // Since the last beginFrame (the renderer calls it from its own beginFrame).
    const Counters& counters() const { return counters_; }
    const std::vector<DrawCall>& drawCalls() const { return drawCalls_; }
    // Texel-free stand-in for the last vertices drawn, for geometry checks.
    const std::vector<Vertex>& lastVertices() const { return lastVertices_; }
    // A program source containing this text fails to link, to exercise failure paths.
    static constexpr const char* kFailMarker = "#error";

private:
    std::uint32_t nextHandle_ = 1;
    std::uint32_t boundTarget_ = 0;
    bool scissored_ = false;
    PixelRect scissor_;
    Counters counters_;
    std::vector<DrawCall> drawCalls_;
    std::vector<Vertex> lastVertices_;
};

}  // namespace engine
