/*
 * Pins down how scene nodes behave: transforms, child order, draw order, lookups, cascaded colour,
 * the enter and exit cycle, and the lifetime of timers and actions. The tests build small trees by
 * hand and compare the results with worked-out numbers, with a journal of events, or with a plain
 * vector ordered by std::stable_sort. Probe nodes write what happens to them into a journal owned
 * by the test, and Counter actions count their updates through a pointer to a local. Timers and
 * actions live in the Director singleton, so the fixture resets it around each test and frame()
 * steps it by hand. Pausing follows the running state, which is why many tests call onEnter on a
 * root first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/ReleasePool.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/Misuse.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

// Records its life-cycle notifications and draws.
class Probe : public Node {
public:
    // The journal is borrowed, so it must outlive the probe; the tests declare it before the
    // probes, which makes it the last to be destroyed.
    Probe(std::string name, Journal* journal) : journal_(journal) { setName(std::move(name)); }
    static RefPtr<Probe> make(std::string name, Journal* journal = nullptr) {
        return makeRef<Probe>(std::move(name), journal);
    }
    void onEnter() override {
        // The base call comes first and reaches the children, so their entries land in the journal
        // ahead of this node's own. The expected orders in the enter and exit test rest on this.
        Node::onEnter();
        note("enter");
    }
    void onExit() override {
        Node::onExit();
        note("exit");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        note("entered");
    }
    void draw(Renderer&, const AffineTransform&) override { note("draw"); }

private:
    // Entries have the form "name:what", for example "a:enter". The draw-order test cuts them at
    // the colon, so a probe name must not contain one. Without a journal nothing is recorded.
    void note(const char* what) {
        if (journal_) journal_->push_back(getName() + ":" + what);
    }
    Journal* journal_;
};

// An interval action that ignores its progress value and only counts how often it is updated. A
// clone shares the same counter, so steps of the original and the clone add up in one place.
class Counter : public ActionInterval {
public:
    explicit Counter(float duration, int* steps) : ActionInterval(duration), steps_(steps) {}
    Counter* clone() const override { return createAutoreleased<Counter>(getDuration(), steps_); }
    void update(float) override { ++*steps_; }

private:
    int* steps_;
};

class NodeTest : public testing::Test {
protected:
    // The Director is shared by the whole process. Resetting it before and after keeps timers,
    // actions and scenes of one test out of the next.
    void SetUp() override { Director::instance().reset(); }
    void TearDown() override { Director::instance().reset(); }
    // Steps only the scheduler. The action tests see their counters move through this call alone,
    // so actions are driven from the scheduler's update as well.
    void frame(float dt = 1.f / 60) { Director::instance().getScheduler().update(dt); }
};

void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

}  // namespace

TEST_F(NodeTest, TransformsMapLocalPointsToParentSpace) {
    struct Case {
        const char* what;
        Vec2 position, anchor;
        Size size;
        float scaleX, scaleY, rotation, skewX, skewY;
        Vec2 local, inParent;
    };
    // Each row gives one local point and where it must land in the parent. For "scale about
    // anchor" the anchor of a 20 x 10 node lies at (10, 5), so (20, 10) is (10, 5) away from it,
    // becomes (20, 15) after scaling by 2 and 3, and ends at (120, 65) once the position is added.
    // A skew of 45 degrees has a tangent of 1, so (0, 2) moves to (2, 2).
    const Case cases[] = {
        {"identity", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, 0, 0, {3, 4}, {3, 4}},
        {"anchor centre", {100, 50}, {0.5f, 0.5f}, {20, 10}, 1, 1, 0, 0, 0, {10, 5}, {100, 50}},
        {"scale about anchor", {100, 50}, {0.5f, 0.5f}, {20, 10}, 2, 3, 0, 0, 0, {20, 10}, {120, 65}},
        {"negative scale mirrors", {0, 0}, {0, 0}, {10, 10}, -1, 1, 0, 0, 0, {4, 1}, {-4, 1}},
        {"rotation is clockwise", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, 0, 0, {1, 0}, {0, -1}},
        {"rotation about anchor", {50, 50}, {0.5f, 0.5f}, {10, 10}, 1, 1, 180, 0, 0, {10, 5}, {45, 50}},
        {"skew x shears along x", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, 45, 0, {0, 2}, {2, 2}},
        {"skew y shears along y", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, 0, 45, {3, 0}, {3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto node = makeRef<Node>();
        node->setContentSize(c.size);
        node->setAnchorPoint(c.anchor);
        node->setPosition(c.position);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        node->setSkewX(c.skewX);
        node->setSkewY(c.skewY);
        expectNear(node->getNodeToParentTransform().apply(c.local), c.inParent);
        // The inverse must bring the point back, which also holds for the mirrored row, where the
        // scale is negative.
        expectNear(node->getParentToNodeTransform().apply(c.inParent), c.local);
    }
}

TEST_F(NodeTest, WorldConversionsGoThroughEveryAncestorAndFollowChanges) {
    auto root = makeRef<Node>();
    auto mid = makeRef<Node>();
    auto leaf = makeRef<Node>();
    root->addChild(mid.get());
    mid->addChild(leaf.get());
    root->setPosition(100, 0);
    mid->setScale(2);
    leaf->setPosition(10, 10);
    leaf->setContentSize({4, 4});
    leaf->setAnchorPoint({0.5f, 0.5f});

    // The leaf's anchor is at (2, 2), so its corner sits at (8, 8) inside mid. Doubling gives (16,
    // 16), and the root adds 100 to x. The AR variants measure from the anchor instead, which is
    // at (10, 10) in mid and so at (120, 20) in the world.
    expectNear(leaf->convertToWorldSpace({0, 0}), {116, 16});
    expectNear(leaf->convertToWorldSpaceAR({0, 0}), {120, 20});
    expectNear(leaf->convertToNodeSpace({120, 20}), {2, 2});
    expectNear(leaf->convertToNodeSpaceAR({120, 20}), {0, 0});

    mid->setRotation(90);  // cached transforms must notice
    // A clockwise quarter turn takes (x, y) to (y, -x): the scaled offset (20, 20) becomes (20,
    // -20) before the root's 100 is added. Only mid changed, yet the leaf's world position has to
    // follow.
    expectNear(leaf->convertToWorldSpaceAR({0, 0}), {120, -20});
    expectNear(leaf->convertToNodeSpaceAR(leaf->convertToWorldSpaceAR({1, 2})), {1, 2});
}

TEST_F(NodeTest, BoundingBoxIsTheAxisAlignedBoxOfTheTransformedContent) {
    auto node = makeRef<Node>();
    node->setContentSize({20, 10});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(100, 100);
    // The anchor offset is (10, 5), so the lower corner is at (100 - 10, 100 - 5).
    EXPECT_EQ(node->getBoundingBox(), Rect(90, 95, 20, 10));
    node->setRotation(90);
    // A quarter turn about the centre swaps width and height, giving a 10 x 20 box that still
    // centres on (100, 100). The sine and cosine are not exact, hence the tolerance here and the
    // plain equality elsewhere.
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 95, 1e-3f);
    EXPECT_NEAR(box.origin.y, 90, 1e-3f);
    EXPECT_NEAR(box.size.width, 10, 1e-3f);
    EXPECT_NEAR(box.size.height, 20, 1e-3f);
    node->setRotation(0);
    // Mirroring must not produce a negative width: 20 units scaled by -2 span 40, from 80 to 120.
    node->setScale(-2, 1);
    EXPECT_EQ(node->getBoundingBox(), Rect(80, 95, 40, 10));
}

TEST_F(NodeTest, ChildrenKeepInsertionOrderAndDrawByLocalZWithStableTies) {
    Journal journal;
    auto parent = Probe::make("p", &journal);
    std::vector<RefPtr<Probe>> kids;
    // The z values include two ties, 0 for children 0 and 3, and -1 for children 1 and 4, so that
    // an unstable sort would show.
    const int zs[] = {0, -1, 2, 0, -1, 5};
    for (int i = 0; i < 6; ++i) {
        kids.push_back(Probe::make(std::to_string(i), &journal));
        parent->addChild(kids.back().get(), zs[i]);
    }
    ASSERT_EQ(parent->getChildrenCount(), 6u);
    // The z order affects only drawing; the child list itself stays in the order of insertion.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(parent->getChildren()[i].get(), kids[i].get());

    Renderer renderer;
    auto drawn = [&] {
        // Entries of the previous pass must go first, or each string would also contain the
        // earlier draws.
        journal.clear();
        parent->visit(renderer, AffineTransform::identity(), false);
        std::string order;
        for (auto& entry : journal) order += entry.substr(0, entry.find(':')) + " ";
        return order;
    };
    // Children with negative z are drawn before the parent, and those at zero or above after it.
    // That puts 1 and 4 ahead of p, followed by 0 and 3 at zero, 2 at two and 5 at five.
    EXPECT_EQ(drawn(), "1 4 p 0 3 2 5 ");

    kids[5]->setLocalZOrder(-3);  // moves behind everything
    kids[0]->setLocalZOrder(2);   // ties with 2 and stays before it: inserted earlier
    EXPECT_EQ(drawn(), "5 1 4 p 3 0 2 ");

    kids[3]->setVisible(false);
    EXPECT_EQ(drawn(), "5 1 4 p 0 2 ") << "an invisible child and its subtree are skipped";

    // The values now run from 6 down to 1, all positive, so the parent is drawn first and the
    // children in reverse.
    for (int i = 0; i < 6; ++i) kids[i]->setLocalZOrder(6 - i);
    kids[3]->setVisible(true);
    EXPECT_EQ(drawn(), "p 5 4 3 2 1 0 ");
}

TEST_F(NodeTest, SortScopeNodesKeepTheirSubtreesGlobalZAmongThemselves) {
    // Each named node draws one quad of its own texture at its global z.
    struct Painter : Node {
        // A texture of its own for each painter lets a recorded draw call be traced back to a name
        // through the GPU handle.
        RefPtr<Texture> texture = makeRef<Texture>(4, 4);
        void draw(Renderer& renderer, const AffineTransform& world) override {
            renderer.drawQuad(Renderer::makeQuad(world, {0, 0, 1, 1}, {255, 255, 255, 255}), {texture.get()},
                              getGlobalZOrder());
        }
    };
    RefPtr<Node> root = makeRef<Node>();
    std::vector<RefPtr<Painter>> painters;
    auto add = [&](Node* parent, const char* name, float z) {
        painters.push_back(makeRef<Painter>());
        painters.back()->setName(name);
        painters.back()->setGlobalZOrder(z);
        parent->addChild(painters.back().get());
        return painters.back().get();
    };
    add(root.get(), "A", 0);
    Node* outer = add(root.get(), "S", 0);
    add(outer, "X", 3);
    add(outer, "Y", 1);
    Node* inner = add(outer, "T", 2);
    add(inner, "W", -5);
    add(root.get(), "B", 0);
    add(root.get(), "C", -1);
    Renderer renderer;
    auto drawn = [&] {
        // Quads reach the backend as part of a frame, so the visit is wrapped in beginFrame and
        // endFrame before the draw calls are read. The cast below needs a default-built Renderer
        // to run on a NullBackend.
        renderer.beginFrame({10, 10}, {0, 0, 10, 10}, {10, 10});
        root->visit(renderer, AffineTransform::identity(), true);
        renderer.endFrame();
        std::string order;
        for (const NullBackend::DrawCall& call : static_cast<NullBackend&>(renderer.backend()).drawCalls())
            for (const RefPtr<Painter>& painter : painters)
                if (call.texture == painter->texture->gpuHandle(renderer.backend()))
                    order += painter->getName();
        return order;
    };
    // Sorted by global z alone the values are W -5, C -1, then A, S and B at 0 in visiting order,
    // Y 1, T 2 and X 3.
    EXPECT_EQ(drawn(), "WCASBYTX") << "without scopes global z orders the whole tree";
    outer->setSortScope(true);
    inner->setSortScope(true);
    // The root now sorts only A, S, B and C, giving C A S B, and everything under S is drawn in
    // S's place. Inside S the order is S 0, Y 1, T 2, X 3, and T's slot expands to W T because W
    // has -5. So W no longer jumps ahead of the whole tree.
    EXPECT_EQ(drawn(), "CASYWTXB") << "a scope node draws at its own z inside its scope";
}

TEST_F(NodeTest, DrawOrderAfterSmallAndLargeReorderingsMatchesAStableSort) {
    auto parent = makeRef<Node>();
    std::vector<Node*> inserted;
    for (int i = 0; i < 300; ++i) {
        auto child = makeRef<Node>();
        // The parent holds the reference that keeps the child alive after the local one ends, so
        // the raw pointers in the vector stay valid while it owns them.
        parent->addChild(child.get(), i % 7);
        inserted.push_back(child.get());
    }
    auto expected = [&] {
        std::vector<Node*> order = inserted;
        std::stable_sort(order.begin(), order.end(),
                         [](Node* a, Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
        return order;
    };
    EXPECT_EQ(parent->getChildrenInDrawOrder(), expected());
    inserted[10]->setLocalZOrder(-5);  // a few changes: the incremental path
    inserted[200]->setLocalZOrder(3);
    EXPECT_EQ(parent->getChildrenInDrawOrder(), expected());
    // Values range from -50 to 50. With 300 children over 101 values each value is shared by two
    // or three of them, so stability still matters after the reshuffle.
    for (int i = 0; i < 300; ++i) inserted[i]->setLocalZOrder((i * 7919) % 101 - 50);  // a reshuffle
    EXPECT_EQ(parent->getChildrenInDrawOrder(), expected());
}

// Many removals between reads, children moved back to the same parent, reordering and
// removeAllChildren, against a plain list: insertion order and stable z ties hold throughout.
TEST_F(NodeTest, ManyRemovalsKeepInsertionOrderAndStableDrawOrder) {
    auto parent = makeRef<Node>();
    // A running parent makes each add and removal take the enter and exit path too.
    parent->onEnter();
    // The pool keeps a reference to each node, so one that was removed survives and can be added
    // again later.
    std::vector<RefPtr<Node>> pool;
    for (int i = 0; i < 60; ++i) pool.push_back(makeRef<Node>());
    std::vector<Node*> model;
    unsigned seed = 3;
    auto next = [&seed](unsigned n) {
        // Unsigned arithmetic wraps by definition, and the fixed seed makes a failing round
        // repeatable. The upper bits are returned, reduced to the range 0 to n - 1.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    auto check = [&](int round) {
        std::vector<Node*> children;
        for (auto& c : parent->getChildren()) children.push_back(c.get());
        ASSERT_EQ(children, model) << "round " << round;
        ASSERT_EQ(parent->getChildrenCount(), model.size());
        std::vector<Node*> drawn = model;
        std::stable_sort(drawn.begin(), drawn.end(),
                         [](Node* a, Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
        ASSERT_EQ(parent->getChildrenInDrawOrder(), drawn) << "round " << round;
    };
    for (int round = 0; round < 400; ++round) {
        Node* node = pool[next(unsigned(pool.size()))].get();
        bool inside = node->getParent() == parent.get();
        // Adding has two chances in five, removing and reordering one each. The last branch clears
        // the parent only once in twenty, about one round in a hundred, so the list has time to
        // grow.
        switch (next(5)) {
            case 0:
            case 1:
                if (inside) break;
                parent->addChild(node, int(next(3)));
                model.push_back(node);
                break;
            case 2:
                if (!inside) break;
                parent->removeChild(node);
                std::erase(model, node);
                break;
            case 3:
                // This may hit a node outside the parent as well; its z is then replaced by the
                // one passed when it is next added.
                node->setLocalZOrder(int(next(3)));
                break;
            default:
                if (next(20) == 0) {
                    parent->removeAllChildren();
                    model.clear();
                }
        }
        // Checking only about every third round lets several changes pile up between two reads of
        // the child list and draw order.
        if (next(3) == 0) check(round);
    }
    check(400);
}

// A child may remove its siblings while the tree is drawn: the removed ones are not drawn.
TEST_F(NodeTest, ChildrenRemovedWhileDrawingAreSkipped) {
    class Remover : public Node {
    public:
        void draw(Renderer&, const AffineTransform&) override {
            // The victims are raw pointers, kept alive by the test's own references after the
            // parent drops them. Clearing the list means a second draw would remove nothing.
            for (Node* doomed : victims) doomed->removeFromParent();
            victims.clear();
        }
        std::vector<Node*> victims;
    };
    Journal journal;
    auto parent = makeRef<Node>();
    auto remover = makeRef<Remover>();
    auto behind = Probe::make("behind", &journal), after = Probe::make("after", &journal);
    parent->addChild(remover.get());
    parent->addChild(behind.get(), -1);
    parent->addChild(after.get());
    // "behind" has z -1 and is already drawn when the remover's turn comes, so its entry stays.
    // "after" shares z 0 but was added later, so it is removed before its turn and must leave no
    // entry.
    remover->victims = {after.get(), behind.get()};
    Renderer renderer;
    parent->visit(renderer, AffineTransform::identity(), false);
    EXPECT_EQ(journal, (Journal{"behind:draw"}));
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(NodeTest, LookupsAndRemovalsByNameAndTag) {
    auto parent = makeRef<Node>();
    auto a = makeRef<Node>(), b = makeRef<Node>(), c = makeRef<Node>();
    // Both a and b are called "twin", and both a and c carry tag 7, so each lookup has two
    // candidates. b has the lowest z, which tells insertion order from draw order.
    parent->addChild(a.get(), 0, 7, "twin");
    parent->addChild(b.get(), -1, "twin");
    parent->addChild(c.get(), 0, 7);
    EXPECT_EQ(parent->getChildByName("twin"), a.get()) << "first in insertion order, not in z order";
    EXPECT_EQ(parent->getChildByTag(7), a.get());
    EXPECT_EQ(parent->getChildByName("none"), nullptr);

    // Only the first match goes: a is removed and c becomes the answer for tag 7. The removal by
    // name then takes b, leaving c alone.
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), c.get());
    EXPECT_EQ(a->getParent(), nullptr);
    parent->removeChildByName("twin");
    EXPECT_EQ(parent->getChildrenCount(), 1u);

    auto other = makeRef<Node>();
    EXPECT_MISUSE(other->addChild(c.get()), "already has a parent");  // refused: c still has a parent
    EXPECT_EQ(c->getParent(), parent.get());
    EXPECT_MISUSE(c->addChild(parent.get()), "own descendant");  // refused: would make a cycle
    EXPECT_EQ(parent->getParent(), nullptr);
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(c->getParent(), nullptr);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhereEnabled) {
    auto root = makeRef<Node>();
    auto mid = makeRef<Node>();
    auto leaf = makeRef<Node>();
    root->addChild(mid.get());
    mid->addChild(leaf.get());
    leaf->setOpacity(128);
    root->setOpacity(128);
    EXPECT_EQ(mid->getDisplayedOpacity(), 255) << "root does not cascade yet";

    root->setCascadeOpacityEnabled(true);
    EXPECT_EQ(mid->getDisplayedOpacity(), 128);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128) << "mid does not cascade, so leaf keeps its own";
    mid->setCascadeOpacityEnabled(true);
    // Opacities multiply on a scale of 255: 128 * 128 / 255 is about 64. The leaf's own opacity
    // stays at 128, as checked below, since only the displayed value is derived.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    root->setOpacity(0);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 0);
    EXPECT_EQ(leaf->getOpacity(), 128);

    root->setCascadeColorEnabled(true);
    root->setColor({255, 0, 128});
    mid->setColor({128, 255, 255});
    // Each channel is multiplied the same way: 255 * 128 / 255 is 128, 0 stays 0, and 128 * 255 /
    // 255 is 128. The leaf remains white because mid cascades opacity but not colour.
    EXPECT_EQ(mid->getDisplayedColor(), (Color3B{128, 0, 128}));
    EXPECT_EQ(leaf->getDisplayedColor(), Color3B::white());

    mid->removeFromParent();
    EXPECT_EQ(mid->getDisplayedOpacity(), 255) << "a removed node shows its own values again";
    EXPECT_EQ(mid->getDisplayedColor(), (Color3B{128, 255, 255}));
}

TEST_F(NodeTest, EnterAndExitReachTheSubtreeAndRemovalOfANonRunningNodeRaisesNoExit) {
    Journal journal;
    auto scene = Probe::make("s", &journal);
    auto a = Probe::make("a", &journal);
    auto b = Probe::make("b", &journal);
    scene->addChild(a.get());
    a->addChild(b.get());
    EXPECT_TRUE(journal.empty());

    scene->onEnter();
    EXPECT_EQ(journal, (Journal{"b:enter", "a:enter", "s:enter"}))
        << "the base enter runs for the node, then its children, before the override's own code";
    EXPECT_TRUE(b->isRunning());

    journal.clear();
    auto late = Probe::make("late", &journal);
    // Adding to a node that already runs enters the newcomer at once, without another enter for
    // its ancestors.
    b->addChild(late.get());
    EXPECT_EQ(journal, (Journal{"late:enter"}));

    journal.clear();
    int exits = 0;
    a->setOnExitCallback([&] { ++exits; });
    a->onExit();  // explicit exit, a stays in the tree
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(late->isRunning());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(a->getParent(), scene.get());

    journal.clear();
    a->removeFromParent();
    EXPECT_TRUE(journal.empty()) << "removing a node that is not running raises no exit";
    EXPECT_EQ(exits, 1);

    // The scene still runs, so adding a back enters its whole subtree again, down to late two
    // levels below. That makes the next removal a real exit, raising the count to 2.
    scene->addChild(a.get());
    EXPECT_TRUE(late->isRunning());
    journal.clear();
    a->removeFromParent();
    EXPECT_EQ(exits, 2);
    EXPECT_EQ(journal, (Journal{"late:exit", "b:exit", "a:exit"}));
}

TEST_F(NodeTest, ExitPausesTimersAndActionsAndEnterResumesThem) {
    auto scene = makeRef<Node>();
    auto node = makeRef<Node>();
    int ticks = 0, steps = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    // Ten seconds is far longer than the few frames run here, so the action never finishes by
    // itself and steps equals the number of frames it was active.
    node->runAction(createAutoreleased<Counter>(10.f, &steps));
    scene->addChild(node.get());
    frame();
    EXPECT_EQ(ticks, 0) << "started before the node ran: they wait for its enter";
    EXPECT_EQ(steps, 0);

    scene->onEnter();
    frame();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(steps, 1);

    node->onExit();
    frame();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(steps, 1);
    node->onEnter();
    frame();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(steps, 2);

    node->removeFromParent();  // cleanup stops everything for good
    // Entering again would resume anything merely paused, so unchanged counters prove that the
    // timer and action are gone.
    node->onEnter();
    frame();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(node->isScheduled("tick"));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeTest, RemovalWithoutCleanupKeepsTimersPausedUntilReadded) {
    auto scene = makeRef<Node>();
    scene->onEnter();
    auto node = makeRef<Node>();
    scene->addChild(node.get());
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    // Passing false skips the cleanup: the timer stays registered but paused, and adding the node
    // to the running scene again wakes it.
    node->removeFromParent(false);
    frame();
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(node->isScheduled("tick"));
    scene->addChild(node.get());
    frame();
    EXPECT_EQ(ticks, 1);
}

TEST_F(NodeTest, DestroyedNodeLeavesNoTimersOrActionsBehind) {
    // Both counters live outside the block, so they can still be read, and would still catch a
    // late call, after the nodes are gone.
    int ticks = 0, steps = 0;
    {
        auto scene = makeRef<Node>();
        scene->onEnter();
        Node* child = Node::create();
        scene->addChild(child);
        child->schedule([&](float) { ++ticks; }, "tick");
        child->runAction(createAutoreleased<Counter>(10.f, &steps));
        ReleasePool::current().drain();
        // With the pool drained only the scene's reference is left, which shows that neither the
        // timer nor the action keeps the node alive. The end of the block therefore destroys it.
        EXPECT_EQ(child->referenceCount(), 1u);
    }
    frame();
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(Director::instance().getActionManager().getNumberOfRunningActions(), 0u);
}

// A node skips the registries that never held it; one that a registry took straight (not
// through the node's own calls) is still paused by it and dropped from it when it dies.
TEST_F(NodeTest, TimersGivenStraightToTheSchedulerPauseAndDieWithTheirNode) {
    int ticks = 0;
    auto plain = makeRef<Node>();
    plain->onEnter();
    plain->onExit();
    {
        auto node = makeRef<Node>();
        node->onEnter();
        Director::instance().getScheduler().schedule(
            node.get(), "tick", [&](float) { ++ticks; }, 0, Scheduler::kRepeatForever, 0, false);
        frame();
        EXPECT_EQ(ticks, 1);
        node->onExit();
        frame();
        EXPECT_EQ(ticks, 1) << "paused with its node";
    }
    frame();
    EXPECT_EQ(ticks, 1);
    // Entering and leaving without any timer must not leave the scheduler with a paused entry for
    // this node.
    EXPECT_FALSE(Director::instance().getScheduler().isTargetPaused(plain.get()));
}

TEST_F(NodeTest, ReleasePoolKeepsCreatedNodesUntilDrainedAndIdsFollowCreation) {
    Node* a = Node::create();
    Layer* b = Layer::create();
    EXPECT_LT(a->uniqueId(), b->uniqueId());
    EXPECT_TRUE(ReleasePool::current().contains(a));
    // A second reference beside the pool's. Draining takes the pool's away and leaves exactly one,
    // so a survives; b has no such holder here and is not used after the drain.
    auto keep = RefPtr<Node>(a);
    ReleasePool::current().drain();
    EXPECT_EQ(keep->referenceCount(), 1u);
}

TEST_F(NodeTest, SceneAndLayerCoverTheDesignArea) {
    EXPECT_EQ(Scene::create()->getContentSize(), Size()) << "no view yet: design size is 0 x 0";
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getAnchorPoint(), Vec2());
    Scene* scene = Scene::create();
    scene->addChild(layer);
    // The lookup works through the parent chain alone; this scene was never entered.
    EXPECT_EQ(layer->getScene(), scene);
    auto loose = makeRef<Node>();
    EXPECT_EQ(loose->getScene(), nullptr);
}
