#pragma once

#include <cstddef>

namespace engine {

// Memory for the objects the main thread makes and drops by the thousand (nodes and actions):
// blocks of a few cache lines (nodes) or of 16-byte steps (actions), kept in a free list per size
// when dropped and handed out again, carved from large chunks so that objects made one after
// another lie next to each other. Chunks are never returned; a scene's worth of blocks is reused
// by the next. Main thread only, like the objects it holds. Under a memory sanitizer every block
// comes from the general heap, so that use after free is still caught.
class BlockPool {
public:
    static constexpr std::size_t kAlignment = 64;
    // Actions are packed closer: a step reads most of each, in the order they were made.
    static constexpr std::size_t kActionAlignment = 16;
    // Larger objects come from the general heap.
    static constexpr std::size_t kLargest = 2048;

    // Each kind of object has chunks of its own, so that a loop over many of one kind (the action
    // step: actions, then their nodes) walks each kind in order rather than interleaved.
    enum class Region : unsigned char { Nodes, Actions };

    static void* allocate(std::size_t size, Region region = Region::Nodes);
    // `size` and `region` are the ones given to allocate().
    static void release(void* block, std::size_t size, Region region = Region::Nodes) noexcept;

    // Blocks handed out and not released, for tests and benchmarks.
    static std::size_t blocksInUse();
    // False under a memory sanitizer, where every block comes from the general heap.
    static bool reusesBlocks();
};

}  // namespace engine
