/*
 * Checks actions without duration: they wait for the next step, then take effect and finish within
 * it. A table covers the simple ones by testing a condition before and after one step. The other
 * tests cover what is delicate during stepping, namely nodes that disappear while actions are
 * being processed and an action that drives a node other than the one it runs on. Raw child
 * pointers are used on purpose, so that the parent holds the only reference and a removal really
 * destroys the node.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ActionsFixture.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Place.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/TargetedAction.h"
#include "engine/actions/ToggleVisibility.h"

using namespace engine;

namespace {

using InstantActionsTest = ActionsFixture;

struct InstantCase {
    const char* name;
    // Chosen so that the condition in applied is false at the start; otherwise the check before
    // the step would fail.
    bool startHidden;
    std::function<Action*()> make;
    // Tested on the same node just before and just after its first step.
    std::function<bool(const Node&)> applied;
};

}  // namespace

TEST_F(InstantActionsTest, TakeEffectAtTheNextStepNeverInsideRunAction) {
    Node* called = nullptr;
    // The table is local because the CallFuncN entry captures the variable called, which starts as
    // null so that the condition is false until the callback has run.
    const InstantCase instants[] = {
        {"Show", true, [] { return Show::create(); }, [](const Node& n) { return n.isVisible(); }},
        {"Hide", false, [] { return Hide::create(); }, [](const Node& n) { return !n.isVisible(); }},
        {"ToggleVisibility", true, [] { return ToggleVisibility::create(); },
         [](const Node& n) { return n.isVisible(); }},
        {"Place", false,
         [] {
             return Place::create({-3, 4});
         },
         [](const Node& n) { return n.getPosition() == Vec2(-3, 4); }},
        {"CallFuncN", false, [&] { return CallFuncN::create([&](Node* n) { called = n; }); },
         [&](const Node& n) { return called == &n; }},
    };
    for (const InstantCase& c : instants) {
        SCOPED_TRACE(c.name);
        auto target = makeNode();
        target->setVisible(!c.startHidden);
        target->runAction(c.make());
        EXPECT_FALSE(c.applied(*target));
        frame();
        EXPECT_TRUE(c.applied(*target));
        EXPECT_EQ(target->getNumberOfRunningActions(), 0u);
    }
    EXPECT_TRUE(dynamic_cast<Hide*>(Show::create()->reverse()));
    EXPECT_TRUE(dynamic_cast<Show*>(Hide::create()->reverse()));
}

TEST_F(InstantActionsTest, RemoveSelfDuringSteppingLeavesOtherTargetsStepping) {
    auto parent = makeNode();
    std::vector<Node*> children;
    for (int i = 0; i < 4; ++i) {
        children.push_back(Node::create());
        parent->addChild(children.back());
    }
    frame();  // only the parent holds the children now
    int calls = 0;
    children[0]->runAction(MoveBy::create(1, {4, 0}));
    children[1]->runAction(RemoveSelf::create());
    // Queued behind the removal on the same node, so it must be dropped with the node and never
    // count.
    children[1]->runAction(CallFunc::create([&] { ++calls; }));
    // Removes a sibling whose actions come later in the same step.
    children[2]->runAction(CallFunc::create([&] { children[3]->removeFromParent(); }));
    children[3]->runAction(CallFunc::create([&] { ++calls; }));
    // Five steps complete the 1 s move on the first child. The second and fourth children are
    // destroyed on the way, so their pointers must not be used below.
    frames(5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    EXPECT_EQ(children[0]->getPositionX(), 4);

    // Without clean-up the node leaves the tree but keeps its actions.
    Node* kept = children[2];
    kept->runAction(
        Sequence::create({DelayTime::create(0.25f), RemoveSelf::create(false), MoveBy::create(1, {1, 0})}));
    // Needed before stepping: the parent has the only other reference and gives it up when
    // RemoveSelf runs.
    RefPtr<Node> hold(kept);
    frames(2);
    EXPECT_EQ(kept->getParent(), nullptr);
    // The step at 0.25 s ends the delay and removes the node, and the sequence stays alive with
    // its 1 s move still to run.
    EXPECT_EQ(kept->getNumberOfRunningActions(), 1u);
}

TEST_F(InstantActionsTest, TargetedActionDrivesAnotherNodeInStep) {
    auto other = makeNode();
    auto* action = Sequence::create({DelayTime::create(0.5f),
                                     TargetedAction::create(other.get(), MoveBy::create(0.5f, {8, 0})),
                                     TargetedAction::create(other.get(), Hide::create())});
    node->runAction(action);
    // At 0.75 s the delay is over and the targeted move is halfway: 10 + 4 = 14.
    frames(4);
    EXPECT_EQ(other->getPositionX(), 14);
    EXPECT_TRUE(other->isVisible());
    // The step to 1 s completes the move and also runs the instant Hide behind it.
    frame();
    EXPECT_EQ(other->getPositionX(), 18);
    EXPECT_FALSE(other->isVisible());
    // The node that runs the sequence only supplies the timing and stays where it was.
    EXPECT_EQ(node->getPositionX(), 10);
    EXPECT_EQ(TargetedAction::create(nullptr, Hide::create()), nullptr);
}
