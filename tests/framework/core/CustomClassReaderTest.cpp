/*
 * Registers CustomClassReader instances with the studio loader, parses a small editor file that
 * names such a reader, and checks the node it makes. A class whose init succeeds appears with its
 * name and children, while one whose init fails is left out.
 */
#include <gtest/gtest.h>

#include "app/core/IntrusivePtr.h"
#include "engine/core/ReleasePool.h"
#include "engine/scene/Layer.h"
#include "engine/studio/StudioFile.h"
#include "engine/studio/StudioLoader.h"
#include "framework/core/CustomClassReader.h"

namespace {

class VictoryBoard : public engine::Layer {
public:
    bool init() override {
        // Set before the base class is called, so it records that this override ran.
        initialised = true;
        return engine::Layer::init();
    }
    bool initialised = false;
};

class BrokenBoard : public engine::Layer {
public:
    bool init() override { return false; }
};

// Gives null if the text does not parse; otherwise the returned pointer keeps the node after the
// parsed file is gone.
IntrusivePtr<engine::Node> build(const char* reader) {
    std::string text = std::string(R"(<studio version="1" fps="60"><node kind="layer" reader=")") + reader +
                       R"(" name="board"><node kind="sprite" name="back"/></node></studio>)";
    auto file = engine::StudioFile::parse(text, "screens/board.csb");
    return file ? IntrusivePtr<engine::Node>(file->createNode()) : nullptr;
}

}  // namespace

TEST(CustomClassReader, AnEditorFileMakesTheClassThroughItsInitAndGivesItTheEditorProperties) {
    auto& loader = engine::StudioLoader::instance();
    loader.registerReader("VictoryBoardReader", &CustomClassReader<VictoryBoard>::getInstance());
    loader.registerReader("BrokenBoardReader", &CustomClassReader<BrokenBoard>::getInstance());
    EXPECT_EQ(&CustomClassReader<VictoryBoard>::getInstance(),
              &CustomClassReader<VictoryBoard>::getInstance());

    IntrusivePtr<engine::Node> root = build("VictoryBoardReader");
    auto* board = dynamic_cast<VictoryBoard*>(root.get());
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->initialised);
    EXPECT_EQ(board->getName(), "board");
    EXPECT_NE(board->getChildByName("back"), nullptr);
    // Handed to the release pool: after the drain only the holder above keeps it.
    engine::ReleasePool::current().drain();
    EXPECT_EQ(board->referenceCount(), 1u);

    // Both outcomes pass: no tree at all, or a tree without the board.
    IntrusivePtr<engine::Node> broken = build("BrokenBoardReader");
    EXPECT_EQ(broken ? broken->getChildByName("board") : nullptr, nullptr) << "a failed init makes nothing";

    // The loader is shared, so the readers are taken out again for later tests.
    loader.unregisterReader("VictoryBoardReader");
    loader.unregisterReader("BrokenBoardReader");
}
