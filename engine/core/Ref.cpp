#include "engine/core/Ref.h"

#include <atomic>

#include "engine/core/ReleasePool.h"

namespace engine {

namespace {

// Each thread takes ids in blocks, so that making an object costs no atomic operation (which
// would also wait for the stores before it) while objects made on a worker thread still get
// distinct ids.
constexpr std::uint64_t kIdBlock = 4096;
std::atomic<std::uint64_t> nextIdBlock{1};

struct IdRange {
    std::uint64_t next = 0, end = 0;
};
constinit thread_local IdRange ids __attribute__((tls_model("initial-exec")));

std::uint64_t takeId() {
    IdRange& range = ids;
    if (range.next == range.end) {
        range.next = nextIdBlock.fetch_add(kIdBlock, std::memory_order_relaxed);
        range.end = range.next + kIdBlock;
    }
    return range.next++;
}

}  // namespace

Ref::Ref() : uniqueId_(takeId()) {}

Ref::~Ref() = default;

Ref* Ref::autorelease() {
    ReleasePool::current().add(this);
    return this;
}

}  // namespace engine
