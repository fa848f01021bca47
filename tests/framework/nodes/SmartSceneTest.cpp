/*
 * Exercises how SmartScene stacks layers in groups and how LayerExt opens, closes and blocks
 * within that stack. An exclusive push starts a new group over a shadow and stops the group below;
 * a shared push joins the top group. Taking the top layer off the scene is enough to close it: the
 * scene then drops the emptied group, reactivates the one below and fades the shadow out. What is
 * immediate is checked right after the call, and what needs time after frame calls.
 */
#include <gmock/gmock.h>

#include "app/core/IntrusivePtr.h"
#include "engine/runtime/KeyCode.h"
#include "engine/scene/Scene.h"
#include "framework/core/xmlLoader.h"
#include "framework/nodes/LayerExt.h"
#include "framework/nodes/SmartScene.h"
#include "tests/support/FrameworkFixture.h"

namespace {

using engine::Layer;

class SmartSceneTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        SmartScene::setOpacityBackLayer(204);
    }
    SmartScene* run(Layer* main) {
        // main may be null, which starts the scene with an empty stack.
        SmartScene* scene = SmartScene::create(main);
        engine::Director::instance().runWithScene(scene);
        frame(0);
        return scene;
    }
    static void tap(engine::Vec2 at) {
        auto& input = engine::Director::instance().getInputDispatcher();
        input.touchesBegan({{1, at}});
        input.touchesEnded({{1, at}});
    }
    // Gives the layer count of each group from the bottom up: a screen under one dialog is {1, 1}.
    static std::vector<std::size_t> groupSizes(const SmartScene* scene) {
        std::vector<std::size_t> sizes;
        for (const auto& group : scene->getStack()) sizes.push_back(group.size());
        return sizes;
    }
};

TEST_F(SmartSceneTest, ExclusivePushesStackAboveShadowsAndCloseReactivatesTheGroupBelow) {
    IntrusivePtr<Layer> main(Layer::create()), first(Layer::create()), second(Layer::create());
    SmartScene* scene = run(main.get());
    // The second argument asks for an exclusive push, the third for a deferred one that waits for
    // the shadow.
    scene->pushLayer(first.get(), true, false);
    scene->pushLayer(second.get(), true, false);
    // Each push takes two levels, the odd one for the shadow and the even one for the layer: 1 and
    // 2, then 3 and 4.
    EXPECT_EQ(main->getLocalZOrder(), 0);
    EXPECT_EQ(first->getLocalZOrder(), 2);
    EXPECT_EQ(second->getLocalZOrder(), 4);
    ASSERT_EQ(scene->getShadows().size(), 2u);
    EXPECT_EQ(scene->getShadows()[0]->getLocalZOrder(), 1);
    EXPECT_EQ(scene->getShadows()[1]->getLocalZOrder(), 3);
    EXPECT_EQ(scene->getShadows()[1]->getName(), "shadow");
    EXPECT_FALSE(main->isRunning());
    EXPECT_FALSE(first->isRunning());
    EXPECT_TRUE(second->isRunning());
    frame(0);
    frame(0.3f);
    EXPECT_EQ(scene->getShadows()[1]->getOpacity(), 204);

    // The scene's list forgets the shadow as soon as the layer goes, while the sprite stays until
    // it has faded, so the test holds it itself.
    IntrusivePtr<engine::Sprite> shadow = scene->getShadows()[1];
    second->removeFromParent();
    EXPECT_THAT(groupSizes(scene), testing::ElementsAre(1, 1));
    EXPECT_TRUE(first->isRunning());
    EXPECT_FALSE(main->isRunning());
    EXPECT_EQ(scene->getShadows().size(), 1u);
    frame(0);
    frame(0.1f);
    // The fade takes 0.2 s, so after 0.1 s half of 204 is left.
    EXPECT_NEAR(shadow->getOpacity(), 102, 2);
    frame(0.15f);
    frame(0);
    EXPECT_EQ(shadow->getParent(), nullptr);
}

TEST_F(SmartSceneTest, NonExclusivePushesShareTheGroupWithoutShadow) {
    IntrusivePtr<Layer> main(Layer::create()), a(Layer::create()), b(Layer::create());
    SmartScene* scene = run(main.get());
    scene->pushLayer(a.get(), false, false);
    scene->pushLayer(b.get(), false, false);
    EXPECT_TRUE(scene->getShadows().empty());
    EXPECT_TRUE(main->isRunning());
    // The levels grow by two even with no shadow between them: a is at 2 and b at 4.
    EXPECT_EQ(b->getLocalZOrder(), 4);
    a->removeFromParent();
    EXPECT_THAT(groupSizes(scene), testing::ElementsAre(2));
}

TEST_F(SmartSceneTest, LeavingTheSceneLeavesTheStackAlone) {
    IntrusivePtr<Layer> main(Layer::create()), dialog(Layer::create());
    // Held here because the stack is still read after the director has moved on to another scene.
    IntrusivePtr<SmartScene> scene(run(main.get()));
    scene->pushLayer(dialog.get(), true, false);
    // Replacing the scene makes its layers exit without being removed, and the stack must not take
    // that for closing.
    engine::Director::instance().replaceScene(engine::Scene::create());
    frame(0);
    EXPECT_FALSE(dialog->isRunning());
    EXPECT_THAT(groupSizes(scene.get()), testing::ElementsAre(1, 1));
}

TEST_F(SmartSceneTest, DeferredPushes) {
    IntrusivePtr<Layer> main(Layer::create()), waiting(Layer::create()), never(Layer::create());
    SmartScene* scene = run(main.get());
    scene->pushLayer(waiting.get(), true, true);
    EXPECT_EQ(waiting->getParent(), nullptr);
    // The layer has no parent until the shadow has had time to fade in.
    frame(0);
    frame(0.3f);
    EXPECT_EQ(waiting->getParent(), scene);
    EXPECT_THAT(groupSizes(scene), testing::ElementsAre(1, 1));
    EXPECT_EQ(scene->getShadows().size(), 1u);

    scene->setPushMode(SmartScene::PushLayerMode::NeverExclusive);
    scene->pushLayer(never.get(), true, true);
    // This is the same 0.3 s that placed the waiting layer; in this mode the exclusive push leaves
    // the layer out.
    frame(0.3f);
    EXPECT_EQ(never->getParent(), nullptr);
}

// Without a main layer the first push starts the stack; without a shadow image a deferred push
// does not wait for one.
TEST_F(SmartSceneTest, EmptyStackAndMissingShadowImage) {
    IntrusivePtr<Layer> layer(Layer::create()), deferred(Layer::create());
    SmartScene* scene = run(nullptr);
    scene->pushLayer(layer.get(), true, false);
    // Level 0 stays free for a main layer, so the numbers match those of a scene that has one.
    EXPECT_EQ(layer->getLocalZOrder(), 2);
    ASSERT_EQ(scene->getShadows().size(), 1u);
    EXPECT_EQ(scene->getShadows()[0]->getLocalZOrder(), 1);

    scene->setShadowResource("images/missing.png");
    scene->pushLayer(deferred.get(), true, true);
    EXPECT_EQ(deferred->getParent(), scene);
    EXPECT_TRUE(deferred->isRunning());
    EXPECT_THAT(groupSizes(scene), testing::ElementsAre(1, 1));
}

TEST_F(SmartSceneTest, LayersThatLeftWhileInactiveAreDropped) {
    IntrusivePtr<Layer> main(Layer::create()), below(Layer::create()), top(Layer::create()),
        next(Layer::create());
    SmartScene* scene = run(main.get());
    scene->pushLayer(below.get(), true, false);
    scene->pushLayer(top.get(), true, false);
    // below leaves while it is stopped. Its group must neither be woken when top goes nor be
    // counted at the next push, and next therefore gets level 2, the first above main.
    below->removeFromParent();
    top->removeFromParent();
    EXPECT_FALSE(below->isRunning());
    scene->pushLayer(next.get(), true, false);
    EXPECT_THAT(groupSizes(scene), testing::ElementsAre(1, 1));
    EXPECT_EQ(scene->getStack()[1][0].get(), next.get());
    EXPECT_EQ(next->getLocalZOrder(), 2);
    EXPECT_EQ(scene->getShadows().size(), 1u);
}

class LayerExtTest : public SmartSceneTest {};

TEST_F(LayerExtTest, CloseRemovesTheLayerUnlessItsDisappearanceListDoes) {
    write("plain.xml", R"(<node type="layerext"/>)");
    // This list runs in place of the removal, and it only sets the tag, so nothing takes the layer
    // away.
    write("listed.xml", R"(<node type="layerext"><events><list name="disappearance">
        <setproperty property="tag" value="5"/></list></events></node>)");
    struct Case {
        const char* file;
        bool removed;
    } cases[] = {{"plain.xml", true}, {"listed.xml", false}};
    for (const Case& c : cases) {
        IntrusivePtr<LayerExt> layer = xmlLoader::load_node<LayerExt>(c.file);
        ASSERT_TRUE(layer);
        SmartScene* scene = run(nullptr);
        scene->pushLayer(layer.get(), true, false);
        layer->get_callback_by_description("close")(nullptr);
        // Closing is carried out on a later frame, so the layer is still there right after the
        // call.
        EXPECT_EQ(layer->getParent(), scene) << c.file << ": instant";
        frame(0);
        EXPECT_EQ(layer->getParent() == nullptr, c.removed) << c.file;
    }
}

TEST_F(LayerExtTest, BackButtonClosesOnlyFlaggedLayersAndAppearanceRunsOnce) {
    write("screen.xml", R"(<node type="layerext" dispatchbackbutton="##back##"><events>
        <list name="appearance"><setproperty property="tag" value="##tag##"/></list>
        <list name="disappearance"><setproperty property="name" value="closed"/></list></events></node>)");
    for (const char* back : {"yes", "no"}) {
        // Macros are substituted while the file loads, so they must be set first.
        xmlLoader::macros::set("back", back);
        xmlLoader::macros::set("tag", "1");
        IntrusivePtr<LayerExt> layer = xmlLoader::load_node<LayerExt>("screen.xml");
        run(layer.get());
        EXPECT_EQ(layer->getTag(), 1);
        engine::Director::instance().getInputDispatcher().keyReleased(engine::KeyCode::Back);
        // The disappearance list renames the layer, which makes the name a sign of whether the
        // back key closed it.
        EXPECT_EQ(layer->getName() == "closed", std::string(back) == "yes") << back;
        layer->setTag(0);
        // Leaving and entering again by hand: had the appearance list run a second time, it would
        // have put the tag back to 1.
        layer->onExit();
        layer->onEnter();
        EXPECT_EQ(layer->getTag(), 0);
    }
}

TEST_F(LayerExtTest, BlockLayerNeedsInitAndToleratesAMissingIcon) {
    IntrusivePtr<LayerExt> fresh(LayerExt::create()), missing(LayerExt::create()), shown(LayerExt::create());
    SmartScene* scene = run(fresh.get());
    // Before initBlockLayer this call adds no group.
    fresh->pushBlockLayer(true, 1);
    EXPECT_THAT(groupSizes(scene), testing::ElementsAre(1));

    scene->pushLayer(missing.get(), false, false);
    missing->initBlockLayer("images/missing.png");
    EXPECT_EQ(missing->getBlockIcon(), nullptr);
    // Blocking works without an icon: the block layer is a group of its own and leaves by itself
    // after 0.5 s.
    missing->pushBlockLayer(true, 0.5f);
    EXPECT_THAT(groupSizes(scene), testing::ElementsAre(2, 1));
    frame(0);
    frame(0.6f);
    frame(0);
    EXPECT_THAT(groupSizes(scene), testing::ElementsAre(2));

    scene->pushLayer(shown.get(), false, false);
    shown->initBlockLayer("images/square.png");
    ASSERT_NE(shown->getBlockIcon(), nullptr);
    // false keeps the icon hidden. The block is taken off by hand, well before its 5 s are over.
    shown->pushBlockLayer(false, 5);
    EXPECT_FALSE(shown->getBlockIcon()->isVisible());
    shown->popBlockLayer();
    EXPECT_THAT(groupSizes(scene), testing::ElementsAre(3));
}

// A screen from descriptions opens a dialog by its button, and the dialog closes by its own.
TEST_F(LayerExtTest, DialogPushedByCallbackTakesTheTouchesUntilClosed) {
    write("main.xml", R"(<node type="layerext" name="main"><children>
        <node type="menu" pos="0x0"><children>
          <node type="menuitem" name="open" pos="100x100" size="60x60" callback="pushlayer:dialog.xml"/>
        </children></node></children></node>)");
    write("dialog.xml", R"(<node type="layerext" name="dialog"><children>
        <node type="menu" pos="0x0"><children>
          <node type="menuitem" name="close" pos="400x300" size="60x60" callback="close"/>
        </children></node></children></node>)");
    IntrusivePtr<LayerExt> main = xmlLoader::load_node<LayerExt>("main.xml");
    ASSERT_TRUE(main);
    SmartScene* scene = run(main.get());

    tap({100, 100});
    ASSERT_THAT(groupSizes(scene), testing::ElementsAre(1, 1));
    engine::Layer* dialog = scene->getStack()[1][0].get();
    EXPECT_EQ(dialog->getName(), "dialog");
    EXPECT_FALSE(main->isRunning());
    ASSERT_EQ(scene->getShadows().size(), 1u);
    IntrusivePtr<engine::Sprite> shadow = scene->getShadows()[0];
    // The shadow image is scaled by the screen's size in units, so a one-pixel image covers all of
    // it.
    EXPECT_EQ(shadow->getScaleX(), 960);
    EXPECT_EQ(shadow->getScaleY(), 640);
    frame(0);
    frame(0.25f);
    EXPECT_EQ(shadow->getOpacity(), 204);

    tap({100, 100});
    EXPECT_THAT(groupSizes(scene), testing::ElementsAre(1, 1)) << "the screen below takes no touches";

    tap({400, 300});
    frame(0);
    EXPECT_THAT(groupSizes(scene), testing::ElementsAre(1));
    EXPECT_TRUE(main->isRunning());
    frame(0.25f);
    frame(0.25f);
    EXPECT_EQ(shadow->getParent(), nullptr);

    tap({100, 100});
    EXPECT_THAT(groupSizes(scene), testing::ElementsAre(1, 1));
}

}  // namespace
