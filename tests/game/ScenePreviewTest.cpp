/*
 * Checks a preview that builds a scene from a description file, shows it and, when asked to watch,
 * builds it again after the file or a template it uses has changed. The tests write small XML
 * files into a temporary folder, call show() and step frames on a headless director. They judge
 * the result by the name of the shown node and by the collected log text. A description that does
 * not build makes show() return false, or leaves the last good scene in place while watching.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/core/IntrusivePtr.h"
#include "engine/core/Log.h"
#include "engine/platform/HeadlessView.h"
#include "engine/resources/FileUtils.h"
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
        // The root is empty unless the test called useScratchContent, so other tests leave the
        // content root and its cache alone.
        if (!previousRoot_.empty()) {
            engine::FileUtils::shared().setResourceRoot(previousRoot_);
            engine::FileUtils::shared().purgeCache();
        }
        engine::Log::setSink(std::move(previousSink_));
        director().reset();
    }
    static engine::Director& director() { return engine::Director::instance(); }
    // Seconds of frames, so that the preview's checks come due.
    static void run(float seconds) {
        // Steps the main loop with a fixed frame time and does not wait, so a second of preview
        // time passes as fast as the frames can be computed.
        for (float t = 0; t < seconds; t += 1.f / 60) director().mainLoop(1.f / 60);
    }
    // The name of the first node the shown description built.
    static std::string shownName() {
        auto* scene = dynamic_cast<SmartScene*>(director().getRunningScene());
        // A layer that closed itself has left the scene.
        if (!scene || !scene->getMainLayer() || !scene->getMainLayer()->getParent()) return "";
        engine::Node* layer = scene->getMainLayer();
        // A described layer carries its own name. Any other node is placed on a layer without a
        // name, so the first child is the one that was described.
        if (!layer->getName().empty()) return layer->getName();
        return layer->getChildren().empty() ? "" : layer->getChildren().front()->getName();
    }

    // Makes the scratch folder the content root, so that its "ini" folder is watched.
    void useScratchContent() {
        previousRoot_ = engine::FileUtils::shared().resourceRoot();
        engine::FileUtils::shared().setResourceRoot(dir_.path());
        // Files already looked up under the old root must not be found again through the cache.
        engine::FileUtils::shared().purgeCache();
    }
    bool logged(const std::string& text) const { return log_.find(text) != std::string::npos; }

    testing_support::TempDir dir_;
    std::string previousRoot_;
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

TEST_F(ScenePreviewTest, EachBuildLogsTheCheckersComplaintsAndAFileThatDoesNotBuildSaysWhy) {
    std::string faulty = dir_.write("faulty.xml",
                                    "<node type=\"layer\" name=\"shown\">\n<children>\n"
                                    "  <node type=\"sprit\"/>\n"
                                    "  <node type=\"node\" rotatoin=\"4\"/>\n</children></node>");
    ASSERT_TRUE(ScenePreview::show(faulty, false));
    EXPECT_TRUE(logged(faulty + ":3: no node type is registered as \"sprit\"")) << log_;
    EXPECT_TRUE(logged(faulty + ":4: no handler takes the property \"rotatoin\" on a node of type \"node\""))
        << log_;

    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"<node type=\"layer\">\n<children>\n</node>",
         ":3: the file does not parse: Start-end tags mismatch"},
        {"<!-- a screen -->\n<node type=\"layr\"/>", ":2: no node type is registered as \"layr\""},
        {"<node template=\"ini/templates/none.xml\"/>",
         ":1: cannot read the description \"ini/templates/none.xml\""},
    };
    for (const Case& c : cases) {
        // The file name is the same for each case, so the log is emptied to keep a message from an
        // earlier case from matching.
        log_.clear();
        std::string path = dir_.write("broken.xml", c.text);
        EXPECT_FALSE(ScenePreview::show(path, false)) << c.text;
        EXPECT_TRUE(logged(path + " could not be built: " + path + c.why)) << log_;
    }
    log_.clear();
    // The path is worked out before the file is written, because the file's text has to name the
    // file itself as its template.
    std::string itself = dir_ / "itself.xml";
    dir_.write("itself.xml", "<node template=\"" + itself + "\"/>");
    EXPECT_FALSE(ScenePreview::show(itself, false)) << "the checker's refusal is the preview's";
    EXPECT_TRUE(logged(itself + " could not be built: " + itself + ":1: the template \"" + itself +
                       "\" leads back to itself"))
        << log_;
    log_.clear();
    EXPECT_FALSE(ScenePreview::show(dir_.write("sounds.xml", "<sounds/>"), false));
    EXPECT_TRUE(logged("could not be built: its root element is <sounds>, not a scene description's <node>"))
        << log_;
}

TEST_F(ScenePreviewTest, ADialogThatClosesItselfIsShownAgain) {
    // On appearing, the dialog waits one second and removes itself.
    std::string path = dir_.write("dialog.xml", R"(<node type="layerext" name="dialog">
  <actions><a name="leave" value="Sequence[DelayTime[1],RemoveSelf[]]"/></actions>
  <events><list name="appearance"><runaction action="leave"/></list></events>
</node>)");
    ASSERT_TRUE(ScenePreview::show(path, false));
    // At 0.9 seconds the delay still runs; the next 0.2 take it past one second. The rebuilt
    // dialog is then only about 0.1 seconds into its own delay, so it is still there when its name
    // is read.
    run(0.9f);
    EXPECT_FALSE(logged("closed itself")) << log_;
    run(0.2f);
    EXPECT_TRUE(logged("dialog.xml closed itself; it is built and shown again")) << log_;
    EXPECT_EQ(shownName(), "dialog") << "shown again within the frame it closed in, not a black window";
}

TEST_F(ScenePreviewTest, WatchingNamesTheTemplateThatChanged) {
    useScratchContent();
    dir_.write("ini/templates/caption.xml", R"(<node type="node" name="caption"/>)");
    dir_.write("ini/screen.xml", R"(<node type="layer" name="screen"><children>
<node template="ini/templates/caption.xml"/></children></node>)");
    ASSERT_TRUE(ScenePreview::show("ini/screen.xml", true));
    // Two intervals leave room for at least one check of the files, whatever point of the interval
    // the preview has reached.
    run(ScenePreview::kCheckInterval * 2);
    // The new text has a misspelt property, which draws a complaint but does not stop the build.
    // The complaint must name the template and its line, and also the screen that loaded it.
    dir_.write("ini/templates/caption.xml", R"(<node type="node" name="caption_2" colr="FF0000"/>)");
    run(ScenePreview::kCheckInterval * 2);
    EXPECT_TRUE(logged("ini/templates/caption.xml changed and ini/screen.xml was built again")) << log_;
    EXPECT_TRUE(
        logged("ini/templates/caption.xml:1: no handler takes the property \"colr\" on a node of type "
               "\"node\"; did you mean \"color\"? (loaded by ini/screen.xml)"))
        << log_;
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

    // The tag is never closed, so the file does not parse, as can happen when it is read halfway
    // through an edit. The scene on show must survive that.
    dir_.write("screen.xml", R"(<node type="layer" name="broken")");
    run(ScenePreview::kCheckInterval * 2);
    EXPECT_EQ(shownName(), "second_version");
    EXPECT_NE(log_.find("does not build; the last scene that built stays"), std::string::npos) << log_;

    ScenePreview::stop();
    // A valid description this time, so the old name can remain only because stop() has ended the
    // watching. The scene itself stays on show.
    dir_.write("screen.xml", R"(<node type="layer" name="after_stop"/>)");
    run(ScenePreview::kCheckInterval * 2);
    EXPECT_EQ(shownName(), "second_version");
}
