/*
 * Keeps one entry per deferred release, so an object added twice is released twice, and drains in
 * rounds until none is left.
 */
#include "engine/core/ReleasePool.h"

#include <algorithm>

#include "engine/core/Ref.h"

namespace engine {

ReleasePool& ReleasePool::current() {
    static ReleasePool pool;
    return pool;
}

void ReleasePool::drain() {
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        // A release may add to objects_, which would invalidate a loop over it.
        batch.swap(objects_);
        for (Ref* object : batch) object->release();
    }
}

bool ReleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
