/*
 * Records drawing as commands and later replays them as few backend draw calls. Each pass, the
 * frame itself or an offscreen target, has a queue with its own commands, vertices and indices;
 * queueStack_ tells which one is recording. Nothing reaches the backend while recording: endFrame
 * runs the finished target passes and then the frame, while a pass made outside a frame runs when
 * it ends. Execution sorts a queue by z where needed and merges neighbouring commands that share
 * program, texture and blending.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/NullBackend.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/resources/Texture.h"

namespace engine {

namespace {
// 16-bit indices: a draw call addresses at most this many vertices.
constexpr std::size_t kMaxBatchVertices = 65536;
// 16384 quads use vertices 0 to 65535, exactly the range of a 16-bit index.
constexpr std::size_t kMaxBatchQuads = kMaxBatchVertices / 4;

// Maps x in 0..width and y in 0..height to -1..1, with the origin at the bottom left. The matrix
// is column-major, so m[12] and m[13] are the translation. For width 800, x = 200 gives 200 *
// 0.0025 - 1 = -0.5. Neither size may be zero.
void ortho(float width, float height, float* m) {
    std::fill(m, m + 16, 0.f);
    m[0] = 2.f / width;
    m[5] = 2.f / height;
    m[10] = -1.f;
    m[12] = -1.f;
    m[13] = -1.f;
    m[15] = 1.f;
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
}  // namespace

// The draw call being gathered by execute. It lives for one pass, while the copied vertices and
// indices sit in renderer members whose memory is reused.
struct Renderer::Batch {
    bool open = false;
    std::uint32_t program = 0, texture = 0;
    BlendFunc blend;
    // While the batch's vertices are one run of the queue's arena, they are drawn from there
    // without a copy; otherwise they are gathered in batchVertices_.
    const Vertex* direct = nullptr;
    std::size_t vertexCount = 0;
    // While true, the shared quad index list describes the batch and batchIndices_ stays unused.
    // The first triangle list turns it false until the next batch opens.
    bool quadsOnly = true;
    const float* mvp = nullptr;
};

// Clearing keeps the vectors' memory for the next frame. Scope 0 is the queue as a whole and must
// exist before a command is added.
void Renderer::Queue::reset() {
    target = nullptr;
    discard = false;
    commands.clear();
    vertices.clear();
    indices.clear();
    scopes.assign(1, Scope{});
    open = 0;
    unsorted = false;
}

// A null backend pointer is replaced by a NullBackend, so backend_ is never null afterwards.
Renderer::Renderer(std::unique_ptr<RenderBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullBackend>()) {
    RenderBackend::setActive(backend_.get());
    white_ = Texture::fromImage(Image(1, 1, {255, 255, 255, 255}), {}, true);
    // Two triangles per quad sharing the edge between corners 1 and 2: quad 1 gets 4, 5, 6 and 6,
    // 5, 7. The list is registered by address below, so it must not be resized or changed later.
    quadIndices_.resize(kMaxBatchQuads * 6);
    for (std::size_t q = 0; q < kMaxBatchQuads; ++q) {
        auto base = std::uint16_t(q * 4);
        std::uint16_t* i = &quadIndices_[q * 6];
        i[0] = base;
        i[1] = std::uint16_t(base + 1);
        i[2] = std::uint16_t(base + 2);
        i[3] = std::uint16_t(base + 2);
        i[4] = std::uint16_t(base + 1);
        i[5] = std::uint16_t(base + 3);
    }
    backend_->setQuadIndices(quadIndices_.data(), quadIndices_.size());
    queues_.resize(1);
}

Renderer::~Renderer() {
    // Textures and programs outlive us; they must not call into a dead backend.
    white_.reset();
}

// A frame still open is finished first, so its commands are drawn rather than lost. Queue 0
// belongs to the frame; target passes take the queues after it.
void Renderer::beginFrame(Size designSize, Rect viewport, Size frameSize) {
    if (inFrame_) endFrame();
    designSize_ = designSize;
    viewport_ = viewport;
    frameSize_ = frameSize;
    inFrame_ = true;
    stats_ = {};
    queues_[0].reset();
    queueStack_.assign(1, 0);
    pendingPasses_.clear();
    queuesInUse_ = 1;
    backend_->beginFrame();
}

void Renderer::endFrame() {
    if (!inFrame_) return;
    if (queueStack_.size() > 1) {
        Log::write("renderer", "render target pass left open at the end of the frame");
        while (queueStack_.size() > 1) endTarget();
    }
    // Passes run in the order they ended, before the frame that may show their textures. A nested
    // pass ends first, so its texture is ready for the pass around it.
    for (std::size_t pass : pendingPasses_) execute(queues_[pass], stats_);
    Queue& frame = queues_[0];
    // The clear covers the whole frame, including borders outside the design viewport, and
    // clipping must be off for that. Execute then binds the narrower viewport.
    backend_->bindTarget(0, {0, 0, int(frameSize_.width), int(frameSize_.height)});
    backend_->setScissor(nullptr);
    backend_->clear(clearColor_);
    execute(frame, stats_);
    backend_->endFrame();
    lastStats_ = stats_;
    inFrame_ = false;
    // With an empty stack, draws issued between frames are ignored. Retained objects are released
    // only now, after the commands that refer to them have run.
    queueStack_.clear();
    retained_.clear();
}

// The reference is held until endFrame, or outside a frame until the outermost target pass has
// run.
void Renderer::retainUntilDrawn(Ref* object) {
    if (object) retained_.emplace_back(object);
}

// Notes whether sorting is needed at all: a queue whose scopes each hold a single z is already in
// drawing order. A change of z marks both scope and queue, even when it rises, as in 0, 0, 1. The
// scope's size must match its number of commands, because sortCommands lays out its arrays from
// it.
void Renderer::addCommand(Queue& queue, Command command) {
    Scope& scope = queue.scopes[queue.open];
    if (scope.size > 0 && command.z != scope.lastZ) scope.unsorted = queue.unsorted = true;
    scope.lastZ = command.z;
    ++scope.size;
    command.scope = queue.open;
    queue.commands.push_back(command);
    ++stats_.commands;
}

// Everything up to endSortScope is sorted among itself and takes one place, at globalZ, in the
// surrounding scope. With globalZ 5, inner draws at z -1 and 100 both come after an outer draw at
// z 4 and before one at z 6.
void Renderer::beginSortScope(float globalZ) {
    if (queueStack_.empty()) return;
    Queue& queue = current();
    Command command{};
    command.z = globalZ;
    command.kind = Kind::Scope;
    // A marker has no vertices, so this field carries the index of the scope it opens;
    // sortCommands reads it back. The marker is added before open changes, so it belongs to the
    // parent.
    command.firstVertex = std::uint32_t(queue.scopes.size());
    addCommand(queue, command);
    Scope scope;
    scope.parent = queue.open;
    queue.open = command.firstVertex;
    queue.scopes.push_back(scope);
}

void Renderer::endSortScope() {
    if (queueStack_.empty()) return;
    Queue& queue = current();
    queue.open = queue.scopes[queue.open].parent;
}

void Renderer::drawQuad(const Quad& quad, const Material& material, float globalZ) {
    drawQuads(&quad, 1, material, globalZ);
}

void Renderer::drawQuads(const Quad* quads, std::size_t count, const Material& material, float globalZ) {
    if (queueStack_.empty() || count == 0) return;
    Queue& queue = current();
    while (count > 0) {
        // A larger run is split so that each command fits one draw call: 20000 quads become 16384
        // and 3616.
        std::size_t chunk = std::min(count, kMaxBatchQuads);
        auto first = std::uint32_t(queue.vertices.size());
        // Reads the quads as one plain array of vertices, so a Quad must be exactly four vertices
        // in a row with bl first.
        const Vertex* corners = &quads->bl;
        queue.vertices.insert(queue.vertices.end(), corners, corners + chunk * 4);
        // A run of sprites with one material stays one command, so sorting and flushing see few.
        if (!queue.commands.empty()) {
            // Only the newest command may grow, and only if its vertices end where the new ones
            // begin. The scope test matters just after endSortScope, when the newest command can
            // still belong to the inner scope.
            Command& last = queue.commands.back();
            if (last.kind == Kind::Draw && last.quads && last.z == globalZ && last.scope == queue.open &&
                last.firstVertex + last.vertexCount == first &&
                last.vertexCount + chunk * 4 <= kMaxBatchVertices &&
                last.material.texture == material.texture && last.material.blend == material.blend &&
                last.material.program == material.program) {
                last.vertexCount += std::uint32_t(chunk * 4);
                quads += chunk;
                count -= chunk;
                continue;
            }
        }
        Command command{};
        command.z = globalZ;
        command.kind = Kind::Draw;
        command.quads = true;
        command.material = material;
        command.firstVertex = first;
        command.vertexCount = std::uint32_t(chunk * 4);
        addCommand(queue, command);
        quads += chunk;
        count -= chunk;
    }
}

// Copies vertices and indices, so the caller's arrays are free again on return. Indices stay
// relative to this command's first vertex; execute shifts them to their place in the batch.
void Renderer::drawTriangles(const Vertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                             std::size_t indexCount, const Material& material, float globalZ) {
    if (queueStack_.empty() || vertexCount == 0 || indexCount < 3) return;
    if (vertexCount >= kMaxBatchVertices) {
        Log::format("renderer", "triangle list of %zu vertices dropped", vertexCount);
        return;
    }
    Queue& queue = current();
    Command command{};
    command.z = globalZ;
    command.kind = Kind::Draw;
    command.quads = false;
    command.material = material;
    command.firstVertex = std::uint32_t(queue.vertices.size());
    command.vertexCount = std::uint32_t(vertexCount);
    command.firstIndex = std::uint32_t(queue.indices.size());
    // An incomplete last triangle is dropped: 8 indices are stored as 6.
    command.indexCount = std::uint32_t(indexCount - indexCount % 3);
    queue.vertices.insert(queue.vertices.end(), vertices, vertices + vertexCount);
    for (std::size_t i = 0; i < command.indexCount; ++i) {
        // An index past the vertex list is replaced by 0, so the GPU is never sent beyond this
        // command's vertices.
        queue.indices.push_back(indices[i] < vertexCount ? indices[i] : 0);
    }
    addCommand(queue, command);
}

// Sorted by z like a draw, so push, clipped draws and pop need z values that keep them in that
// order. Equal values do, since the sort is stable. The rectangle is turned into pixels only when
// executed.
void Renderer::pushScissor(const Rect& worldRect, float globalZ) {
    if (queueStack_.empty()) return;
    Command command{};
    command.z = globalZ;
    command.kind = Kind::PushScissor;
    command.rect = worldRect;
    addCommand(current(), command);
}

void Renderer::popScissor(float globalZ) {
    if (queueStack_.empty()) return;
    Command command{};
    command.z = globalZ;
    command.kind = Kind::PopScissor;
    addCommand(current(), command);
}

// Passes may nest. A pass with an unusable target is still pushed, so that its endTarget has a
// partner; its commands are recorded and then skipped by execute.
void Renderer::beginTarget(Texture* target) {
    if (queuesInUse_ == queues_.size()) queues_.emplace_back();
    std::size_t index = queuesInUse_++;
    Queue& queue = queues_[index];
    queue.reset();
    queue.target = target;
    if (!target || !target->isRenderTarget()) {
        Log::write("renderer", "drawing into a texture that is not a render target is ignored");
        queue.discard = true;
    }
    queueStack_.push_back(index);
}

void Renderer::clearTarget(Color4F color) {
    // Inside a frame the bottom of the stack is the frame itself, which endFrame clears, so this
    // call counts only within a target pass. Outside a frame the single entry is already a pass.
    if (queueStack_.size() < 2 && inFrame_) return;
    if (queueStack_.empty()) return;
    Command command{};
    command.kind = Kind::Clear;
    command.color = color;
    // A clear applies where it was issued, whatever the z of the draws around it.
    Queue& queue = current();
    Scope& scope = queue.scopes[queue.open];
    command.z = scope.size > 0 ? scope.lastZ : 0;
    command.scope = queue.open;
    ++scope.size;
    queue.commands.push_back(command);
}

// Within a frame the pass only joins the waiting list, and the frame's own queue can't be closed
// this way. Outside a frame it is executed at once, and its statistics are discarded.
void Renderer::endTarget() {
    if (queueStack_.empty() || (inFrame_ && queueStack_.size() < 2)) return;
    std::size_t index = queueStack_.back();
    queueStack_.pop_back();
    if (inFrame_) {
        pendingPasses_.push_back(index);
        return;
    }
    FrameStats stats;
    execute(queues_[index], stats);
    // Queues are handed out again only when the outermost pass is done, since an enclosing pass
    // still records into its own.
    if (queueStack_.empty()) {
        queuesInUse_ = 1;
        retained_.clear();
    }
}

void Renderer::clearTarget(Texture* target, Color4F color) {
    beginTarget(target);
    clearTarget(color);
    endTarget();
}

// Covers the whole texture. The bottom corners get v = 1 because v = 0 is the first uploaded row,
// the top of the picture. setTexCoords replaces these values to show a part of it.
Quad Renderer::makeQuad(const AffineTransform& world, const Rect& local, Color4B color) {
    Quad quad;
    quad.bl = {world.apply(Vec2{local.minX(), local.minY()}), 0, 1, color};
    quad.br = {world.apply(Vec2{local.maxX(), local.minY()}), 1, 1, color};
    quad.tl = {world.apply(Vec2{local.minX(), local.maxY()}), 0, 0, color};
    quad.tr = {world.apply(Vec2{local.maxX(), local.maxY()}), 1, 0, color};
    return quad;
}

void Renderer::setTexCoords(Quad& quad, const Texture& texture, const Rect& texels, bool rotated) {
    // At least 1, so a texture without a size doesn't divide by zero.
    float w = float(std::max(1, texture.pixelWidth())), h = float(std::max(1, texture.pixelHeight()));
    // The region the frame occupies in the texture.
    float regionW = rotated ? texels.size.height : texels.size.width;
    float regionH = rotated ? texels.size.width : texels.size.height;
    float left = texels.origin.x / w, right = (texels.origin.x + regionW) / w;
    float top = texels.origin.y / h, bottom = (texels.origin.y + regionH) / h;
    if (texture.isFlipped()) {
        top = 1 - top;
        bottom = 1 - bottom;
    }
    if (!rotated) {
        quad.tl.u = left, quad.tl.v = top;
        quad.tr.u = right, quad.tr.v = top;
        quad.bl.u = left, quad.bl.v = bottom;
        quad.br.u = right, quad.br.v = bottom;
    } else {
        // Turned clockwise: the picture's top edge runs down the region's right edge.
        quad.tl.u = right, quad.tl.v = top;
        quad.tr.u = right, quad.tr.v = bottom;
        quad.bl.u = left, quad.bl.v = top;
        quad.br.u = left, quad.br.v = bottom;
    }
}

Color4B Renderer::quadColor(Color3B color, std::uint8_t opacity, bool premultiplied) {
    if (!premultiplied) return {color.r, color.g, color.b, opacity};
    // Adding 127 rounds to the nearest value, and the wider type holds the product: 255 at opacity
    // 128 gives 32767 / 255 = 128.
    auto scale = [opacity](std::uint8_t c) { return std::uint8_t((unsigned(c) * opacity + 127) / 255); };
    return {scale(color.r), scale(color.g), scale(color.b), opacity};
}

// Call it with the new context current. The backend restores its own buffers and state first,
// because the later steps may create GPU objects through it. The handler runs last, once shaders
// have been reloaded.
void Renderer::recreateGpuObjects() {
    backend_->contextRecreated();
    Texture::forgetAll(*backend_);
    ShaderProgram::forgetAll(*backend_);
    ShaderCache::shared().reloadAll();
    if (recreatedHandler_) recreatedHandler_();
}

void Renderer::flushBatch(Batch& batch, FrameStats& stats) {
    if (!batch.open) return;
    const Vertex* vertices = batch.direct ? batch.direct : batchVertices_.data();
    const std::uint16_t* indices = batch.quadsOnly ? quadIndices_.data() : batchIndices_.data();
    // Four vertices make six indices, so 8 vertices draw 12. The quad list is passed from its
    // start, which lets a backend recognise it and use its own copy.
    std::size_t indexCount = batch.quadsOnly ? batch.vertexCount / 4 * 6 : batchIndices_.size();
    backend_->draw(batch.program, batch.texture, batch.blend, batch.mvp, vertices, batch.vertexCount, indices,
                   indexCount);
    ++stats.drawCalls;
    batch.open = false;
    batch.direct = nullptr;
    batch.vertexCount = 0;
    batchVertices_.clear();
    batchIndices_.clear();
}

// Fills order_ with command indices in drawing order and leaves the commands where they are. Equal
// z keeps submission order throughout.
void Renderer::sortCommands(Queue& queue) {
    const auto count = std::uint32_t(queue.commands.size());
    const std::vector<Scope>& scopes = queue.scopes;
    auto byZ = [&queue](std::uint32_t a, std::uint32_t b) {
        return queue.commands[a].z < queue.commands[b].z;
    };
    order_.resize(count);
    if (scopes.size() == 1) {
        for (std::uint32_t i = 0; i < count; ++i) order_[i] = i;
        std::stable_sort(order_.begin(), order_.end(), byZ);
        return;
    }
    // Each scope's commands in submission order, scope after scope; then each sorted on its own.
    scopeStart_.assign(scopes.size() + 1, 0);
    // Running totals give each scope its slice of byScope_: sizes 3 and 2 give starts 0, 3 and 5.
    for (std::size_t s = 0; s < scopes.size(); ++s) scopeStart_[s + 1] = scopeStart_[s] + scopes[s].size;
    byScope_.resize(count);
    walk_.clear();
    // walk_ first serves as one write position per scope, and is reused below as the stack of the
    // walk.
    for (std::size_t s = 0; s < scopes.size(); ++s) walk_.emplace_back(scopeStart_[s], 0);
    for (std::uint32_t i = 0; i < count; ++i) byScope_[walk_[queue.commands[i].scope].first++] = i;
    for (std::size_t s = 0; s < scopes.size(); ++s)
        if (scopes[s].unsorted)
            std::stable_sort(byScope_.begin() + scopeStart_[s], byScope_.begin() + scopeStart_[s + 1], byZ);
    // Depth first from the whole queue: a scope's commands replace its place in its parent.
    std::uint32_t next = 0;
    // Each stack entry is the unread rest of one scope's slice. Submitting A at z 2, a scope at z
    // 1 holding B, then C at z 0 gives C, the marker, B, A.
    walk_.assign(1, {scopeStart_[0], scopeStart_[1]});
    while (!walk_.empty()) {
        auto& [at, end] = walk_.back();
        if (at == end) {
            walk_.pop_back();
            continue;
        }
        // Read and advance before a nested scope is pushed: growing walk_ can move its entries and
        // leave the at and end references dangling.
        std::uint32_t index = byScope_[at++];
        // A scope marker stays in the order too: it draws nothing.
        order_[next++] = index;
        const Command& command = queue.commands[index];
        if (command.kind == Kind::Scope) {
            std::uint32_t inner = command.firstVertex;
            walk_.emplace_back(scopeStart_[inner], scopeStart_[inner + 1]);
        }
    }
}

// Replays one queue into its target. Target passes use pixels as units; the frame scales design
// units to its viewport. The scale and offset exist for scissor rectangles, which the matrix does
// not reach. Without a GPU target the whole pass is skipped.
void Renderer::execute(Queue& queue, FrameStats& stats) {
    if (queue.discard) return;
    float mvp[16];
    float scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
    if (queue.target) {
        std::uint32_t target = queue.target->gpuTarget(*backend_);
        if (!target) return;
        int w = queue.target->pixelWidth(), h = queue.target->pixelHeight();
        backend_->bindTarget(target, {0, 0, w, h});
        ortho(float(w), float(h), mvp);
        ++stats.targetPasses;
    } else {
        PixelRect viewport{int(std::lround(viewport_.origin.x)), int(std::lround(viewport_.origin.y)),
                           int(std::lround(viewport_.size.width)), int(std::lround(viewport_.size.height))};
        backend_->bindTarget(0, viewport);
        float dw = designSize_.width > 0 ? designSize_.width : 1,
              dh = designSize_.height > 0 ? designSize_.height : 1;
        ortho(dw, dh, mvp);
        scaleX = viewport_.size.width / dw;
        scaleY = viewport_.size.height / dh;
        offsetX = viewport_.origin.x;
        offsetY = viewport_.origin.y;
    }
    backend_->setScissor(nullptr);
    scissors_.clear();

    const std::size_t count = queue.commands.size();
    if (queue.unsorted) sortCommands(queue);

    ShaderProgram* fallbackProgram = ShaderCache::shared().defaultProgram();
    const std::uint32_t whiteHandle = white_->gpuHandle(*backend_);
    Batch batch;
    batch.mvp = mvp;
    for (std::size_t n = 0; n < count; ++n) {
        const Command& command = queue.commands[queue.unsorted ? order_[n] : n];
        switch (command.kind) {
            case Kind::Draw: {
                Texture* texture = command.material.texture;
                std::uint32_t textureHandle = texture ? texture->gpuHandle(*backend_) : whiteHandle;
                // A texture that has no handle is replaced by the white one, so the shape still
                // appears.
                if (!textureHandle) textureHandle = whiteHandle;
                ShaderProgram* program =
                    command.material.program ? command.material.program : fallbackProgram;
                std::uint32_t programHandle = program->use(*backend_);
                // A program that can't be used gives way to the default one. If that fails too,
                // the break leaves the switch and drops this command alone.
                if (!programHandle) programHandle = fallbackProgram->use(*backend_);
                if (!programHandle) break;
                if (batch.open && (batch.program != programHandle || batch.texture != textureHandle ||
                                   batch.blend != command.material.blend ||
                                   batch.vertexCount + command.vertexCount > kMaxBatchVertices)) {
                    flushBatch(batch, stats);
                }
                // Batches may hold this address until they are flushed, so nothing may be appended
                // to the queue's vertices during execution.
                const Vertex* vertices = &queue.vertices[command.firstVertex];
                const std::size_t base = batch.vertexCount;
                if (!batch.open) {
                    batch.open = true;
                    batch.program = programHandle;
                    batch.texture = textureHandle;
                    batch.blend = command.material.blend;
                    batch.direct = vertices;
                    batch.quadsOnly = true;
                } else if (batch.direct && batch.direct + base == vertices) {
                    // Still one run of the arena.
                } else {
                    // The first gap in the run, for instance after sorting, copies what was
                    // gathered so far. From then on each command is appended to the copy.
                    if (batch.direct) batchVertices_.assign(batch.direct, batch.direct + base);
                    batch.direct = nullptr;
                    batchVertices_.insert(batchVertices_.end(), vertices, vertices + command.vertexCount);
                }
                if (!command.quads && batch.quadsOnly) {
                    // Until now the indices were implied. They are written out for the quads
                    // already in the batch: base 8 means two quads and 12 indices.
                    batchIndices_.assign(quadIndices_.begin(), quadIndices_.begin() + base / 4 * 6);
                    batch.quadsOnly = false;
                }
                if (!batch.quadsOnly) {
                    if (command.quads) {
                        for (std::size_t q = 0; q < command.vertexCount / 4; ++q) {
                            // After a triangle list, base need not be a multiple of 4, so the
                            // pattern is shifted instead of read further along. With base 7 the
                            // first quad gets 7, 8, 9, 9, 8, 10.
                            const std::uint16_t* pattern = &quadIndices_[q * 6];
                            for (int k = 0; k < 6; ++k)
                                batchIndices_.push_back(std::uint16_t(pattern[k] + base));
                        }
                    } else {
                        const std::uint16_t* indices = &queue.indices[command.firstIndex];
                        for (std::size_t i = 0; i < command.indexCount; ++i) {
                            // The sum stays within 16 bits because the batch was flushed before it
                            // could exceed 65536 vertices.
                            batchIndices_.push_back(std::uint16_t(indices[i] + base));
                        }
                    }
                }
                batch.vertexCount += command.vertexCount;
                if (command.quads) {
                    stats.quads += command.vertexCount / 4;
                    stats.triangles += command.vertexCount / 2;
                } else {
                    stats.triangles += command.indexCount / 3;
                }
                break;
            }
            case Kind::PushScissor: {
                // Gathered draws must go out under the old clipping before it changes.
                flushBatch(batch, stats);
                const Rect& r = command.rect;
                // Edges are rounded, not sizes, so rectangles that touch in design units still
                // touch in pixels. With offset 10 and scale 1.5, x 3..8 becomes 15..22, a width of
                // 7; a rounded width of 8 would overlap its neighbour.
                int x0 = int(std::lround(offsetX + r.minX() * scaleX)),
                    y0 = int(std::lround(offsetY + r.minY() * scaleY));
                int x1 = int(std::lround(offsetX + r.maxX() * scaleX)),
                    y1 = int(std::lround(offsetY + r.maxY() * scaleY));
                PixelRect rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
                // A nested rectangle can only narrow the clipping, and popping it returns to the
                // parent's, already intersected, area.
                if (!scissors_.empty()) rect = intersect(rect, scissors_.back());
                scissors_.push_back(rect);
                backend_->setScissor(&scissors_.back());
                break;
            }
            case Kind::PopScissor:
                flushBatch(batch, stats);
                // A pop without a push is tolerated and leaves clipping off.
                if (!scissors_.empty()) scissors_.pop_back();
                backend_->setScissor(scissors_.empty() ? nullptr : &scissors_.back());
                break;
            case Kind::Clear:
                // Draws gathered before the clear must reach the target first, or they would end
                // up on top of it.
                flushBatch(batch, stats);
                backend_->clear(command.color);
                break;
            // Markers only place their contents, so a batch can continue across scope borders.
            case Kind::Scope:
                break;
        }
    }
    flushBatch(batch, stats);
    // Pushes left without a pop end with their pass and don't clip the next one.
    if (!scissors_.empty()) {
        scissors_.clear();
        backend_->setScissor(nullptr);
    }
}

}  // namespace engine
