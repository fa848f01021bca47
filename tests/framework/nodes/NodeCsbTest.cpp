/*
 * Parses a studio file from a string, builds its node tree and checks that a NodeCsb layer is told
 * the file's path once. The root names a custom reader, which the loader finds by its registered
 * name and asks for the node.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "engine/core/ReleasePool.h"
#include "engine/scene/Layer.h"
#include "engine/studio/StudioFile.h"
#include "engine/studio/StudioLoader.h"
#include "engine/studio/StudioNodeReader.h"
#include "framework/nodes/NodeCsb.h"

namespace {

class CsbLayer : public engine::Layer, public NodeCsb {
public:
    void onLoadedCsb(const std::string& path) override { loaded.push_back(path); }
    std::vector<std::string> loaded;
};

class CsbLayerReader : public engine::StudioNodeReader {
public:
    engine::Node* createNode() override { return engine::createAutoreleased<CsbLayer>(); }
};

}  // namespace

TEST(NodeCsb, IsToldWithThePathOnceItsFileIsBuilt) {
    CsbLayerReader reader;
    // The loader is handed the address of a local object, so the reader must be unregistered
    // before this test returns.
    engine::StudioLoader::instance().registerReader("CsbLayerReader", &reader);
    auto file = engine::StudioFile::parse(R"(<studio version="1" fps="60">
        <node kind="layer" reader="CsbLayerReader" name="root">
          <node kind="sprite" name="back"/>
        </node></studio>)",
                                          "screens/title.csb");
    ASSERT_TRUE(file);
    IntrusivePtr<engine::Node> root = file->createNode();
    engine::StudioLoader::instance().unregisterReader("CsbLayerReader");

    auto* layer = dynamic_cast<CsbLayer*>(root.get());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->loaded, (std::vector<std::string>{"screens/title.csb"}));
    // root still holds the layer here; draining gives up the pool's own reference.
    engine::ReleasePool::current().drain();
}
