/*
 * Stands in for a GPU by handing out numbers and recording calls. Target and scissor are
 * remembered when set and copied into the record of each later draw, so a record shows the state
 * it was drawn under. beginFrame starts the records afresh.
 */
#include "engine/render/NullBackend.h"

namespace engine {

// Creation and destruction totals span the backend's life, so they are carried over; the other
// counters restart at zero.
void NullBackend::beginFrame() {
    Counters kept;
    kept.texturesCreated = counters_.texturesCreated;
    kept.texturesDestroyed = counters_.texturesDestroyed;
    kept.programsCreated = counters_.programsCreated;
    counters_ = kept;
    drawCalls_.clear();
}

std::uint32_t NullBackend::createTexture(int, int, PixelFormat, const std::uint8_t*, bool, bool) {
    ++counters_.texturesCreated;
    // Textures, programs and targets share one sequence starting at 1, so a handle of one kind
    // never equals another's and 0 stays free for failure.
    return nextHandle_++;
}

void NullBackend::destroyTexture(std::uint32_t texture) {
    if (texture) ++counters_.texturesDestroyed;
}

std::uint32_t NullBackend::createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                         std::string& errorLog) {
    if (vertexSource.find(kFailMarker) != std::string::npos ||
        fragmentSource.find(kFailMarker) != std::string::npos) {
        errorLog = "rejected by the null backend";
        return 0;
    }
    ++counters_.programsCreated;
    return nextHandle_++;
}

int NullBackend::uniformLocation(std::uint32_t, const char* name) {
    // Stable per name, so re-applied uniforms land on the same slot.
    int hash = 0;
    // The mask keeps the result in 0..65535, so it is never the -1 of a missing uniform. "ab"
    // gives 97 * 31 + 98 = 3105.
    for (const char* c = name; *c; ++c) hash = (hash * 31 + *c) & 0xFFFF;
    return hash;
}

std::uint32_t NullBackend::createTarget(std::uint32_t texture, int, int) {
    return texture ? nextHandle_++ : 0;
}

void NullBackend::bindTarget(std::uint32_t target, PixelRect) {
    boundTarget_ = target;
    ++counters_.targetBinds;
}

void NullBackend::setScissor(const PixelRect* rect) {
    scissored_ = rect != nullptr;
    if (rect) scissor_ = *rect;
}

void NullBackend::draw(std::uint32_t program, std::uint32_t texture, BlendFunc blend, const float*,
                       const Vertex* vertices, std::size_t vertexCount, const std::uint16_t*,
                       std::size_t indexCount) {
    ++counters_.drawCalls;
    counters_.vertices += vertexCount;
    counters_.indices += indexCount;
    drawCalls_.push_back(
        {program, texture, boundTarget_, blend, scissored_, scissor_, vertexCount, indexCount});
    lastVertices_.assign(vertices, vertices + vertexCount);
}

}  // namespace engine
