#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/core/BlockPool.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

using engine::BlockPool;

namespace {

bool aligned(const void* block) {
    return reinterpret_cast<std::uintptr_t>(block) % BlockPool::kAlignment == 0;
}

}  // namespace

// Blocks of every size, live at once and filled to their last byte, never overlap; the chunk's
// leftovers handed to smaller sizes included.
TEST(BlockPool, LiveBlocksOfMixedSizesAreAlignedAndNeverOverlap) {
    const std::size_t before = BlockPool::blocksInUse();
    const std::size_t sizes[] = {1,   64, 65, 384, 700, 2000, BlockPool::kLargest, BlockPool::kLargest + 1,
                                 9000};
    struct Live {
        unsigned char* block;
        std::size_t size;
        unsigned char fill;
    };
    std::vector<Live> live;
    for (int round = 0; round < 400; ++round) {
        std::size_t size = sizes[std::size_t(round) % std::size(sizes)];
        auto* block = static_cast<unsigned char*>(BlockPool::allocate(size));
        ASSERT_TRUE(aligned(block)) << size;
        auto fill = static_cast<unsigned char>(round);
        std::memset(block, fill, size);
        live.push_back({block, size, fill});
        // Free every third one, so that later blocks come from the free lists too.
        if (round % 3 == 2) {
            Live freed = live[live.size() / 2];
            live.erase(live.begin() + std::ptrdiff_t(live.size() / 2));
            BlockPool::release(freed.block, freed.size);
        }
    }
    for (const Live& l : live)
        for (std::size_t i = 0; i < l.size; ++i) ASSERT_EQ(l.block[i], l.fill) << "block of " << l.size;
    EXPECT_EQ(BlockPool::blocksInUse(), before + live.size());
    for (const Live& l : live) BlockPool::release(l.block, l.size);
    EXPECT_EQ(BlockPool::blocksInUse(), before);
}

TEST(BlockPool, AReleasedBlockIsHandedOutAgainForItsSize) {
    if (!BlockPool::reusesBlocks()) GTEST_SKIP() << "blocks come from the general heap under a sanitizer";
    void* first = BlockPool::allocate(300);
    BlockPool::release(first, 300);
    // 300 and 320 bytes share a class of five cache lines.
    void* again = BlockPool::allocate(320);
    EXPECT_EQ(again, first);
    BlockPool::release(again, 320);
}

// A node class aligned past the pool's blocks is still aligned as it asks, from the general heap.
TEST(BlockPool, ANodeAlignedPastTheBlocksComesFromTheHeapAligned) {
    struct alignas(256) Wide : engine::Node {};
    const std::size_t before = BlockPool::blocksInUse();
    auto wide = engine::makeRef<Wide>();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide.get()) % 256, 0u);
    EXPECT_EQ(BlockPool::blocksInUse(), before);
}

// Nodes of different classes take their blocks from the pool and give them back when they die.
TEST(BlockPool, NodesComeFromThePoolAndGoBackWhenTheyDie) {
    const std::size_t before = BlockPool::blocksInUse();
    {
        auto node = engine::makeRef<engine::Node>();
        auto sprite = engine::makeRef<engine::Sprite>();
        EXPECT_TRUE(aligned(node.get()));
        EXPECT_TRUE(aligned(sprite.get()));
        node->addChild(sprite.get());
        EXPECT_EQ(BlockPool::blocksInUse(), before + 2);
    }
    EXPECT_EQ(BlockPool::blocksInUse(), before);
}

// A block released in one region is handed out again only there, so nodes and actions made in
// turn each lie in order in chunks of their own.
TEST(BlockPool, RegionsNeverShareBlocks) {
    if (!BlockPool::reusesBlocks()) GTEST_SKIP() << "blocks come from the general heap under a sanitizer";
    void* action = BlockPool::allocate(320, BlockPool::Region::Actions);
    BlockPool::release(action, 320, BlockPool::Region::Actions);
    void* node = BlockPool::allocate(320, BlockPool::Region::Nodes);
    EXPECT_NE(node, action);
    void* again = BlockPool::allocate(320, BlockPool::Region::Actions);
    EXPECT_EQ(again, action);
    BlockPool::release(again, 320, BlockPool::Region::Actions);
    BlockPool::release(node, 320, BlockPool::Region::Nodes);
}

// Actions take their blocks from the pool too and give them back when they die.
TEST(BlockPool, ActionsComeFromThePoolAndGoBackWhenTheyDie) {
    const std::size_t before = BlockPool::blocksInUse();
    {
        auto move = engine::makeRef<engine::MoveBy>(1.f, engine::Vec2{1, 2});
        auto sequence = engine::makeRef<engine::Sequence>();
        for (const void* action :
             {static_cast<const void*>(move.get()), static_cast<const void*>(sequence.get())})
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(action) % BlockPool::kActionAlignment, 0u);
        EXPECT_EQ(BlockPool::blocksInUse(), before + 2);
    }
    EXPECT_EQ(BlockPool::blocksInUse(), before);
}
