#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/AffineTransform.h"
#include "engine/core/BlendFunc.h"
#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class ShaderProgram;
class Texture;

// How a draw is shaded. A null texture samples plain white (coloured shapes); a null program is
// the "default" one.
struct Material {
    Texture* texture = nullptr;
    BlendFunc blend = BlendFunc::alphaPremultiplied();
    ShaderProgram* program = nullptr;
};

// Four corners in design units, bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Vertex bl, br, tl, tr;
};

// Collects what the scene graph draws in a frame and hands it to a RenderBackend.
//
// Nodes call it from draw(Renderer&, world transform). Commands carry the node's global z and are
// stable-sorted by it at endFrame, so equal global z keeps visiting order. A sort scope keeps its
// commands together: they are sorted only among themselves and drawn, as one, where the scope sits
// in the enclosing order. Consecutive draws with the same texture, blend, program, scissor and
// target become one draw call.
//
// Coordinates: design units, origin bottom-left, y up, projected orthographically onto the
// show-all viewport. Inside a render target one design unit is one texel, with the target's
// bottom-left at the world origin.
//
// Anything a command points at (textures, programs) must live until endFrame; the scene graph
// holds them, and the release pool is drained after the frame.
class Renderer {
public:
    struct FrameStats {
        std::size_t drawCalls = 0;
        std::size_t quads = 0;
        std::size_t triangles = 0;  // including the two of every quad
        std::size_t commands = 0;
        std::size_t targetPasses = 0;
    };

    // A null backend means a NullBackend (nothing drawn, everything counted).
    explicit Renderer(std::unique_ptr<RenderBackend> backend = nullptr);
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    RenderBackend& backend() { return *backend_; }

    // viewport: where the design area lands in the frame, in frame pixels. Virtual so a test can
    // watch the director's frame calls.
    virtual void beginFrame(Size designSize, Rect viewport, Size frameSize);
    virtual void endFrame();
    bool inFrame() const { return inFrame_; }
    // The frame outside the viewport and under everything else is cleared to this (black).
    void setClearColor(Color4F color) { clearColor_ = color; }
    Size designSize() const { return designSize_; }

    void drawQuad(const Quad& quad, const Material& material, float globalZ = 0);
    void drawQuads(const Quad* quads, std::size_t count, const Material& material, float globalZ = 0);
    // Indices refer to `vertices`; at most 65535 vertices per call.
    void drawTriangles(const Vertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                       std::size_t indexCount, const Material& material, float globalZ = 0);

    // Clips what follows to `worldRect` (design units, intersected with any enclosing clip) until
    // the matching pop. Both carry the clipping node's global z, so only commands of the same global
    // z stay inside.
    void pushScissor(const Rect& worldRect, float globalZ = 0);
    void popScissor(float globalZ = 0);

    // What is submitted until the matching end orders by global z only within itself, and draws
    // at `globalZ` in the enclosing scope's order. Scopes nest.
    void beginSortScope(float globalZ = 0);
    void endSortScope();

    // Redirects what follows into `target` (a Texture::createRenderTarget texture) until endTarget.
    // Its content stays from pass to pass: drawing adds up until clearTarget. Passes started inside
    // a frame run before the frame's own drawing, in the order they end; outside a frame a pass
    // runs at once when it ends.
    void beginTarget(Texture* target);
    void clearTarget(Color4F color);
    void endTarget();
    // A pass that only clears.
    void clearTarget(Texture* target, Color4F color);
    // Holds `object` until what was submitted so far has been drawn: for nodes drawn once into a
    // target and then let go, whose textures the queued commands still point at.
    void retainUntilDrawn(Ref* object);

    // The quad of `local` (node space) through `world`, in one colour, texture coordinates 0..1.
    static Quad makeQuad(const AffineTransform& world, const Rect& local, Color4B color);
    // Maps `texels` (pixels of the texture, origin top-left, as atlases give frames) onto the quad.
    // A rotated frame is stored turned 90 degrees clockwise in the texture.
    static void setTexCoords(Quad& quad, const Texture& texture, const Rect& texels, bool rotated);
    // The vertex colour for a node colour and opacity, premultiplied when the texture is.
    static Color4B quadColor(Color3B color, std::uint8_t opacity, bool premultiplied = true);
    Texture* whiteTexture() { return white_.get(); }

    // What the last finished frame did.
    const FrameStats& lastFrameStats() const { return lastStats_; }

    // After the view rebuilt a lost graphics context: forgets every GPU copy (textures upload again
    // when drawn, programs relink from their sources or files), then runs the handler, which the
    // director uses to raise "event_renderer_recreated".
    void recreateGpuObjects();
    void setRecreatedHandler(std::function<void()> handler) { recreatedHandler_ = std::move(handler); }

private:
    // A Scope command stands for a whole scope, in its parent's order; firstVertex is its index.
    enum class Kind : std::uint8_t { Draw, PushScissor, PopScissor, Clear, Scope };
    struct Command {
        float z;
        Kind kind;
        bool quads;
        std::uint32_t scope;
        Material material;
        std::uint32_t firstVertex, vertexCount;
        std::uint32_t firstIndex, indexCount;
        Rect rect;
        Color4F color;
    };
    struct Scope {
        std::uint32_t parent = 0;
        std::uint32_t size = 0;  // commands directly inside
        float lastZ = 0;
        bool unsorted = false;
    };
    struct Queue {
        Texture* target = nullptr;
        bool discard = false;
        std::vector<Command> commands;
        std::vector<Vertex> vertices;
        std::vector<std::uint16_t> indices;
        // scopes[0] is the whole queue.
        std::vector<Scope> scopes;
        std::uint32_t open = 0;
        bool unsorted = false;
        void reset();
    };
    struct Batch;

    Queue& current() { return queues_[queueStack_.back()]; }
    void addCommand(Queue& queue, Command command);
    void execute(Queue& queue, FrameStats& stats);
    // Fills order_ with the queue's commands in drawing order.
    void sortCommands(Queue& queue);
    void flushBatch(Batch& batch, FrameStats& stats);

    std::unique_ptr<RenderBackend> backend_;
    RefPtr<Texture> white_;
    std::function<void()> recreatedHandler_;
    Color4F clearColor_{0, 0, 0, 1};
    Size designSize_;
    Rect viewport_;
    Size frameSize_;
    bool inFrame_ = false;
    // queues_[0] is the frame; the others are reused by target passes.
    std::vector<Queue> queues_;
    std::vector<std::size_t> queueStack_;
    std::vector<std::size_t> pendingPasses_;
    std::size_t queuesInUse_ = 1;
    std::vector<std::uint16_t> quadIndices_;
    std::vector<Vertex> batchVertices_;
    std::vector<std::uint16_t> batchIndices_;
    std::vector<std::uint32_t> order_;
    std::vector<std::uint32_t> byScope_;
    std::vector<std::uint32_t> scopeStart_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> walk_;
    std::vector<PixelRect> scissors_;
    std::vector<RefPtr<Ref>> retained_;
    FrameStats stats_;
    FrameStats lastStats_;
};

}  // namespace engine
