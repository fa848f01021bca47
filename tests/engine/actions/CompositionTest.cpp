/*
 * Checks the containers that combine actions: Sequence, Spawn, Repeat and RepeatForever, alone,
 * nested and eased. Instant note() actions append a letter to the journal, so its text shows which
 * children ran, how often and in what order, while node properties show how far the timed children
 * got. Time moves only through frame(), frames() and runToEnd(); a default step is 0.25 s and an
 * action's first step is time zero. So an action of 1 s needs five steps, and the step counts
 * returned by runToEnd() can be checked exactly.
 */
#include <gtest/gtest.h>

#include <string>

#include "ActionsFixture.h"
#include "engine/actions/Blink.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CurveEase.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"

using namespace engine;

namespace {

class CompositionTest : public ActionsFixture {
protected:
    // An instant action that appends its mark to the journal.
    CallFunc* note(char mark) {
        // The mark is copied because note() returns long before the action runs; the journal is
        // reached through the fixture, which outlives the step.
        return CallFunc::create([this, mark] { journal += mark; });
    }

    std::string journal;
};

}  // namespace

TEST_F(CompositionTest, SequenceAndSpawnSkipNullAndInfiniteChildren) {
    auto forever = [] { return RepeatForever::create(RotateBy::create(1, 360)); };
    RefPtr<Sequence> sequence =
        Sequence::create({nullptr, MoveBy::create(1, {4, 0}), forever(), DelayTime::create(0.5f), nullptr});
    // Only the move and the delay remain, so the duration is 1 + 0.5 s. A spawn takes its longest
    // remaining child instead, here the 2 s delay.
    EXPECT_EQ(sequence->size(), 2u);
    EXPECT_EQ(sequence->getDuration(), 1.5f);
    RefPtr<Spawn> spawn =
        Spawn::create({forever(), nullptr, MoveBy::create(1, {4, 0}), DelayTime::create(2)});
    EXPECT_EQ(spawn->size(), 2u);
    EXPECT_EQ(spawn->getDuration(), 2);

    // Steps at 0, 0.25 and so on up to 1.5 s make seven.
    EXPECT_EQ(runToEnd(*node, sequence.get()), 7);
    EXPECT_EQ(node->getPositionX(), 14);
    EXPECT_EQ(node->getRotation(), 30) << "the skipped spinner never ran";
}

TEST_F(CompositionTest, EmptyAndSingleChildContainersFinishLikeTheirContent) {
    // A container with no duration still needs one step to finish, because nothing completes
    // inside runAction.
    EXPECT_EQ(runToEnd(*node, Spawn::create({})), 1);
    EXPECT_EQ(runToEnd(*node, Sequence::create({})), 1);
    EXPECT_EQ(runToEnd(*node, Sequence::create({MoveTo::create(1, {0, 0})})), 5);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(runToEnd(*node, Spawn::create({note('a')})), 1);
    EXPECT_EQ(journal, "a");
}

TEST_F(CompositionTest, ALongStepRunsEveryCrossedChildOnceAndInOrder) {
    node->runAction(
        Sequence::create({note('a'), DelayTime::create(0.5f), note('b'), note('c'),
                          MoveBy::create(0.5f, {10, 0}), note('d'), DelayTime::create(1), note('e')}));
    EXPECT_EQ(journal, "") << "nothing happens inside runAction";
    frame();
    EXPECT_EQ(journal, "a");
    // The delay uses 0.5 s of this step and the remaining 0.25 s goes to the 0.5 s move, so x goes
    // from 10 to 15.
    frame(0.75f);  // past b, c and half of the move
    EXPECT_EQ(journal, "abc");
    EXPECT_NEAR(node->getPositionX(), 15, 1e-4f);
    // The step is far longer than the 1.25 s left; the move must still land exactly on its end and
    // the last two notes run once each.
    frame(10);
    EXPECT_EQ(journal, "abcde");
    EXPECT_NEAR(node->getPositionX(), 20, 1e-4f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositionTest, SpawnFinishesShortChildrenOnTimeAndStartsAllAtOnce) {
    node->runAction(
        Spawn::create({MoveBy::create(0.5f, {10, 0}), Sequence::create({DelayTime::create(0.75f), note('x')}),
                       note('s'), ScaleTo::create(1, 3)}));
    frame();
    EXPECT_EQ(journal, "s");
    // These steps reach 0.5 s, where the short move is complete while the note behind the 0.75 s
    // delay is still to come.
    frames(2);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-4f);
    EXPECT_EQ(journal, "s");
    frame();
    EXPECT_EQ(journal, "sx");
    frame();
    EXPECT_EQ(node->getScale(), 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositionTest, RepeatRestartsItsSequenceSoInstantEffectsCountExactly) {
    // Small steps, one step for everything, and steps that end exactly on lap boundaries.
    for (float dt : {0.1f, 100.f, 0.25f}) {
        SCOPED_TRACE(dt);
        journal.clear();
        // Each step size gets a fresh node, so x ends at 10 + 3 laps of 1 = 13 every time.
        auto target = makeNode();
        auto* lap = Sequence::create({note('x'), MoveBy::create(0.5f, {1, 0}), note('y')});
        runToEnd(*target, Repeat::create(lap, 3), dt);
        EXPECT_EQ(journal, "xyxyxy");
        EXPECT_NEAR(target->getPositionX(), 13, 1e-4f);
    }
    journal.clear();
    runToEnd(*node, Repeat::create(Repeat::create(note('i'), 2), 3));
    EXPECT_EQ(journal, "iiiiii");
    journal.clear();
    // Zero laps must not run the child even once, although the action itself still takes a step to
    // finish.
    runToEnd(*node, Repeat::create(note('z'), 0));
    EXPECT_EQ(journal, "");
}

TEST_F(CompositionTest, RepeatForeverCarriesLeftoverTimeAndCountsLaps) {
    node->runAction(RepeatForever::create(Sequence::create({note('l'), DelayTime::create(0.5f)})));
    node->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    frame();
    EXPECT_EQ(journal, "l");
    // Laps begin at 0, 0.5 and 1 s, and the note opens a lap, so landing on 1 s already gives the
    // third letter.
    frames(8, 0.125f);  // one second more: two laps
    EXPECT_EQ(journal, "lll");
    EXPECT_NEAR(node->getRotation(), 390, 1e-3f);
    // From 1 s to 2.75 s, laps open at 1.5, 2 and 2.5 s, adding three letters within one step.
    // Dropping the leftover time at a lap end would lose some of them and leave the rotation
    // short.
    frame(1.75f);
    EXPECT_EQ(journal, "llllll");
    EXPECT_NEAR(node->getRotation(), 30 + 360 * 2.75f, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    // Instant laps run once per step, whatever the step.
    node->stopAllActions();
    journal.clear();
    auto target = makeNode();
    target->runAction(RepeatForever::create(note('i')));
    // A lap without duration never uses up the step, so it is limited to one per step; otherwise
    // this loop could not end.
    frames(3, 10);
    EXPECT_EQ(journal, "iii");
}

TEST_F(CompositionTest, StoppingAContainerStopsTheChildInProgress) {
    node->runAction(Sequence::create({DelayTime::create(0.25f), Blink::create(1, 4), note('n')}))->setTag(9);
    node->runAction(Spawn::create({Blink::create(2, 8)}))->setTag(10);
    // At 0.5 s the sequence is 0.25 s into its blink, so stopping the container must reach the
    // child that is running.
    frames(3);
    node->stopActionByTag(9);
    node->stopActionByTag(10);
    EXPECT_TRUE(node->isVisible()) << "the blinks restored the visibility";
    frames(8);
    EXPECT_EQ(journal, "");
}

TEST_F(CompositionTest, RemovingTheTargetMidSequenceEndsItSafely) {
    auto parent = makeNode();
    Node* child = Node::create();
    parent->addChild(child);
    auto* sibling = Node::create();
    parent->addChild(sibling);
    frame();  // the pool lets go: the parent holds the only references
    child->runAction(
        Sequence::create({DelayTime::create(0.25f), note('a'), RemoveSelf::create(), note('b')}));
    child->runAction(Repeat::create(Sequence::create({note('r'), RemoveSelf::create(), note('q')}), 5));
    sibling->runAction(MoveBy::create(0.5f, {2, 0}));
    // In the first step the delay is still waiting while the repeat runs its note and removes the
    // child. That drops the last reference, so child dangles after this line and is not used
    // again.
    frames(4);
    EXPECT_EQ(journal, "r") << "the first removal stopped everything on the child";
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(sibling->getPositionX(), 2);
    EXPECT_EQ(Director::instance().getActionManager().getNumberOfRunningActions(), 0u);
}

// Held elsewhere, the target outlives its removal, and the clean-up stops the very sequence
// that removes it.
TEST_F(CompositionTest, RemovingAHeldTargetWithCleanUpEndsItsSequenceSafely) {
    auto parent = makeNode();
    RefPtr<Node> child(Node::create());
    parent->addChild(child.get());
    child->runAction(Sequence::create({DelayTime::create(0.25f), RemoveSelf::create(), note('b')}));
    // The removal comes at 0.25 s, in the same step that would otherwise go on to the note.
    frames(4);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(journal, "");
}

TEST_F(CompositionTest, ReversedSequenceRunsReversedChildrenBackwards) {
    RefPtr<Sequence> there =
        Sequence::create({MoveBy::create(0.5f, {10, 0}), note('m'), RotateBy::create(0.5f, 90)});
    // The reverse is a turn of -90, the note again, then a move of -10, so the journal gets a
    // second letter.
    RefPtr<Sequence> back = there->reverse();
    ASSERT_TRUE(back);
    runToEnd(*node, there.get());
    node->runAction(back.get());
    frames(3);
    EXPECT_NEAR(node->getRotation(), 30, 1e-4f) << "the rotation is undone first";
    EXPECT_NEAR(node->getPositionX(), 20, 1e-4f);
    frames(2);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4f);
    EXPECT_EQ(journal, "mm");
    // One child that cannot be reversed makes the whole sequence irreversible.
    EXPECT_EQ(Sequence::create({MoveTo::create(1, {0, 0})})->reverse(), nullptr) << "MoveTo has no reverse";
}

TEST_F(CompositionTest, EasedContainersNeverRepeatOrLoseInstantChildren) {
    // Back easing sends the sequence's time backwards and past its end.
    runToEnd(*node,
             EaseBackInOut::create(Sequence::create({note('a'), MoveBy::create(0.5f, {1, 0}), note('b'),
                                                     MoveBy::create(0.5f, {1, 0}), note('c')})),
             0.05f);
    // The curve dips below zero after the first note has run and passes 1 before it settles, so a
    // sequence that replayed crossed children would log letters twice.
    EXPECT_EQ(journal, "abc");
    EXPECT_NEAR(node->getPositionX(), 12, 1e-4f);
}

TEST_F(CompositionTest, AbsurdLapCountsCannotHangAFrame) {
    int calls = 0;
    auto* count = CallFunc::create([&] { ++calls; });
    runToEnd(*node, Repeat::create(count, 4000000000u));
    // The child has no duration, so the whole repeat falls into one step. It stops at the cap and
    // finishes, dropping the laps that are left.
    EXPECT_EQ(calls, int(Repeat::kMaxLapsPerStep));

    calls = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({CallFunc::create([&] { ++calls; }), DelayTime::create(1e-9f)})));
    // The first step at time zero makes one call. The second would owe about a billion laps of
    // 1e-9 s and is cut off at the cap.
    frames(2, 1);
    EXPECT_EQ(calls, 1 + int(RepeatForever::kMaxLapsPerStep));
}
