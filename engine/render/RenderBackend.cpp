/*
 * Keeps the process-wide register of living backends, which constructors and destructors maintain
 * so that a stale id finds null.
 */
#include "engine/render/RenderBackend.h"

#include <unordered_map>

namespace engine {

namespace {
std::uint64_t nextBackendId = 1;
// Built on first use, inside the first backend's constructor, so it exists before and outlives
// even a static backend.
std::unordered_map<std::uint64_t, RenderBackend*>& living() {
    static std::unordered_map<std::uint64_t, RenderBackend*> backends;
    return backends;
}
RenderBackend* activeBackend = nullptr;
}  // namespace

RenderBackend::RenderBackend() : id_(nextBackendId++) {
    living()[id_] = this;
}

RenderBackend::~RenderBackend() {
    living().erase(id_);
    if (activeBackend == this) activeBackend = nullptr;
}

RenderBackend* RenderBackend::find(std::uint64_t id) {
    auto it = living().find(id);
    return it == living().end() ? nullptr : it->second;
}

RenderBackend* RenderBackend::active() {
    return activeBackend;
}

void RenderBackend::setActive(RenderBackend* backend) {
    activeBackend = backend;
}

}  // namespace engine
