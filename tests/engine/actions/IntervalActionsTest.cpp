/*
 * Checks the actions that change a node over time, mostly through one table of cases that each
 * last 1 s. The same table serves two tests: one looks at the halfway and final states, the other
 * compares each action with its clone. State, stateOf() and expectSameState() capture a node and
 * compare two captures, which the clone and reversal tests rely on. The remaining tests cover
 * behaviour the table cannot show, such as rounding, blink counts, overlapping moves and stopping
 * by tag. A default step is 0.25 s and the first step of an action is time zero, so five steps
 * finish a case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ActionsFixture.h"
#include "engine/actions/BezierBy.h"
#include "engine/actions/BezierTo.h"
#include "engine/actions/Blink.h"
#include "engine/actions/CurveEase.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/JumpBy.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RateEase.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SkewBy.h"
#include "engine/actions/SkewTo.h"
#include "engine/actions/Spawn.h"
#include "engine/actions/TintBy.h"
#include "engine/actions/TintTo.h"

using namespace engine;

namespace {

// Tolerance for values that come from float interpolation. Final values of "to" actions are mostly
// compared exactly instead, since they must land on their target.
constexpr float kNear = 1e-4f;

// Everything an action may change on a node.
struct State {
    Vec2 position;
    float scaleX, scaleY, rotation, skewX, skewY;
    int opacity;
    Color3B color;
    bool visible;
};

State stateOf(const Node& n) {
    // The initialiser is positional, so its order must follow the fields of State; most neighbours
    // are floats, and a swap would compile unnoticed.
    return {n.getPosition(), n.getScaleX(),  n.getScaleY(), n.getRotation(), n.getSkewX(),
            n.getSkewY(),    n.getOpacity(), n.getColor(),  n.isVisible()};
}

void expectSameState(const State& a, const State& b) {
    EXPECT_NEAR(a.position.x, b.position.x, kNear);
    EXPECT_NEAR(a.position.y, b.position.y, kNear);
    EXPECT_NEAR(a.scaleX, b.scaleX, kNear);
    EXPECT_NEAR(a.scaleY, b.scaleY, kNear);
    EXPECT_NEAR(a.rotation, b.rotation, kNear);
    EXPECT_NEAR(a.skewX, b.skewX, kNear);
    EXPECT_NEAR(a.skewY, b.skewY, kNear);
    // Opacity, colour and visibility are discrete, so they are compared without tolerance.
    EXPECT_EQ(a.opacity, b.opacity);
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.visible, b.visible);
}

void expectAt(const Node& n, float x, float y) {
    EXPECT_NEAR(n.getPositionX(), x, kNear);
    EXPECT_NEAR(n.getPositionY(), y, kNear);
}

using Check = std::function<void(const Node&)>;

// Every action lasts 1 s; the node starts at (10, 20), scale 1, rotation 30, skew 0, opacity 200,
// colour (100, 150, 200), visible. `half` is checked at t = 0.5, `end` once the action is done.
struct Case {
    const char* name;
    // Builds a new action on each call, so tests never share one.
    std::function<Action*()> make;
    Check half;
    Check end;
};

// The table is built on the first call and then reused. Where a case has no note of its own, the
// expected value follows from the start state: FadeIn begins at the current opacity, so halfway is
// (200 + 255) / 2 = 227.5, rounded to 228. TintTo takes green from 150 to 255, so halfway is
// 202.5, rounded to 203. RotateTo 400 turns only 10 degrees, from 30 to 40, yet must finish
// reading 400.
const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"DelayTime", [] { return DelayTime::create(1); }, [](const Node& n) { expectAt(n, 10, 20); },
         [](const Node& n) { expectAt(n, 10, 20); }},
        {"MoveTo",
         [] {
             // Halfway from (10, 20) to (50, -30) is (30, -5).
             return MoveTo::create(1, {50, -30});
         },
         [](const Node& n) { expectAt(n, 30, -5); },
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(50, -30)); }},
        {"MoveBy",
         [] {
             return MoveBy::create(1, {6, -4});
         },
         [](const Node& n) { expectAt(n, 13, 18); }, [](const Node& n) { expectAt(n, 16, 16); }},
        {"ScaleTo", [] { return ScaleTo::create(1, 2, 3); },
         [](const Node& n) {
             EXPECT_FLOAT_EQ(n.getScaleX(), 1.5f);
             EXPECT_FLOAT_EQ(n.getScaleY(), 2);
         },
         [](const Node& n) {
             EXPECT_EQ(n.getScaleX(), 2);
             EXPECT_EQ(n.getScaleY(), 3);
         }},
        {"ScaleBy", [] { return ScaleBy::create(1, 3, 0.5f); },
         [](const Node& n) {
             // The factor itself is not interpolated from zero: the scale runs from 1 to 1 * 3, so
             // halfway is 2, and 0.75 on the way to 0.5.
             EXPECT_FLOAT_EQ(n.getScaleX(), 2);
             EXPECT_FLOAT_EQ(n.getScaleY(), 0.75f);
         },
         [](const Node& n) {
             EXPECT_FLOAT_EQ(n.getScaleX(), 3);
             EXPECT_FLOAT_EQ(n.getScaleY(), 0.5f);
         }},
        // 30 -> 350 the short way is -40 degrees, not +320.
        {"RotateTo short way back", [] { return RotateTo::create(1, 350); },
         [](const Node& n) { EXPECT_NEAR(n.getRotation(), 10, kNear); },
         [](const Node& n) { EXPECT_EQ(n.getRotation(), 350); }},
        {"RotateTo past a full turn", [] { return RotateTo::create(1, 400); },
         [](const Node& n) { EXPECT_NEAR(n.getRotation(), 35, kNear); },
         [](const Node& n) { EXPECT_EQ(n.getRotation(), 400); }},
        {"RotateBy", [] { return RotateBy::create(1, -90); },
         [](const Node& n) { EXPECT_NEAR(n.getRotation(), -15, kNear); },
         [](const Node& n) { EXPECT_NEAR(n.getRotation(), -60, kNear); }},
        {"SkewTo", [] { return SkewTo::create(1, 10, 20); },
         [](const Node& n) {
             // The start skew is 0 on both axes, so halfway is half the target.
             EXPECT_FLOAT_EQ(n.getSkewX(), 5);
             EXPECT_FLOAT_EQ(n.getSkewY(), 10);
         },
         [](const Node& n) {
             EXPECT_EQ(n.getSkewX(), 10);
             EXPECT_EQ(n.getSkewY(), 20);
         }},
        {"SkewBy", [] { return SkewBy::create(1, 6, -4); },
         [](const Node& n) {
             EXPECT_FLOAT_EQ(n.getSkewX(), 3);
             EXPECT_FLOAT_EQ(n.getSkewY(), -2);
         },
         [](const Node& n) {
             EXPECT_FLOAT_EQ(n.getSkewX(), 6);
             EXPECT_FLOAT_EQ(n.getSkewY(), -4);
         }},
        // Halfway through the second of three hops: at the top.
        {"JumpTo",
         [] {
             // The hops add height on top of a straight line from (10, 20) to (40, 20), so the top
             // is at 20 + 30 = 50 with x at 25.
             return JumpTo::create(1, {40, 20}, 30, 3);
         },
         [](const Node& n) { expectAt(n, 25, 50); },
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(40, 20)); }},
        // Halfway through two hops: between them, on the ground.
        {"JumpBy",
         [] {
             return JumpBy::create(1, {10, 0}, 30, 2);
         },
         [](const Node& n) { expectAt(n, 15, 20); }, [](const Node& n) { expectAt(n, 20, 20); }},
        {"BezierTo",
         [] {
             // The first point is the end and the other two are the control points. At t = 0.5 the
             // weights are 1/8, 3/8, 3/8 and 1/8, so x = 1.25 + 11.25 + 26.25 + 12.5 = 51.25 and y
             // = 2.5 + 30 + 30 + 0 = 62.5.
             return BezierTo::create(1, {{100, 0}, {30, 80}, {70, 80}});
         },
         [](const Node& n) { expectAt(n, 51.25f, 62.5f); },
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(100, 0)); }},
        {"BezierBy",
         [] {
             // All three points are relative to the start. Halfway the offset is x = 3.75 + 1.25 =
             // 5 and y = 18.75 + 18.75 + 1.25 = 38.75, which gives (15, 58.75) from (10, 20).
             return BezierBy::create(1, {{10, 10}, {0, 50}, {10, 50}});
         },
         [](const Node& n) { expectAt(n, 15, 58.75f); }, [](const Node& n) { expectAt(n, 20, 30); }},
        {"Blink", [] { return Blink::create(1, 2); }, [](const Node& n) { EXPECT_FALSE(n.isVisible()); },
         [](const Node& n) { EXPECT_TRUE(n.isVisible()); }},
        {"FadeTo", [] { return FadeTo::create(1, 64); },
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 132); },
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 64); }},
        {"FadeIn", [] { return FadeIn::create(1); }, [](const Node& n) { EXPECT_EQ(n.getOpacity(), 228); },
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 255); }},
        {"FadeOut", [] { return FadeOut::create(1); }, [](const Node& n) { EXPECT_EQ(n.getOpacity(), 100); },
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
        {"TintTo", [] { return TintTo::create(1, 0, 255, 100); },
         [](const Node& n) { EXPECT_EQ(n.getColor(), Color3B(50, 203, 150)); },
         [](const Node& n) { EXPECT_EQ(n.getColor(), Color3B(0, 255, 100)); }},
        // Negative deltas, and components clamped at both ends.
        {"TintBy", [] { return TintBy::create(1, -120, 50, 100); },
         [](const Node& n) { EXPECT_EQ(n.getColor(), Color3B(40, 175, 250)); },
         [](const Node& n) { EXPECT_EQ(n.getColor(), Color3B(0, 200, 255)); }},
        {"EaseIn",
         [] {
             // The squared progress is 0.25 at the middle, so x is 10 + 25 = 35.
             return EaseIn::create(MoveBy::create(1, {100, 0}), 2);
         },
         [](const Node& n) { expectAt(n, 35, 20); }, [](const Node& n) { expectAt(n, 110, 20); }},
        {"EaseBackOut MoveTo",
         [] {
             // The plain midpoint is x = 30. The eased move is already beyond its target there, at
             // about 10 + 40 * 1.0877 = 53.5, and must still come back to 50 exactly.
             return EaseBackOut::create(MoveTo::create(1, {50, 20}));
         },
         [](const Node& n) { EXPECT_GT(n.getPositionX(), 30); },
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(50, 20)); }},
        {"Sequence",
         [] {
             return Sequence::create({MoveBy::create(0.5f, {10, 0}), ScaleTo::create(0.5f, 2)});
         },
         [](const Node& n) {
             // At 0.5 s the move is complete and the scaling is only about to begin, so the scale
             // is still 1.
             expectAt(n, 20, 20);
             EXPECT_EQ(n.getScale(), 1);
         },
         [](const Node& n) { EXPECT_EQ(n.getScale(), 2); }},
        {"Spawn",
         [] {
             return Spawn::create({MoveBy::create(1, {10, 0}), FadeTo::create(0.5f, 0)});
         },
         [](const Node& n) {
             expectAt(n, 15, 20);
             // The fade lasts half as long as the spawn and is already done at the midpoint.
             EXPECT_EQ(n.getOpacity(), 0);
         },
         [](const Node& n) { expectAt(n, 20, 20); }},
        {"Repeat",
         [] {
             // Four laps of 0.25 s, each starting where the last one ended, so two laps give x =
             // 12 at the middle.
             return Repeat::create(MoveBy::create(0.25f, {1, 0}), 4);
         },
         [](const Node& n) { expectAt(n, 12, 20); }, [](const Node& n) { expectAt(n, 14, 20); }},
    };
    return table;
}

using IntervalActionsTest = ActionsFixture;

}  // namespace

TEST_F(IntervalActionsTest, EachActionPassesItsHalfwayStateAndEndsInItsFinalState) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        auto target = makeNode();
        target->runAction(c.make());
        frames(3);  // t = 0, 0.25, 0.5
        c.half(*target);
        frames(1);
        // At 0.75 s the action must still be running; together with the next check this pins the
        // duration to 1 s for each case.
        EXPECT_EQ(target->getNumberOfRunningActions(), 1u);
        frames(1);  // t = 1
        EXPECT_EQ(target->getNumberOfRunningActions(), 0u);
        c.end(*target);
    }
}

TEST_F(IntervalActionsTest, ClonesKeepEveryParameterButNotTheTag) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // The reference is needed because the action runs twice, across steps that empty the
        // release pool.
        RefPtr<Action> original = c.make();
        original->setTag(7);
        RefPtr<Action> copy = original->clone();
        EXPECT_EQ(copy->getTag(), Action::kInvalidTag);
        // Two equal nodes, so a parameter lost in cloning shows up as a difference between their
        // final states.
        auto a = makeNode(), b = makeNode();
        runToEnd(*a, original.get());
        runToEnd(*b, copy.get());
        expectSameState(stateOf(*a), stateOf(*b));
        // A finished action may run again, from the node's new state.
        runToEnd(*a, original.get());
        runToEnd(*b, copy.get());
        expectSameState(stateOf(*a), stateOf(*b));
    }
}

TEST_F(IntervalActionsTest, ReversesUndoTheirAction) {
    // The table has no "to" actions, since those keep no offset that could be undone. The TintBy
    // values stay inside 0..255 from colour (100, 150, 200): a clamped component could not return,
    // as -120 on 100 stops at 0 and +120 then gives 120.
    const std::vector<std::function<FiniteTimeAction*()>> reversible = {
        [] {
            return MoveBy::create(1, {6, -4});
        },
        [] { return ScaleBy::create(1, 4, 0.5f); },
        [] { return RotateBy::create(1, 120); },
        [] { return SkewBy::create(1, 6, -4); },
        [] {
            return JumpBy::create(1, {10, 5}, 30, 3);
        },
        [] {
            return BezierBy::create(1, {{10, 10}, {0, 50}, {10, 50}});
        },
        [] { return TintBy::create(1, -50, 50, 20); },
        [] { return DelayTime::create(1); },
        [] { return Blink::create(1, 3); },
        [] {
            // Undoing this needs both the order and the children reversed: first -45 degrees, then
            // the move back.
            return Sequence::create({MoveBy::create(0.5f, {10, 0}), RotateBy::create(0.25f, 45)});
        },
        [] {
            return Spawn::create({MoveBy::create(0.5f, {10, 0}), ScaleBy::create(1, 2, 2)});
        },
        [] {
            // The repeat undoes three laps of (3, 1) with three laps of (-3, -1).
            return Repeat::create(MoveBy::create(0.25f, {3, 1}), 3);
        },
        [] {
            return EaseIn::create(MoveBy::create(1, {100, 0}), 3);
        },
        [] { return EaseSineInOut::create(ScaleBy::create(1, 2, 2)); },
        [] { return EaseBackOut::create(RotateBy::create(1, 90)); },
    };
    for (std::size_t i = 0; i < reversible.size(); ++i) {
        SCOPED_TRACE(i);
        // Taken anew in each round, so the node is compared with where this round began and small
        // errors do not add up.
        State before = stateOf(*node);
        RefPtr<FiniteTimeAction> forward = reversible[i]();
        RefPtr<FiniteTimeAction> backward = forward->reverse();
        // Stops here on null, because the lines below use the pointer.
        ASSERT_TRUE(backward);
        EXPECT_EQ(backward->getDuration(), forward->getDuration());
        runToEnd(*node, forward.get());
        runToEnd(*node, backward.get());
        expectSameState(stateOf(*node), before);
    }
}

TEST_F(IntervalActionsTest, ReversedMovesRetraceTheirPathInTime) {
    // Halfway back along a curve is halfway along it.
    auto bezier = RefPtr<BezierBy>(BezierBy::create(1, {{10, 10}, {0, 50}, {10, 50}}));
    // The forward run ends at (20, 30), which is where the reverse starts.
    runToEnd(*node, bezier.get());
    node->runAction(bezier->reverse());
    frames(3);
    // The same point as halfway forward. A reverse that only negated the control points would bend
    // the curve elsewhere.
    expectAt(*node, 15, 58.75f);

    // EaseIn played backwards is EaseOut of the reversed move: at a quarter of the way back the
    // node stands where EaseIn put it at three quarters.
    auto eased = RefPtr<ActionInterval>(EaseIn::create(MoveBy::create(1, {100, 0}), 2));
    auto target = makeNode();
    runToEnd(*target, eased.get());
    target->runAction(eased->reverse());
    // Two steps reach t = 0.25 of the way back, since the first one is time zero.
    frames(2);
    // EaseOut at 0.25 is 1 - 0.75^2 = 0.4375, so x = 110 - 43.75 = 66.25, the same as 10 + 56.25.
    expectAt(*target, 10 + 100 * 0.75f * 0.75f, 20);
}

TEST_F(IntervalActionsTest, FadeToRoundsEachStepToTheNearestOpacity) {
    node->setOpacity(255);
    node->runAction(FadeTo::create(1, 0));
    std::vector<int> seen;
    // Nine steps of 1/8 s give the start value, seven values between and the end value. Cutting
    // off the fraction would show up at once, as 127.5 would become 127 instead of 128.
    for (int i = 0; i < 9; ++i) {
        frame(0.125f);
        seen.push_back(node->getOpacity());
    }
    // 255 * (1 - k / 8): 223.125, 191.25, 159.375, 127.5, 95.625, 63.75, 31.875.
    EXPECT_EQ(seen, (std::vector<int>{255, 223, 191, 159, 128, 96, 64, 32, 0}));
}

TEST_F(IntervalActionsTest, BlinkTogglesTimesAndRestoresTheOriginalVisibility) {
    struct BlinkCase {
        int times;
        bool visibleBefore;
        int stopAfterFrames;  // 0 = run to the end
    };
    // The cases cover odd and even counts, a node that starts hidden, no blinks at all, and a stop
    // in the middle.
    const BlinkCase blinkCases[] = {{5, true, 0}, {3, false, 0}, {1, true, 0}, {0, true, 0}, {4, true, 37}};
    for (const BlinkCase& c : blinkCases) {
        SCOPED_TRACE(c.times);
        auto target = makeNode();
        target->setVisible(c.visibleBefore);
        Action* blink = target->runAction(Blink::create(1, c.times));
        blink->setTag(3);
        int flips = 0, framesRun = 0;
        bool last = c.visibleBefore;
        while (target->getNumberOfRunningActions() > 0) {
            // Steps of 0.01 s are much shorter than a blink, the shortest here being 0.2 s, so no
            // change of visibility is skipped.
            frame(0.01f);
            // Stopping empties the node's action list, which also ends the loop. Step 37 is t =
            // 0.36, inside the second of four blinks of 0.25 s.
            if (++framesRun == c.stopAfterFrames) target->stopActionByTag(3);
            // Counts only changes away from the original visibility, so one blink counts once
            // although it changes the state twice.
            if (target->isVisible() != last && last == c.visibleBefore) ++flips;
            last = target->isVisible();
        }
        // The stopped case has begun two of its four blinks.
        EXPECT_EQ(flips, c.stopAfterFrames ? 2 : c.times);
        EXPECT_EQ(target->isVisible(), c.visibleBefore);
    }
}

TEST_F(IntervalActionsTest, ByMovesRunningTogetherAddUp) {
    node->runAction(MoveBy::create(1, {10, 0}));
    node->runAction(JumpBy::create(0.5f, {0, 10}, 5, 1));
    node->runAction(
        Spawn::create({MoveBy::create(1, {0, 4}), BezierBy::create(1, {{-2, 0}, {0, 9}, {-2, 9}})}));
    frames(6);
    // The offsets add up to x = 10 + 10 - 2 = 18 and y = 20 + 10 + 4 = 34; the jump's height is
    // back to zero at its end. An action that wrote positions from its own start would wipe out
    // the others' share.
    expectAt(*node, 18, 34);
}

TEST_F(IntervalActionsTest, StoppingByTagFreezesOnlyThatAction) {
    node->runAction(MoveBy::create(1, {8, 0}))->setTag(5);
    node->runAction(RotateBy::create(1, 40));
    frames(3);
    // At 0.5 s the move has covered half of its 8 units, so x must stay at 14.
    node->stopActionByTag(5);
    frames(3);
    expectAt(*node, 14, 20);
    // The untouched rotation goes on to its full 30 + 40 = 70 degrees.
    EXPECT_NEAR(node->getRotation(), 70, kNear);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}
