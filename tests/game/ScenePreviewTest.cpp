#include <gtest/gtest.h>

#include <string>

#include "app/core/IntrusivePtr.h"
#include "engine/core/Log.h"
#include "engine/platform/HeadlessView.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/SmartScene.h"
#include "game/ScenePreview.h"
#include "support/TempDir.h"

namespace {

class ScenePreviewTest : public testing::Test {
protected:
    void SetUp() override {
        director().reset();
        view_ = make_intrusive<engine::HeadlessView>(engine::Size{960, 640});
        director().setView(view_.get());
        previousSink_ =
            engine::Log::setSink([this](std::string_view, std::string_view line) { log_ += line; });
    }
    void TearDown() override {
        ScenePreview::stop();
        engine::Log::setSink(std::move(previousSink_));
        director().reset();
    }
    static engine::Director& director() { return engine::Director::instance(); }
    // Seconds of frames, so that the preview's checks come due.
    static void run(float seconds) {
        for (float t = 0; t < seconds; t += 1.f / 60) director().mainLoop(1.f / 60);
    }
    // The name of the first node the shown description built.
    static std::string shownName() {
        auto* scene = dynamic_cast<SmartScene*>(director().getRunningScene());
        if (!scene || !scene->getMainLayer()) return "";
        engine::Node* layer = scene->getMainLayer();
        if (!layer->getName().empty()) return layer->getName();
        return layer->getChildren().empty() ? "" : layer->getChildren().front()->getName();
    }

    testing_support::TempDir dir_;
    IntrusivePtr<engine::HeadlessView> view_;
    engine::Log::Sink previousSink_;
    std::string log_;
};

}  // namespace

TEST_F(ScenePreviewTest, ALayerIsTheSceneAndAnyOtherNodeSitsOnAnEmptyLayer) {
    ASSERT_TRUE(
        ScenePreview::show(dir_.write("layer.xml", R"(<node type="layer" name="menu_screen"/>)"), false));
    run(0.1f);
    EXPECT_EQ(shownName(), "menu_screen");
    ASSERT_TRUE(ScenePreview::show(dir_.write("sprite.xml", R"(<node type="node" name="lonely"/>)"), false));
    run(0.1f);
    EXPECT_EQ(shownName(), "lonely");
    EXPECT_FALSE(ScenePreview::show(dir_ / "absent.xml", false));
    EXPECT_NE(log_.find("absent.xml could not be built"), std::string::npos) << log_;
}

TEST_F(ScenePreviewTest, WatchingBuildsTheSceneAgainWhenTheFileChangesAndKeepsTheLastGoodOne) {
    std::string path = dir_.write("screen.xml", R"(<node type="layer" name="first"/>)");
    ASSERT_TRUE(ScenePreview::show(path, true));
    run(1);
    EXPECT_EQ(shownName(), "first") << "nothing changed, nothing rebuilt";

    dir_.write("screen.xml", R"(<node type="layer" name="second_version"/>)");
    run(ScenePreview::kCheckInterval * 2);
    EXPECT_EQ(shownName(), "second_version");
    EXPECT_NE(log_.find("changed and was built again"), std::string::npos) << log_;

    dir_.write("screen.xml", R"(<node type="layer" name="broken")");
    run(ScenePreview::kCheckInterval * 2);
    EXPECT_EQ(shownName(), "second_version");
    EXPECT_NE(log_.find("does not build; the last scene that built stays"), std::string::npos) << log_;

    ScenePreview::stop();
    dir_.write("screen.xml", R"(<node type="layer" name="after_stop"/>)");
    run(ScenePreview::kCheckInterval * 2);
    EXPECT_EQ(shownName(), "second_version");
}
