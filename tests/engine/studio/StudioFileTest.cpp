/*
 * Parses small studio documents and checks the trees, timelines, custom classes and log messages
 * that come out of them. A document is parsed once into a file object, which then builds nodes and
 * timelines on request. Where a node names a reader, that reader supplies the object, the file's
 * properties are applied on top, button callbacks are looked up by name and finally the loaded
 * hook runs. The custom layer and its reader record these steps, so tests can check their order.
 * Broken input is tested throughout: what is valid is kept, what is not is skipped and logged with
 * the file's name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/InputDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/studio/StudioButton.h"
#include "engine/studio/StudioCallbackHandler.h"
#include "engine/studio/StudioFile.h"
#include "engine/studio/StudioLoader.h"
#include "engine/studio/StudioNodeReader.h"
#include "engine/studio/StudioParser.h"
#include "engine/studio/Timeline.h"

using namespace engine;

namespace {

// A custom root class as the game writes them: its own init, callbacks by name, the loaded hook.
class CustomLayer : public Layer, public StudioCallbackHandler {
public:
    // The file overrides the name and position in the tests that set them. The rotation of 5 shows
    // whether a property that the file leaves out keeps its value from here.
    bool init() override {
        if (!Layer::init()) return false;
        setName("named by init");
        setPosition(7, 7);
        setRotation(5);
        return true;
    }
    // Each name is recorded before it is answered, so tests also see the requests that fail. An
    // empty callback means that this class has no handler for the name.
    ClickCallback onLocateClickCallback(const std::string& name) override {
        asked.push_back(name);
        if (name != "cb_play") return {};
        // The callback captures this layer and must not be called after the layer is gone. The
        // buttons that receive it here are the layer's own descendants.
        return [this](Ref* sender) { clicks.push_back(static_cast<Node*>(sender)->getName()); };
    }
    void onStudioFileLoaded(const std::string& path) override {
        loadedPath = path;
        // The direct children are counted at the moment of the call, which shows whether the hook
        // came before or after the tree was built.
        childrenWhenLoaded = getChildrenCount();
        // The journal is shared by all layers from one reader, so the order of names in it is the
        // order of the hooks.
        if (journal) *journal += getName() + " ";
    }

    std::vector<std::string> asked;
    std::vector<std::string> clicks;
    std::string loadedPath;
    std::size_t childrenWhenLoaded = 0;
    // Not owned: it points to the fixture's string, or is null when nobody records.
    std::string* journal = nullptr;
};

// Makes custom layers on request and can be told to fail, which stands for a class whose creation
// goes wrong.
class CustomReader : public StudioNodeReader {
public:
    Node* createNode() override {
        // Counted before the failure check, so failed attempts are included.
        ++created;
        if (fail) return nullptr;
        // The autoreleased node has no lasting owner yet, so whoever receives it has to retain it
        // or add it to a parent.
        auto* node = autoreleased(makeRef<CustomLayer>());
        node->init();
        node->journal = journal;
        return node;
    }
    int created = 0;
    bool fail = false;
    std::string* journal = nullptr;
};

class StudioFileTest : public testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        previousSink =
            Log::setSink([this](std::string_view, std::string_view line) { logs.emplace_back(line); });
        reader.journal = &journal;
        // The loader is given a pointer to a member of this fixture. TearDown resets the loader
        // before that member is destroyed.
        StudioLoader::instance().registerReader("CustomReader", &reader);
    }
    void TearDown() override {
        StudioLoader::instance().reset();
        Director::instance().reset();
        Log::setSink(previousSink);
    }
    bool logged(std::string_view part) const {
        for (const auto& line : logs)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // The name passed to the parser is also the path that the loaded hook reports. Null is
    // returned both for a file that does not parse and for a root that cannot be made.
    RefPtr<Node> build(const std::string& xml) {
        RefPtr<StudioFile> file = StudioFile::parse(xml, "test.csb");
        return file ? RefPtr<Node>(file->createNode()) : nullptr;
    }

    Log::Sink previousSink;
    std::vector<std::string> logs;
    CustomReader reader;
    std::string journal;
};

}  // namespace

TEST_F(StudioFileTest, BuildsTheTreeWithItsProperties) {
    // "full" sets a long list of properties, "plain" none beyond its name, and "group" has the
    // variants: separate scales and a hexadecimal colour.
    RefPtr<Node> root = build(R"(<studio version="1" fps="30">
      <node kind="layer" name="root">
        <node name="plain"/>
        <node name="full" tag="12" pos="10.5,-4" anchor="0.5,1" scale="2" rotation="-45" skew="10,20"
              size="64,32" z="-3" visible="false" opacity="128" color="255,128,0" cascade="false"/>
        <node name="group" scale="0.5,3" color="#10ff80">
          <node name="inner"><node name="leaf" z="2"/></node>
          <node name="second"/>
        </node>
      </node>
    </studio>)");
    ASSERT_TRUE(root);
    EXPECT_TRUE(dynamic_cast<Layer*>(root.get()));
    EXPECT_EQ(root->getName(), "root");
    std::vector<std::string> names;
    // "full" has z -3 and would come first if sorted by z, but the children are listed in the
    // order of the file.
    for (const auto& child : root->getChildren()) names.push_back(child->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"plain", "full", "group"}));

    Node* plain = root->getChildByName("plain");
    // A node with only a name shows the defaults for attributes that are left out.
    EXPECT_EQ(plain->getTag(), Node::kInvalidTag);
    EXPECT_EQ(plain->getScaleX(), 1);
    EXPECT_TRUE(plain->isVisible());
    EXPECT_TRUE(plain->isCascadeOpacityEnabled()) << "file nodes fade with their parents";

    Node* full = root->getChildByName("full");
    EXPECT_EQ(full->getTag(), 12);
    EXPECT_EQ(full->getPosition(), (Vec2{10.5f, -4}));
    EXPECT_EQ(full->getAnchorPoint(), (Vec2{0.5f, 1}));
    // A single number for scale applies to both axes.
    EXPECT_EQ(full->getScaleX(), 2);
    EXPECT_EQ(full->getScaleY(), 2);
    EXPECT_EQ(full->getRotation(), -45);
    EXPECT_EQ(full->getSkewX(), 10);
    EXPECT_EQ(full->getSkewY(), 20);
    EXPECT_EQ(full->getContentSize(), (Size{64, 32}));
    EXPECT_EQ(full->getLocalZOrder(), -3);
    EXPECT_FALSE(full->isVisible());
    EXPECT_EQ(full->getOpacity(), 128);
    EXPECT_EQ(full->getColor(), (Color3B{255, 128, 0}));
    EXPECT_FALSE(full->isCascadeOpacityEnabled());

    Node* group = root->getChildByName("group");
    EXPECT_EQ(group->getScaleX(), 0.5f);
    EXPECT_EQ(group->getScaleY(), 3);
    // Colours may also be written as hexadecimal pairs: #10ff80 is 16, 255, 128.
    EXPECT_EQ(group->getColor(), (Color3B{0x10, 0xff, 0x80}));
    EXPECT_EQ(group->getChildrenCount(), 2u);
    // The path starts below the given node, so the root's own name is not part of it.
    Node* leaf = StudioLoader::findNode(root.get(), "group/inner/leaf");
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->getLocalZOrder(), 2);
    // Empty parts are skipped, so leading, doubled and trailing slashes make no difference. An
    // empty path therefore names the start node itself.
    EXPECT_EQ(StudioLoader::findNode(root.get(), "/group//second/"), group->getChildByName("second"));
    EXPECT_EQ(StudioLoader::findNode(root.get(), ""), root.get());
    EXPECT_EQ(StudioLoader::findNode(root.get(), "group/missing"), nullptr);
    // An empty log shows that each attribute above was recognised and accepted.
    EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(StudioFileTest, EveryTreeFromOneFileIsNewAndTheTimelineComesSeparately) {
    RefPtr<StudioFile> file = StudioFile::parse(R"(<studio fps="24"><node name="root"><node name="a"/></node>
        <timeline speed="1.5"><animation name="show" from="2" to="9"/>
        <track node="a" prop="rotation"><key f="0" v="0"/><key f="12" v="90"/></track></timeline></studio>)",
                                                "file.csb");
    ASSERT_TRUE(file);
    // The file object keeps its description after building, so it can produce any number of
    // independent trees.
    RefPtr<Node> first = file->createNode();
    RefPtr<Node> second = file->createNode();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first->getChildByName("a"), second->getChildByName("a"));
    RefPtr<Timeline> timeline = file->createTimeline();
    // A new timeline does not start by itself; its frame rate comes from the fps of the document.
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(timeline->getFrameRate(), 24);
    EXPECT_EQ(timeline->getSpeed(), 1.5f);
    // The animation ends at frame 9 but the last key is at 12, so 12 wins.
    EXPECT_EQ(timeline->getDuration(), 12) << "without a duration the last key or event ends the timeline";
    EXPECT_TRUE(timeline->hasAnimation("show"));
    // The addresses are compared, not the contents: both timelines refer to the same data and hold
    // no copies.
    EXPECT_EQ(&timeline->getData(), &file->createTimeline()->getData()) << "timelines share the file's data";
}

TEST_F(StudioFileTest, ACustomReaderMakesTheClassThenTheFileAppliesItsPropertiesAndTheHookFires) {
    // The root also has a kind, but the reader decides the class. "content" has no reader and
    // becomes an ordinary node.
    RefPtr<Node> root = build(R"(<studio><node kind="layer" reader="CustomReader" name="title" pos="1,2">
        <node name="content"/>
        <node name="panel" reader="CustomReader"><node name="inside"/></node>
      </node></studio>)");
    ASSERT_TRUE(root);
    auto* title = dynamic_cast<CustomLayer*>(root.get());
    ASSERT_TRUE(title) << "the reader's class is the root";
    // One layer for "title" and one for "panel".
    EXPECT_EQ(reader.created, 2);
    EXPECT_EQ(title->getName(), "title") << "file properties come after the class's init";
    EXPECT_EQ(title->getPosition(), (Vec2{1, 2}));
    EXPECT_EQ(title->getRotation(), 5) << "what the file does not set stays";
    EXPECT_EQ(title->loadedPath, "test.csb");
    // The two children are "content" and "panel"; "inside" belongs to the panel and is not
    // counted.
    EXPECT_EQ(title->childrenWhenLoaded, 2u) << "the hook runs once the whole tree is built";
    // Because of this order, a class can rely on nested classes having had their hook already when
    // its own runs.
    EXPECT_EQ(journal, "panel title ") << "deeper classes are told first";
    auto* panel = dynamic_cast<CustomLayer*>(root->getChildByName("panel"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->childrenWhenLoaded, 1u);
}

TEST_F(StudioFileTest, ButtonsGetTheCallbacksTheirClassNamesAndATapFiresThem) {
    // The explicit pos and rotation on both custom nodes undo the values from init(), which would
    // otherwise shift and turn the buttons away from the tapped points. The panel stands at x 200,
    // so its button at 50 ends up at 250.
    RefPtr<Node> root = build(R"(<studio><node reader="CustomReader" name="title" pos="0,0" rotation="0">
        <node kind="button" name="bt_play" onclick="cb_play" pos="50,50" size="20,20"/>
        <node kind="button" name="Button_1" onclick="select_difficult" pos="150,50" size="20,20"/>
        <node name="menu"><node kind="button" name="deep" onclick="cb_play" pos="50,150" size="20,20"/></node>
        <node name="panel" reader="CustomReader" pos="200,0" rotation="0">
          <node kind="button" name="inner" onclick="cb_play" pos="50,150" size="20,20"/>
        </node>
        <node name="label" onclick="cb_play"/>
      </node></studio>)");
    ASSERT_TRUE(root);
    auto* title = static_cast<CustomLayer*>(root.get());
    auto* panel = static_cast<CustomLayer*>(root->getChildByName("panel"));
    // "cb_play" appears twice, for "bt_play" and for "deep", whose parent "menu" is an ordinary
    // node and passes the question up. "label" is not a button and adds no request.
    EXPECT_EQ(title->asked, (std::vector<std::string>{"cb_play", "select_difficult", "cb_play"}));
    EXPECT_EQ(panel->asked, (std::vector<std::string>{"cb_play"}))
        << "the nearest class answers for its buttons";
    // A name that the class does not answer is logged, and the button is still built, only without
    // a callback.
    EXPECT_TRUE(logged("nothing answers onclick=\"select_difficult\""));
    EXPECT_TRUE(logged("\"label\" is not a button"));

    RefPtr<Scene> scene = Scene::create();
    scene->addChild(root.get());
    // The scene is entered before any touch is sent, and left again before the test ends.
    scene->onEnter();
    InputDispatcher& input = Director::instance().getInputDispatcher();
    // The points hit "bt_play", "Button_1", "deep" and "inner" in turn. The second has no callback
    // and leaves no entry.
    for (Vec2 at : {Vec2{50, 50}, Vec2{150, 50}, Vec2{50, 150}, Vec2{250, 150}}) {
        input.touchesBegan({{1, at}});
        input.touchesEnded({{1, at}});
    }
    EXPECT_EQ(title->clicks, (std::vector<std::string>{"bt_play", "deep"}));
    EXPECT_EQ(panel->clicks, (std::vector<std::string>{"inner"}));
    scene->onExit();
}

TEST_F(StudioFileTest, ReaderFailuresAreToleratedAndLogged) {
    // For a reader name that was never registered, an ordinary node takes the place of the custom
    // one and keeps its name and children.
    RefPtr<Node> unknown =
        build(R"(<studio><node reader="NoSuchReader" name="root"><node name="a"/></node></studio>)");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->getName(), "root");
    EXPECT_EQ(unknown->getChildrenCount(), 1u);
    EXPECT_TRUE(logged("NoSuchReader"));

    // The switch stays on for the rest of the test. At the root a failing reader costs the whole
    // tree, and further down only its own branch.
    reader.fail = true;
    EXPECT_FALSE(build(R"(<studio><node reader="CustomReader"/></studio>)"))
        << "a class that fails gives no tree";
    RefPtr<Node> partial =
        build(R"(<studio><node name="root"><node name="bad" reader="CustomReader"><node/></node>
        <node name="good"/></node></studio>)");
    ASSERT_TRUE(partial);
    // "bad" is gone together with its child, while its sibling "good" is still built. The count is
    // asserted before the first child is read.
    ASSERT_EQ(partial->getChildrenCount(), 1u);
    EXPECT_EQ(partial->getChildren()[0]->getName(), "good");
}

TEST_F(StudioFileTest, MalformedFilesGiveNullOrSkipWhatIsBroken) {
    struct Case {
        const char* what;
        const char* xml;
        // Whether parsing gives a file at all; the cases without a usable root do not.
        bool loads;
        const char* logPart;
    };
    // The first five documents have no usable root and give null. The others load with the broken
    // part left out. Each case expects a log line, including those that load. The huge frame
    // number does not fit a 32-bit integer, so the range check has to handle it as well as
    // negative ones.
    const Case cases[] = {
        {"empty", "", false, "not XML"},
        {"not XML", "<studio><node></studio>", false, "not XML"},
        {"another document", "<scene><node/></scene>", false, "no <studio>"},
        {"no node", "<studio><timeline/></studio>", false, "no usable root"},
        {"unknown root kind", R"(<studio><node kind="widget"/></studio>)", false, "widget"},
        {"unknown child kind", R"(<studio><node><node kind="widget"/></node></studio>)", true, "widget"},
        {"bad values",
         R"(<studio><node pos="1" scale="x" opacity="300" color="1,2" visible="maybe"/></studio>)", true,
         "bad value"},
        {"unknown attribute", R"(<studio><node colour="1,2,3"/></studio>)", true, "colour"},
        {"newer version", R"(<studio version="2"><node/></studio>)", true, "version"},
        {"bad fps", R"(<studio fps="-1"><node/></studio>)", true, "fps"},
        {"two roots", R"(<studio><node name="a"/><node name="b"/></studio>)", true, "second root"},
        {"unknown track property", R"(<studio><node/><timeline><track prop="size"><key f="0" v="1"/></track>
            </timeline></studio>)",
         true, "unknown prop"},
        {"bad key",
         R"(<studio><node/><timeline><track prop="pos"><key f="0" v="1"/></track></timeline></studio>)", true,
         "bad value"},
        {"backwards animation", R"(<studio><node/><timeline><animation name="a" from="5" to="1"/></timeline>
            </studio>)",
         true, "ends before"},
        {"event without name", R"(<studio><node/><timeline><event f="1"/></timeline></studio>)", true,
         "without a name"},
        {"negative frame", R"(<studio><node/><timeline><event f="-1" name="x"/></timeline></studio>)", true,
         "frame"},
        {"huge frame", R"(<studio><node/><timeline><event f="99999999999" name="x"/></timeline></studio>)",
         true, "frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, or a line from an earlier document could satisfy the checks
        // below.
        logs.clear();
        RefPtr<StudioFile> file = StudioFile::parse(c.xml, "broken.csb");
        EXPECT_EQ(bool(file), c.loads);
        // A file that loads must also give a tree and a timeline. This holds for documents without
        // a timeline element too, so callers need not treat them separately.
        if (file) {
            RefPtr<Node> node = file->createNode();
            EXPECT_TRUE(node);
            RefPtr<Timeline> timeline = file->createTimeline();
            EXPECT_TRUE(timeline);
        }
        EXPECT_TRUE(logged(c.logPart)) << (logs.empty() ? "nothing logged" : logs.front());
        EXPECT_TRUE(logged("broken.csb")) << "log lines name the file";
    }
}

TEST_F(StudioFileTest, KeepsWhatIsValidBesideWhatIsBroken) {
    // Nearly every element pairs something valid with something broken: a good position with a bad
    // scale, an unknown child kind beside a known one, and keys with an opacity out of range or an
    // unknown ease.
    RefPtr<StudioFile> file = StudioFile::parse(R"(<studio><node name="root" pos="3,4" scale="x">
        <node kind="widget"><node name="lost"/></node><node name="kept"/></node>
        <timeline duration="30"><animation name="long" from="10" to="50"/>
          <track node="kept" prop="opacity"><key f="5" v="300"/><key f="0" v="10"/><key f="20" v="20" ease="wobble"/>
          </track></timeline></studio>)",
                                                "mixed.csb");
    ASSERT_TRUE(file);
    RefPtr<Node> root = file->createNode();
    EXPECT_EQ(root->getPosition(), (Vec2{3, 4}));
    // Only the bad attribute is ignored and the scale keeps its default, while the position on the
    // same node is applied.
    EXPECT_EQ(root->getScaleX(), 1);
    // The unknown "widget" is dropped together with the node inside it, so "lost" does not move up
    // to the root.
    ASSERT_EQ(root->getChildrenCount(), 1u);
    EXPECT_EQ(root->getChildren()[0]->getName(), "kept");
    // A reference into the file's own data, valid here because the file pointer lives to the end
    // of the test.
    const TimelineData& data = *file->getTimelineData();
    EXPECT_EQ(data.duration, 30);
    ASSERT_EQ(data.animations.size(), 1u);
    // The animation runs from 10 to 50, but the timeline is only 30 frames long.
    EXPECT_EQ(data.animations[0].to, 30) << "an animation past the end is cut";
    ASSERT_EQ(data.tracks.size(), 1u);
    // An opacity of 300 is out of range, so that key goes. The key with the unknown ease stays,
    // because only its ease is replaced.
    ASSERT_EQ(data.tracks[0].keys.size(), 2u) << "the key with a bad value is dropped";
    EXPECT_EQ(data.tracks[0].keys[0].frame, 0) << "keys are sorted by frame";
    EXPECT_EQ(data.tracks[0].keys[1].ease.kind(), KeyEase::Kind::Linear) << "a bad ease stays linear";
}

TEST_F(StudioFileTest, NestingDeeperThanTheLimitIsDropped) {
    std::string xml = "<studio>";
    // Each level holds exactly one node, so the number of nodes kept equals the number of levels
    // kept. The depth of 200 must stay above kMaxDepth, or nothing would be cut.
    for (int i = 0; i < 200; ++i) xml += "<node name=\"n\">";
    for (int i = 0; i < 200; ++i) xml += "</node>";
    xml += "</studio>";
    RefPtr<StudioFile> file = StudioFile::parse(xml, "deep.csb");
    ASSERT_TRUE(file);
    // The parser applies the limit, so the count is already reduced before any tree is built. The
    // file still loads with its upper levels.
    EXPECT_EQ(file->getNodes().size(), std::size_t(StudioParser::kMaxDepth));
    EXPECT_TRUE(logged("deeper"));
}
