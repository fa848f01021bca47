/*
 * Serves small blocks from free lists, one per size class, and refills them by cutting up 256 KiB
 * heap chunks that are never given back. Each region has its own Pool and grain. allocate rounds
 * the size up to the grain, then reuses a freed block of that class or cuts a new one; release
 * pushes the block onto the same list, so it must get the size and region used to allocate.
 * Nothing here locks, so calls must not overlap between threads.
 */
#include "engine/core/BlockPool.h"

#include <array>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// With these sanitizers each block comes straight from the heap, so they can track its lifetime.
#define DECKGUARD_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define DECKGUARD_POOL_BYPASS 1
#endif
#endif

namespace engine {

namespace {

constexpr std::size_t kClasses = BlockPool::kLargest / BlockPool::kActionAlignment;
constexpr std::size_t kChunk = 256 * 1024;

// The link lives inside the freed block itself, so even the smallest block must have room for a
// pointer.
struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::size_t grain;  // block sizes are multiples of it, and blocks aligned to it
    std::array<FreeBlock*, kClasses> free{};
    char* bump = nullptr;
    std::size_t left = 0;
    std::size_t inUse = 0;
};

// Trivially destroyed, so objects that other statics drop at exit still find them.
constinit Pool shared[2] = {{BlockPool::kAlignment}, {BlockPool::kActionAlignment}};

Pool& pool(BlockPool::Region region) {
    return shared[static_cast<unsigned>(region)];
}

std::size_t classOf(std::size_t size, std::size_t grain) {
    // With a grain of 16, sizes 1 to 16 give class 0 and 17 gives class 1. Size 0 would wrap to a
    // huge index, so callers send it to the heap instead.
    return (size + grain - 1) / grain - 1;
}

void* fromHeap(std::size_t size) {
    return ::operator new(size, std::align_val_t(BlockPool::kAlignment));
}

void toHeap(void* block) noexcept {
    ::operator delete(block, std::align_val_t(BlockPool::kAlignment));
}

}  // namespace

void* BlockPool::allocate(std::size_t size, Region region) {
    Pool& p = pool(region);
#ifdef DECKGUARD_POOL_BYPASS
    void* block = fromHeap(size);
#else
    void* block;
    if (size == 0 || size > kLargest) {
        block = fromHeap(size);
    } else {
        std::size_t c = classOf(size, p.grain);
        if (FreeBlock* head = p.free[c]) {
            p.free[c] = head->next;
            block = head;
        } else {
            std::size_t bytes = (c + 1) * p.grain;
            // The rest of a chunk too small for this block is given to the smaller classes.
            if (p.left < bytes) {
                // With a grain of 16, if 48 bytes are left when 64 are needed, the 48 become one
                // free block of class 2.
                while (p.left >= p.grain) {
                    std::size_t piece = p.left >= kLargest ? kLargest : p.left / p.grain * p.grain;
                    auto* spare = reinterpret_cast<FreeBlock*>(p.bump);
                    std::size_t sc = classOf(piece, p.grain);
                    spare->next = p.free[sc];
                    p.free[sc] = spare;
                    p.bump += piece;
                    p.left -= piece;
                }
                p.bump = static_cast<char*>(fromHeap(kChunk));
                p.left = kChunk;
            }
            block = p.bump;
            p.bump += bytes;
            p.left -= bytes;
        }
    }
#endif
    // Counted after the steps that can throw, so a failed allocation leaves the count unchanged.
    ++p.inUse;
    return block;
}

void BlockPool::release(void* block, std::size_t size, Region region) noexcept {
    if (!block) return;
    Pool& p = pool(region);
    --p.inUse;
#ifdef DECKGUARD_POOL_BYPASS
    (void)size;
    toHeap(block);
#else
    // Has to mirror the test in allocate, or a heap block would end up on a free list.
    if (size == 0 || size > kLargest) {
        toHeap(block);
        return;
    }
    auto* freed = static_cast<FreeBlock*>(block);
    std::size_t c = classOf(size, p.grain);
    freed->next = p.free[c];
    p.free[c] = freed;
#endif
}

std::size_t BlockPool::blocksInUse() {
    // Includes the blocks that came directly from the heap.
    return shared[0].inUse + shared[1].inUse;
}

bool BlockPool::reusesBlocks() {
#ifdef DECKGUARD_POOL_BYPASS
    return false;
#else
    return true;
#endif
}

}  // namespace engine
