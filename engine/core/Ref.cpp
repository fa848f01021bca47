#include "engine/core/Ref.h"

#include <atomic>

#include "engine/core/ReleasePool.h"

namespace engine {

namespace {
// Atomic only so that objects made on a worker thread still get distinct ids.
std::atomic<std::uint64_t> nextUniqueId{1};
}  // namespace

Ref::Ref() : uniqueId_(nextUniqueId.fetch_add(1, std::memory_order_relaxed)) {}

Ref::~Ref() = default;

Ref* Ref::autorelease() {
    ReleasePool::current().add(this);
    return this;
}

}  // namespace engine
