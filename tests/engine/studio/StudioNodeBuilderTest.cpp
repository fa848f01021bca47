// First on purpose: the builder's header compiles on its own, holding and handing out nodes.
#include "engine/studio/StudioNodeBuilder.h"

#include <gtest/gtest.h>

#include "engine/core/ReleasePool.h"

using namespace engine;

// The nodes come as a flat list, parent before children. The root's subtreeSize of 3 counts itself
// and the two entries after it, which therefore become its children. An empty list has no root, so
// build gives nullptr.
TEST(StudioNodeBuilderTest, BuildsTheTreeOfPreOrderNodesWithTheirNames) {
    std::vector<StudioNodeData> nodes(3);
    nodes[0].name = "root";
    nodes[0].subtreeSize = 3;
    nodes[1].name = "first";
    nodes[2].name = "second";
    const std::string path = "inline.csb";
    RefPtr<Node> root = StudioNodeBuilder(nodes, path).build();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "root");
    ASSERT_EQ(root->getChildrenCount(), 2u);
    EXPECT_EQ(root->getChildren()[1]->getName(), "second");
    EXPECT_EQ(StudioNodeBuilder({}, path).build(), nullptr);
    root.reset();
    ReleasePool::current().drain();
}
