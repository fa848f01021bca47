/*
 * Feeds touches, keys, mouse input and custom events to the director's dispatcher and checks which
 * listeners hear them and in what order. Recorder listeners append their name and a phase letter
 * to a shared journal, so one string comparison covers both who was called and when. Listeners
 * tied to a node are heard only while that node is running, so the fixture enters its root by
 * hand. Several tests change listeners or nodes between events or from inside a callback, and the
 * last one compares the dispatcher with a slow, separate walk over random trees.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/runtime/InputDispatcher.h"
#include "engine/runtime/KeyboardListener.h"
#include "engine/runtime/MouseListener.h"
#include "engine/runtime/MultiTouchListener.h"
#include "engine/runtime/TouchListener.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {

// The director is shared by the whole process, so it is reset on both sides of each test to keep
// listeners and touches from leaking into the next one.
class InputDispatcherTest : public testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        root = makeRef<Node>();
        // No scene is run here. Without this call the root and its children would not be running
        // and their listeners would stay paused.
        root->onEnter();
    }
    void TearDown() override {
        root.reset();
        Director::instance().reset();
    }
    InputDispatcher& input() { return Director::instance().getInputDispatcher(); }

    // The parent holds the node from here on, so the returned pointer is good only while the node
    // stays in the tree.
    Node* child(Node* parent, int z = 0) {
        Node* node = Node::create();
        parent->addChild(node, z);
        return node;
    }
    // A single-touch listener that writes its name and the phase to the journal.
    TouchListener* recorder(const std::string& name, bool claims, bool swallows) {
        TouchListener* l = TouchListener::create();
        l->setSwallowTouches(swallows);
        // The name is captured by value because the parameter is gone when the touch arrives. The
        // returned value decides whether this listener also gets the moved, ended and cancelled
        // phases.
        l->onTouchBegan = [this, name, claims](Touch*) {
            journal += name + "b ";
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*) { journal += name + "m "; };
        l->onTouchEnded = [this, name](Touch*) { journal += name + "e "; };
        l->onTouchCancelled = [this, name](Touch*) { journal += name + "c "; };
        return l;
    }
    // One complete press under a single id. With the defaults it begins at (0, 0), moves to (1, 0)
    // and ends there.
    void tap(int id = 1, Vec2 at = {}) {
        input().touchesBegan({{id, at}});
        input().touchesMoved({{id, at + Vec2{1, 0}}});
        input().touchesEnded({{id, at + Vec2{1, 0}}});
    }

    RefPtr<Node> root;
    std::string journal;
};

}  // namespace

// Each case sends one tap past a front listener F and a back listener B that claims whatever
// reaches it. When F claims and swallows, B is not even asked, which gives "Fb Fm Fe "; when F
// does not claim, its swallow flag has no effect.
TEST_F(InputDispatcherTest, OnlyTheClaimingListenerFollowsATouchAndSwallowingStopsIt) {
    struct Case {
        const char* what;
        bool frontClaims, frontSwallows;
        const char* journal;
    };
    const Case cases[] = {
        {"front passes", false, false, "Fb Bb Bm Be "},
        {"front claims without swallowing", true, false, "Fb Bb Fm Bm Fe Be "},
        {"front claims and swallows", true, true, "Fb Fm Fe "},
        {"swallowing without a claim passes", false, true, "Fb Bb Bm Be "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nodes of earlier cases stay under the root, but without their listeners they add nothing
        // to the journal.
        Director::instance().getInputDispatcher().removeAllListeners();
        journal.clear();
        Node* back = child(root.get());
        // Both nodes have z 0, so the one added later is drawn on top and its listener is asked
        // first.
        Node* front = child(root.get());
        input().addListenerWithSceneGraphPriority(recorder("B", true, false), back);
        input().addListenerWithSceneGraphPriority(recorder("F", c.frontClaims, c.frontSwallows), front);
        tap();
        EXPECT_EQ(journal, c.journal);
        // The touch record must go away when the touch ends, whether or not a listener swallowed
        // it.
        EXPECT_EQ(input().getActiveTouchCount(), 0u);
    }
}

// Negative fixed priorities run first in ascending order, then the scene graph from front to back,
// then zero and positive fixed priorities. No recorder claims, so one began passes through the
// full list and the journal spells out the order.
TEST_F(InputDispatcherTest, PriorityFollowsFixedBandsThenFrontMostNodesFirst) {
    // Drawing order: behind(-1) root... a, a.kid, b(z 2), b.kid(-1 under b)
    Node* behind = child(root.get(), -1);
    Node* a = child(root.get());
    Node* aKid = child(a);
    Node* b = child(root.get(), 2);
    Node* bUnder = child(b, -1);
    // With local z 0 this node would come after b, which has z 2. The global z of 1 lifts it ahead
    // of the nodes left at 0.
    Node* top = child(root.get());
    top->setGlobalZOrder(1);
    std::vector<std::pair<std::string, Node*>> nodes = {
        {"root", root.get()}, {"behind", behind}, {"a", a}, {"aKid", aKid}, {"b", b},
        {"bUnder", bUnder},   {"top", top}};
    for (auto& [name, node] : nodes)
        input().addListenerWithSceneGraphPriority(recorder(name + ":", false, false), node);
    input().addListenerWithFixedPriority(recorder("+5:", false, false), 5);
    input().addListenerWithFixedPriority(recorder("-1:", false, false), -1);
    input().addListenerWithFixedPriority(recorder("-9:", false, false), -9);
    // Zero belongs to the band after the scene graph, so it is called behind even the lowest node.
    input().addListenerWithFixedPriority(recorder("0:", false, false), 0);
    input().touchesBegan({{1, {}}});
    EXPECT_EQ(journal, "-9:b -1:b top:b b:b bUnder:b aKid:b a:b root:b behind:b 0:b +5:b ");

    // Reordering is noticed at the next event.
    journal.clear();
    // Going from z 0 to 3 carries a past b at 2. Its child aKid moves along and stays just ahead
    // of it, because children with z 0 or more are drawn over their parent.
    a->setLocalZOrder(3);
    input().touchesBegan({{2, {}}});
    EXPECT_EQ(journal, "-9:b -1:b top:b aKid:b a:b b:b bUnder:b root:b behind:b 0:b +5:b ");
}

// Touches here are never ended, so each step uses a new id; a second began on an id still down
// would send a cancel for the first.
TEST_F(InputDispatcherTest, ListenersOfNodesThatAreNotRunningArePausedAndDisabledOnesSkipped) {
    Node* layer = child(root.get());
    Node* button = child(layer);
    input().addListenerWithSceneGraphPriority(recorder("L", false, false), layer);
    TouchListener* b = recorder("B", false, false);
    input().addListenerWithSceneGraphPriority(b, button);
    // This node is never entered, so X must not show up in any of the journals below.
    auto loose = makeRef<Node>();
    input().addListenerWithSceneGraphPriority(recorder("X", false, false), loose.get());

    layer->onExit();  // stays in the tree, stops getting input
    input().touchesBegan({{1, {}}});
    EXPECT_EQ(journal, "");
    // Entering again resumes the listeners of the whole subtree. The button is drawn over its
    // layer, so B comes before L.
    layer->onEnter();
    input().touchesBegan({{2, {}}});
    EXPECT_EQ(journal, "Bb Lb ");

    journal.clear();
    b->setEnabled(false);
    layer->setVisible(false);  // visibility is the game's business, not the dispatcher's
    input().touchesBegan({{3, {}}});
    EXPECT_EQ(journal, "Lb ");

    journal.clear();
    layer->removeFromParent();  // cleanup removes the subtree's listeners for good
    EXPECT_FALSE(b->isRegistered());
    // Entering would wake listeners that were only paused, so an empty journal after this shows
    // that they were really removed.
    layer->onEnter();
    input().touchesBegan({{4, {}}});
    EXPECT_EQ(journal, "");
}

// The taker claims and swallows touch 2 ahead of the multi-touch listener, so that id is filtered
// out of every batch. A batch of touches 1 and 2 therefore arrives as "began 1".
TEST_F(InputDispatcherTest, MultiTouchListenersGetEveryTouchNotSwallowed) {
    std::vector<std::string> phases;
    MultiTouchListener* multi = MultiTouchListener::create();
    // Builds a callback that records one entry per call: the phase followed by the ids in that
    // batch. The phase is a string literal, so keeping just the pointer is fine.
    auto note = [&](const char* phase) {
        return [&phases, phase](const std::vector<Touch*>& touches) {
            std::string entry = phase;
            for (Touch* t : touches) entry += " " + std::to_string(t->getId());
            phases.push_back(entry);
        };
    };
    multi->onTouchesBegan = note("began");
    multi->onTouchesMoved = note("moved");
    multi->onTouchesEnded = note("ended");
    multi->onTouchesCancelled = note("cancelled");
    input().addListenerWithSceneGraphPriority(multi, root.get());
    TouchListener* taker = TouchListener::create();
    taker->setSwallowTouches(true);
    taker->onTouchBegan = [](Touch* t) { return t->getId() == 2; };
    // Fixed priority -1 runs before the scene graph, which lets the taker swallow touch 2 before
    // the listener on the root is reached.
    input().addListenerWithFixedPriority(taker, -1);

    input().touchesBegan({{1, {0, 0}}, {2, {5, 5}}});
    input().touchesMoved({{1, {3, 4}}, {2, {6, 6}}});
    // Touch 3 begins while 1 and 2 are still down. The callback gets only the touches that
    // changed, so the entry is "began 3".
    input().touchesBegan({{3, {9, 9}}});
    input().touchesEnded({{1, {3, 4}}});
    // Touch 2 still belongs to the taker, so only 3 is left in this cancelled batch.
    input().touchesCancelled({{2, {}}, {3, {}}});
    EXPECT_EQ(phases, (std::vector<std::string>{"began 1", "moved 1", "began 3", "ended 1", "cancelled 3"}));
}

// Each move stores four vectors. The second move goes from (13, 14) to (20, 14): the start stays
// (10, 10), the previous location is (13, 14) and the delta is (7, 0).
TEST_F(InputDispatcherTest, TouchRecordsKeepStartPreviousAndDelta) {
    std::vector<Vec2> seen;
    TouchListener* l = TouchListener::create();
    l->onTouchBegan = [](Touch*) { return true; };
    l->onTouchMoved = [&](Touch* t) {
        seen.insert(seen.end(),
                    {t->getStartLocation(), t->getPreviousLocation(), t->getLocation(), t->getDelta()});
    };
    input().addListenerWithFixedPriority(l, 1);
    input().touchesBegan({{7, {10, 10}}});
    input().touchesMoved({{7, {13, 14}}});
    input().touchesMoved({{7, {20, 14}}});
    input().touchesMoved({{99, {0, 0}}});  // unknown id: ignored
    EXPECT_EQ(seen, (std::vector<Vec2>{
                        {10, 10}, {10, 10}, {13, 14}, {3, 4}, {10, 10}, {13, 14}, {20, 14}, {7, 0}}));
    // Touch 7 has not ended, so the claim made at its began still holds.
    EXPECT_TRUE(l->hasClaimed(7));

    // A second began on a touch id still down cancels the first.
    journal.clear();
    TouchListener* r = recorder("R", true, false);
    // The first listener at priority 1 also claims touch 8, but it does not swallow it, so this
    // one at priority 2 still gets its turn.
    input().addListenerWithFixedPriority(r, 2);
    input().touchesBegan({{8, {}}});
    input().touchesBegan({{8, {}}});
    EXPECT_EQ(journal, "Rb Rc Rb ");
}

// The first event starts with the order first, doomed, again. Removing doomed keeps it from being
// called in that same event, late has to wait for the next one, and again is still called once
// although it was removed and added back at another priority.
TEST_F(InputDispatcherTest, ListenersAddedOrRemovedDuringDispatchTakeEffectForTheNextEvent) {
    TouchListener* late = recorder("late", false, false);
    TouchListener* doomed = recorder("doomed", false, false);
    TouchListener* again = recorder("again", false, false);
    TouchListener* first = TouchListener::create();
    first->onTouchBegan = [&](Touch*) {
        journal += "first ";
        input().removeListener(doomed);
        input().addListenerWithFixedPriority(late, -5);
        input().removeListener(again);
        input().addListenerWithFixedPriority(again, 3);
        // Adding late a second time must not leave two entries behind; the next event has to call
        // it once.
        input().removeListener(late);
        input().addListenerWithFixedPriority(late, -5);
        return false;
    };
    input().addListenerWithFixedPriority(first, -1);
    input().addListenerWithFixedPriority(doomed, 1);
    input().addListenerWithFixedPriority(again, 2);
    input().touchesBegan({{1, {}}});
    EXPECT_EQ(journal, "first againb ");
    journal.clear();
    // Without this, the next touch would run all the changes above a second time.
    input().removeListener(first);
    input().touchesBegan({{2, {}}});
    EXPECT_EQ(journal, "lateb againb ") << "each listener once, however often it was re-added";
}

// The callback removes the node its own listener hangs on and empties the release pool while the
// dispatcher is still inside that callback.
TEST_F(InputDispatcherTest, AListenerMayDestroyItsOwnNode) {
    Node* doomed = child(root.get());
    // The test keeps its own reference so that it can ask the listener about its registration
    // after the node is gone.
    RefPtr<TouchListener> l = TouchListener::create();
    l->onTouchBegan = [&](Touch*) {
        doomed->removeFromParent();
        Director::instance().mainLoop(0);  // drains the pool: only the dispatcher's hold is left
        return true;
    };
    input().addListenerWithSceneGraphPriority(l.get(), doomed);
    // Drains the pool before the touch, so the references left over from creation no longer keep
    // the node alive.
    Director::instance().mainLoop(0);
    input().touchesBegan({{1, {}}});
    // The callback returned true after its listener had been removed, so the end of the touch must
    // cope with a claimer that is no longer registered.
    input().touchesEnded({{1, {}}});
    EXPECT_FALSE(l->isRegistered());
}

TEST_F(InputDispatcherTest, KeysReachEveryActiveListenerAndBackIsEscape) {
    EXPECT_EQ(int(KeyCode::Back), 6);
    // Both names share one value, so a listener that handles Escape also handles Back, and a
    // switch cannot list the two as separate cases.
    EXPECT_EQ(KeyCode::Back, KeyCode::Escape);
    EXPECT_EQ(digitKey(7), KeyCode::Digit7);
    EXPECT_EQ(keyDigit(KeyCode::Digit0), 0);
    // Keys that are not digits give -1, which cannot be mixed up with the digit 0.
    EXPECT_EQ(keyDigit(KeyCode::F9), -1);
    EXPECT_EQ(letterKey('q'), KeyCode::Q);
    // The function keys are numbered without gaps: twelve keys make a difference of 11.
    EXPECT_EQ(int(KeyCode::F12) - int(KeyCode::F1), 11);

    std::vector<std::string> seen;
    for (const char* name : {"x", "y"}) {
        KeyboardListener* k = KeyboardListener::create();
        k->onKeyPressed = [&seen, name](KeyCode key) {
            seen.push_back(std::string(name) + "+" + std::to_string(int(key)));
        };
        k->onKeyReleased = [&seen, name](KeyCode key) {
            seen.push_back(std::string(name) + "-" + std::to_string(int(key)));
        };
        // Each listener gets a new node. The node of y is added last and so lies in front, which
        // is why y hears a key before x; x still hears it, since y does not stop it.
        input().addListenerWithSceneGraphPriority(k, child(root.get()));
    }
    input().keyPressed(KeyCode::Back);
    input().keyReleased(KeyCode::Back);
    EXPECT_EQ(seen, (std::vector<std::string>{"y+6", "x+6", "y-6", "x-6"}));
}

TEST_F(InputDispatcherTest, MouseAndCustomEvents) {
    Vec2 scrolled, moved;
    MouseListener* mouse = MouseListener::create();
    mouse->onMouseScroll = [&](Vec2 amount) { scrolled = amount; };
    mouse->onMouseMove = [&](Vec2 at) { moved = at; };
    input().addListenerWithFixedPriority(mouse, 1);
    input().mouseScrolled({0, -2});
    input().mouseMoved({40, 50});
    EXPECT_EQ(scrolled, Vec2(0, -2));
    EXPECT_EQ(moved, Vec2(40, 50));

    std::vector<std::string> got;
    int payload = 42;
    // An event sent without a payload arrives with a null pointer. The cast relies on the sender
    // passing an int under this name, because the dispatcher hands over an untyped pointer.
    input().addCustomEventListener("game_on_show", [&](void* data) {
        got.push_back(data ? "show:" + std::to_string(*static_cast<int*>(data)) : "show");
    });
    input().addCustomEventListener(std::string(InputDispatcher::kRendererRecreatedEvent),
                                   [&](void*) { got.push_back("recreated"); });
    input().dispatchCustomEvent("game_on_show");
    input().dispatchCustomEvent("game_on_show", &payload);
    // Spelled out as text, while the listener was added through the constant, so a change to the
    // constant's value makes this test fail.
    input().dispatchCustomEvent("event_renderer_recreated");
    // An event name without listeners is simply ignored.
    input().dispatchCustomEvent("nobody");
    input().removeCustomEventListeners("game_on_show");
    input().dispatchCustomEvent("game_on_show");
    EXPECT_EQ(got, (std::vector<std::string>{"show", "show:42", "recreated"}));
}

// Random trees reordered between touches, against the order a full walk of every tree gives:
// higher global z first (within the sort scopes two nodes share), then the running scene before
// other trees, then reverse drawing order.
TEST_F(InputDispatcherTest, FrontMostOrderFollowsEveryReorderOfLargeTrees) {
    // A fixed seed repeats the same trees and changes on each run, so a failing round can be
    // reproduced.
    unsigned seed = 11;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        // Takes the high bits because the low bits of this kind of generator repeat after short
        // cycles. The multiplication may wrap, which is well defined for unsigned numbers.
        return (seed >> 16) % n;
    };
    // A second running tree with no common ancestor, so the order between separate trees is tested
    // as well.
    auto other = makeRef<Node>();
    other->onEnter();
    std::vector<Node*> nodes{root.get(), other.get()};
    // The parent is picked among nodes that already exist, so no cycle can form. With the two
    // roots this makes 122 nodes, with local z from -2 to 2.
    for (int i = 0; i < 120; ++i)
        nodes.push_back(child(nodes[next(unsigned(nodes.size()))], int(next(5)) - 2));
    std::vector<std::pair<Node*, std::string>> listened;
    // Every third node gets a listener, 41 in all, so nodes without one lie in between.
    for (std::size_t i = 0; i < nodes.size(); i += 3) {
        std::string name = std::to_string(i) + " ";
        listened.emplace_back(nodes[i], name);
        input().addListenerWithSceneGraphPriority(recorder(name, false, false), nodes[i]);
    }
    // Works out the order from scratch by walking both trees, without asking the dispatcher for
    // anything.
    auto expected = [&] {
        // What sorts in one scope: a node, or a whole inner scope at its node's z.
        struct Entry {
            float z;
            std::vector<Node*> nodes;
        };
        // The sort has to be stable: entries with equal z keep the order of the walk, which is the
        // drawing order.
        auto flatten = [](std::vector<Entry>& entries) {
            std::stable_sort(entries.begin(), entries.end(),
                             [](const Entry& a, const Entry& b) { return a.z < b.z; });
            std::vector<Node*> nodes;
            for (Entry& entry : entries) nodes.insert(nodes.end(), entry.nodes.begin(), entry.nodes.end());
            return nodes;
        };
        // A lambda cannot name itself, so it is passed in as self. The explicit void return type
        // is needed because the body calls it before a return type could be deduced.
        auto visit = [&flatten](auto& self, Node* node, std::vector<Entry>& out) -> void {
            std::vector<Entry> inner;
            // A scope collects its subtree apart and hands it on as one block. A child with global
            // z 1 inside a scope whose node has z 0 therefore stays below an outside node with z
            // 1.
            std::vector<Entry>& into = node->isSortScope() ? inner : out;
            const auto& children = node->getChildrenInDrawOrder();
            // The index is shared by both loops: children with negative local z go before the node
            // and the rest after it. This relies on the child list being sorted by local z.
            std::size_t i = 0;
            for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
                self(self, children[i], into);
            into.push_back({node->getGlobalZOrder(), {node}});
            for (; i < children.size(); ++i) self(self, children[i], into);
            if (node->isSortScope()) out.push_back({node->getGlobalZOrder(), flatten(inner)});
        };
        std::vector<Entry> entries;
        // The tree whose root has the lower id is walked first, so between entries of equal z it
        // ends up behind the other tree.
        Node* first = root->uniqueId() < other->uniqueId() ? root.get() : other.get();
        visit(visit, first, entries);
        visit(visit, first == root.get() ? other.get() : root.get(), entries);
        std::vector<Node*> walk = flatten(entries);
        std::string order;
        // The walk runs from back to front while input goes from front to back, so it is read in
        // reverse.
        for (auto it = walk.rbegin(); it != walk.rend(); ++it)
            for (auto& [node, name] : listened)
                if (node == *it) order += name + "b ";
        return order;
    };
    for (int round = 0; round < 40; ++round) {
        // Makes zero to three changes, so some rounds also check that an untouched order stays the
        // same.
        for (int change = int(next(4)); change > 0; --change) {
            // Skips the first two entries, which are the roots and have no parent to be moved
            // under.
            Node* node = nodes[2 + next(unsigned(nodes.size() - 2))];
            switch (next(4)) {
                case 0:
                    node->setLocalZOrder(int(next(5)) - 2);
                    break;
                case 1:
                    node->setGlobalZOrder(float(next(3)) - 1);
                    break;
                case 2:
                    node->setSortScope(!node->isSortScope());
                    break;
                default: {
                    // Moved to the end among its siblings: a new arrival.
                    RefPtr<Node> keep(node);
                    Node* parent = node->getParent();
                    // Passing false skips the cleanup that would remove the node's listeners for
                    // good. The extra reference taken above keeps the node alive between leaving
                    // its parent and being added again.
                    node->removeFromParent(false);
                    parent->addChild(node, node->getLocalZOrder());
                }
            }
        }
        journal.clear();
        input().touchesBegan({{round, {}}});
        // Ends the touch within the round so that no touches pile up.
        input().touchesEnded({{round, {}}});
        ASSERT_EQ(journal, expected()) << "round " << round;
    }
}
