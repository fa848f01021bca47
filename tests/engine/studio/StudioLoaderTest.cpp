/*
 * Checks how studio files are found, parsed, cached and turned into node trees and timelines, and
 * how image names become sprite frames. The fixture points the shared file, loader, director and
 * log objects at test settings and undoes this afterwards, so the tests depend on that setup and
 * teardown pair. Text goes from disk or a literal through a parsed file to nodes and a timeline,
 * with image names sent to the resolver that the fixture installs. Log lines are collected in a
 * vector, so a test can demand a message or the lack of one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/StudioButton.h"
#include "engine/studio/StudioFile.h"
#include "engine/studio/StudioLoader.h"
#include "engine/studio/Timeline.h"
#include "support/TempDir.h"

using namespace engine;
using testing_support::TempDir;

namespace {

// Holds a sprite whose image resolves, one whose image does not, and a button with different
// normal and pressed images. The image track starts with the image the node already has and
// switches at frame 2, which leaves frame 1 as a step with no key change.
constexpr const char* kCardFile = R"(<studio>
  <node name="card">
    <node kind="sprite" name="back" image="cards::back_common.png" pos="5,5"/>
    <node kind="sprite" name="face" image="cards::missing.png"/>
    <node kind="button" name="ok" image="cards::back_common.png" pressed="cards::back_rare.png"/>
  </node>
  <timeline>
    <track node="back" prop="image"><key f="0" v="cards::back_common.png"/><key f="2" v="cards::back_rare.png"/></track>
  </timeline>
</studio>)";

// Search paths over a temporary resource root, and an image resolver that knows two card frames.
class StudioLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        // setSink hands back the sink it replaces, kept so that TearDown can restore it. The new
        // sink captures this fixture and stores the line, dropping its first argument.
        previousSink =
            Log::setSink([this](std::string_view, std::string_view line) { logs.emplace_back(line); });
        savedRoot = files().resourceRoot();
        savedPaths = files().searchPaths();
        files().setResourceRoot(tmp.path());
        // Order matters: en is tried before the root itself, so a file present in both places
        // comes from en.
        files().setSearchPaths({"en", ""});
        texture = makeRef<Texture>(128, 64);
        // The two frames differ in size, 40x60 against 30x20, so a content size also tells which
        // one a node took.
        common = makeRef<SpriteFrame>(texture, Rect{0, 0, 40, 60});
        rare = makeRef<SpriteFrame>(texture, Rect{40, 0, 30, 20});
        StudioLoader::instance().setImageResolver([this](const std::string& image) -> SpriteFrame* {
            // Counts unknown names as well as known ones, which lets a test see how often images
            // were looked up. The raw pointers returned below stay valid because common and rare
            // hold the frames.
            ++resolved;
            if (image == "cards::back_common.png") return common.get();
            if (image == "cards::back_rare.png") return rare.get();
            return nullptr;
        });
    }
    void TearDown() override {
        // The loader is shared between tests and its resolver captures this fixture, so it is
        // reset while the fixture still exists. The sink goes back last, so messages logged by the
        // steps before it still land in logs.
        StudioLoader::instance().reset();
        files().setResourceRoot(savedRoot);
        files().setSearchPaths(savedPaths);
        files().purgeCache();
        Director::instance().reset();
        Log::setSink(previousSink);
    }
    static FileUtils& files() { return FileUtils::shared(); }
    bool logged(std::string_view part) const {
        for (const auto& line : logs)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    TempDir tmp;
    Log::Sink previousSink;
    std::vector<std::string> logs;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
    RefPtr<Texture> texture;
    RefPtr<SpriteFrame> common;
    RefPtr<SpriteFrame> rare;
    int resolved = 0;
};

}  // namespace

// The same relative path is written in both search folders, then the winning copy is overwritten
// on disk. The loader must keep serving the first parse until purgeCache makes it read the file
// again.
TEST_F(StudioLoaderTest, ReadsEachFileOnceThroughTheSearchPaths) {
    tmp.write("reward/DailyReward.csb", R"(<studio><node name="root"/></studio>)");
    tmp.write("en/reward/DailyReward.csb", R"(<studio><node name="english"/></studio>)");
    StudioLoader& loader = StudioLoader::instance();
    RefPtr<StudioFile> file = loader.loadFile("reward/DailyReward.csb");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->getPath(), "reward/DailyReward.csb");
    EXPECT_EQ(file->getNodes()[0].name, "english") << "the language folder comes first";

    tmp.write("en/reward/DailyReward.csb", R"(<studio><node name="changed"/></studio>)");
    EXPECT_EQ(loader.loadFile("reward/DailyReward.csb"), file) << "a file is parsed once";
    RefPtr<Node> node = loader.createNode("reward/DailyReward.csb");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getName(), "english");
    // A file with no timeline element still gives a timeline, with duration 0; null is what an
    // absent file gives further down.
    RefPtr<Timeline> timeline = loader.createTimeline("reward/DailyReward.csb");
    ASSERT_TRUE(timeline);
    EXPECT_EQ(timeline->getDuration(), 0);

    loader.purgeCache();
    EXPECT_EQ(loader.loadFile("reward/DailyReward.csb")->getNodes()[0].name, "changed");

    EXPECT_FALSE(loader.loadFile("boss/nobody.csb"));
    EXPECT_FALSE(loader.createNode("boss/nobody.csb"));
    EXPECT_FALSE(loader.createTimeline("boss/nobody.csb"));
    EXPECT_TRUE(logged("boss/nobody.csb: no such file"));
    // The studio element is not closed, so createNode gives null, as it does for an absent file.
    tmp.write("broken.csb", "<studio>");
    EXPECT_FALSE(loader.createNode("broken.csb"));
    EXPECT_FALSE(StudioFile::load("boss/nobody.csb"));
    ASSERT_TRUE(StudioFile::load("reward/DailyReward.csb"));
}

TEST_F(StudioLoaderTest, ImagesGoThroughTheResolverForFilesTimelinesAndGameCode) {
    RefPtr<StudioFile> file = StudioFile::parse(kCardFile, "card.csb");
    ASSERT_TRUE(file);
    RefPtr<Node> card = file->createNode();
    auto* back = dynamic_cast<Sprite*>(card->getChildByName("back"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getSpriteFrame(), common.get());
    // The file gives no size for this node, so 40x60 comes from the frame's rect.
    EXPECT_EQ(back->getContentSize(), (Size{40, 60}));
    EXPECT_EQ(back->getAnchorPoint(), (Vec2{0.5f, 0.5f})) << "sprites keep their own defaults";
    auto* face = dynamic_cast<Sprite*>(card->getChildByName("face"));
    ASSERT_TRUE(face) << "a missing image leaves an empty sprite";
    EXPECT_EQ(face->getSpriteFrame(), nullptr);
    EXPECT_TRUE(logged("cards::missing.png"));
    auto* ok = dynamic_cast<StudioButton*>(card->getChildByName("ok"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->getNormalImage(), common.get());
    EXPECT_EQ(ok->getPressedImage(), rare.get());
    EXPECT_EQ(ok->getContentSize(), (Size{40, 60}));

    StudioLoader& loader = StudioLoader::instance();
    // The result tells whether the image was set: an unknown image, a node that shows none and a
    // null node all give false.
    EXPECT_TRUE(loader.setNodeImage(face, "cards::back_rare.png"));
    EXPECT_EQ(face->getSpriteFrame(), rare.get());
    EXPECT_FALSE(loader.setNodeImage(face, "cards::missing.png"));
    EXPECT_EQ(face->getSpriteFrame(), rare.get()) << "a failed change leaves the image";
    EXPECT_FALSE(loader.setNodeImage(card.get(), "cards::back_rare.png")) << "a plain node shows no image";
    EXPECT_FALSE(loader.setNodeImage(nullptr, "cards::back_rare.png"));

    // The image track changes the image only when its key changes.
    RefPtr<Timeline> timeline = file->createTimeline();
    timeline->startWithTarget(card.get());
    timeline->playFromFrame(0, false);
    // Read before the first step, because step(0) already applies the key of frame 0 and resolves
    // an image, making before + 1. Frame 1 has the same key and adds nothing; frame 2 reaches the
    // second key and makes before + 2.
    int before = resolved;
    timeline->step(0);
    EXPECT_EQ(back->getSpriteFrame(), common.get());
    timeline->step(1.f / 60);
    EXPECT_EQ(resolved, before + 1);
    timeline->step(1.f / 60);
    EXPECT_EQ(back->getSpriteFrame(), rare.get());
    EXPECT_EQ(resolved, before + 2);
}

TEST_F(StudioLoaderTest, TheSampleDemoFileIsCleanAndHasWhatTheDemoSceneUses) {
    std::ifstream in(DECKGUARD_RESOURCES_DIR "/studio/demo.csb");
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    RefPtr<StudioFile> file = StudioFile::parse(text, "studio/demo.csb");
    ASSERT_TRUE(file);
    // gtest evaluates the streamed logs.front() only when the check fails, and then logs has an
    // entry.
    EXPECT_TRUE(logs.empty()) << logs.front();
    const TimelineData& data = *file->getTimelineData();
    const TimelineAnimation* intro = data.findAnimation("intro");
    const TimelineAnimation* loop = data.findAnimation("loop");
    ASSERT_TRUE(intro && loop);
    EXPECT_TRUE(std::any_of(data.events.begin(), data.events.end(), [&](const TimelineEventData& e) {
        return e.frame >= intro->from && e.frame <= intro->to;
    }));
    EXPECT_TRUE(std::any_of(file->getNodes().begin(), file->getNodes().end(), [](const StudioNodeData& n) {
        return n.kind == StudioKind::Button && n.onClick == "cb_play";
    }));

    // Every track that moves during the loop is back at its loop-start value one frame after the end.
    RefPtr<Node> root = file->createNode();
    RefPtr<Timeline> timeline = file->createTimeline();
    timeline->startWithTarget(root.get());
    auto snapshot = [&] {
        std::vector<float> values;
        // Values are taken per track, so a node with several tracks appears more than once. Both
        // snapshots walk the same tracks in the same order, which keeps them comparable.
        for (const auto& track : data.tracks) {
            Node* node = StudioLoader::findNode(root.get(), track.node);
            values.insert(values.end(), {node->getPositionX(), node->getPositionY(), node->getScaleX(),
                                         node->getRotation(), float(node->getColor().b)});
        }
        return values;
    };
    timeline->play("loop", true);
    // Shows the loop's first frame without moving time, so start holds the values at loop->from.
    timeline->step(0);
    std::vector<float> start = snapshot();
    // Both ends of the range are shown, so a pass lasts to - from + 1 frames: a loop over 10..20
    // needs 11 to be back at 10. Dividing by frameRate turns frames into seconds.
    timeline->step(float(loop->to - loop->from + 1) / data.frameRate);
    EXPECT_EQ(timeline->getCurrentFrame(), loop->from);
    EXPECT_EQ(snapshot(), start);
}
