/*
 * Tests how the action manager steps actions on nodes: the progress they are given, the order of
 * targets and actions, and what happens when a step runs, stops or pauses others or lets its own
 * target go. Probes append their name to a shared journal at each update, so a string such as
 * "abx" shows who was stepped and in what order, and a hook on the probe makes changes in the
 * middle of a step. step calls the manager's update alone; the two tests that need the release
 * pool drained first run a whole director frame with no time passing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "support/Misuse.h"

using namespace engine;

namespace {

// A timed action that records every progress value and its stop, and can run a hook per step.
class Probe : public ActionInterval {
public:
    // The journal is not owned and has to outlive the probe.
    Probe(float duration, std::string name, std::string* journal)
        : ActionInterval(duration), name_(std::move(name)), journal_(journal) {}
    // Carries over duration, name and journal, but not the recorded progress, the hook or the stop
    // count.
    Probe* clone() const override { return createAutoreleased<Probe>(getDuration(), name_, journal_); }
    // The name is logged before the hook runs, so a hook can read the journal with its own entry
    // in it. The hook comes last because it may stop this action or release its target.
    void update(float t) override {
        progress.push_back(t);
        *journal_ += name_;
        if (onStep) onStep();
    }
    // Counts, then hands on to the base class, whose own stop work still has to happen.
    void stop() override {
        ++stops;
        ActionInterval::stop();
    }

    const std::string& name() const { return name_; }

    std::vector<float> progress;
    std::function<void()> onStep;
    int stops = 0;

private:
    std::string name_;
    std::string* journal_;
};

// Counts its updates in an integer that belongs to the test and must outlive the action.
class Mark : public ActionInstant {
public:
    explicit Mark(int* fired) : fired_(fired) {}
    Mark* clone() const override { return createAutoreleased<Mark>(fired_); }
    void update(float) override { ++*fired_; }

private:
    int* fired_;
};

class ActionManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // The director is shared by the whole process, so what an earlier test left behind is
        // cleared first.
        Director::instance().reset();
        node = makeRef<Node>();
        // A node that has not entered, or has exited, is not stepped, so without this call the
        // journal would stay empty.
        node->onEnter();
    }
    void TearDown() override {
        node.reset();
        Director::instance().reset();
    }
    ActionManager& manager() { return Director::instance().getActionManager(); }
    // An eighth of a second is exact in binary, so repeated steps add up without rounding: two
    // make exactly 0.25.
    void step(float dt = 0.125f) { manager().update(dt); }
    // The caller gets no reference of its own; a test that reads a probe after the manager may
    // have let it go takes a RefPtr to it.
    Probe* probe(float duration, std::string name) {
        return createAutoreleased<Probe>(duration, std::move(name), &journal);
    }

    RefPtr<Node> node;
    std::string journal;
};

}  // namespace

TEST_F(ActionManagerTest, InstantActionsTakeEffectAtTheNextStepNotInsideRunAction) {
    int fired = 0;
    node->runAction(createAutoreleased<Mark>(&fired));
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    step();
    EXPECT_EQ(fired, 1);
}

TEST_F(ActionManagerTest, IntervalProgressStartsAtZeroOnTheFirstStepAndEndsAtOne) {
    struct Case {
        float duration;
        std::vector<float> progress;
    };
    // With steps of 0.125 and the first counting no time, 0.25 gives 0, 0.125 / 0.25 = 0.5 and 1.
    // For 0.3 the last step reaches 0.375 / 0.3 = 1.25, which is capped at 1. A zero duration goes
    // straight to 1 on its first step.
    const Case cases[] = {
        {0.25f, {0, 0.5f, 1}},
        {0.3f, {0, 0.125f / 0.3f, 0.25f / 0.3f, 1}},
        {0, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        Probe* p = probe(c.duration, "p");
        RefPtr<Probe> keep(p);
        node->runAction(p);
        // Six steps are more than the longest case needs, so an update after the end would show up
        // in the count below.
        for (int i = 0; i < 6; ++i) step();
        ASSERT_EQ(p->progress.size(), c.progress.size());
        for (std::size_t i = 0; i < c.progress.size(); ++i) EXPECT_FLOAT_EQ(p->progress[i], c.progress[i]);
        EXPECT_EQ(p->stops, 1);
        // Finishing clears the target, while the original target can still be read.
        EXPECT_EQ(p->getTarget(), nullptr);
        EXPECT_EQ(p->getOriginalTarget(), node.get());
    }
}

TEST_F(ActionManagerTest, TagsFindAndStopTheFirstMatchAndCopiesDoNotCarryTheTag) {
    Probe* a = probe(1, "a");
    Probe* b = probe(1, "b");
    Probe* c = probe(1, "c");
    a->setTag(5);
    b->setTag(5);
    c->setTag(6);
    for (Probe* p : {a, b, c}) node->runAction(p);
    // Both a and b carry tag 5; the one run first is found.
    EXPECT_EQ(node->getActionByTag(5), a);
    EXPECT_EQ(node->getActionByTag(Action::kInvalidTag), nullptr);
    RefPtr<Probe> keepA(a);
    node->stopActionByTag(5);
    EXPECT_EQ(a->stops, 1) << "stopping runs the stop hook";
    EXPECT_EQ(node->getActionByTag(5), b);
    // runAction hands back the action it was given, and a tag set while it runs is still found by
    // the calls below.
    node->runAction(probe(1, "d"))->setTag(6);
    RefPtr<Probe> keepC(c);
    node->stopAllActionsByTag(6);
    // c and d went together, which leaves only b.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(c->stops, 1);

    // b is tagged and running at this moment; neither its tag nor its target passes to the copy.
    Probe* copy = b->clone();
    EXPECT_EQ(copy->getTag(), Action::kInvalidTag);
    EXPECT_EQ(copy->getDuration(), 1);
    EXPECT_EQ(copy->getTarget(), nullptr);
}

TEST_F(ActionManagerTest, AnActionAlreadyRunningIsNotRunTwice) {
    Probe* p = probe(1, "p");
    node->runAction(p);
    auto other = makeRef<Node>();
    // Refused although the target differs: the action stays with the node that runs it.
    other->runAction(p);
    node->runAction(p);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, StepsTargetsInOrderAndEachTargetsActionsInRunOrder) {
    auto second = makeRef<Node>();
    second->onEnter();
    node->runAction(probe(1, "a"));
    second->runAction(probe(1, "x"));
    node->runAction(probe(1, "b"));
    step();
    // b was run after x, yet comes before it: targets are stepped in the order of their first
    // action, with all of a target's actions together.
    EXPECT_EQ(journal, "abx");
    manager().pauseTarget(node.get());
    step();
    EXPECT_EQ(journal, "abxx");
    manager().resumeTarget(node.get());
    step();
    // A resumed target returns to its old place ahead of the second one, so this step adds "abx"
    // and not "xab".
    EXPECT_EQ(journal, "abxxabx");
}

TEST_F(ActionManagerTest, StepsMayRunAndStopActionsOfAnyTarget) {
    auto other = makeRef<Node>();
    other->onEnter();
    Probe* first = probe(1, "1");
    Probe* doomed = probe(1, "d");
    Probe* spawned = nullptr;
    first->onStep = [&] {
        // Makes the changes on the first step only; otherwise every step would run two more
        // probes.
        if (spawned) return;
        node->stopAction(doomed);                                        // later in this step: skipped
        spawned = static_cast<Probe*>(other->runAction(probe(1, "s")));  // waits for the next step
        node->runAction(probe(1, "n"));
    };
    node->runAction(first);
    node->runAction(doomed);
    step();
    EXPECT_EQ(journal, "1");
    step();
    // The second step adds "1ns": n belongs to the first target and so comes before s, although s
    // was run earlier.
    EXPECT_EQ(journal, "11ns");

    // An action stopping every action of its own target, itself included.
    journal.clear();
    Probe* wiper = probe(1, "w");
    wiper->onStep = [&] { node->stopAllActions(); };
    // Held because the probe is dropped by the manager in the middle of its own update, and its
    // stop count is read afterwards.
    RefPtr<Probe> keep(wiper);
    node->runAction(wiper);
    step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(wiper->stops, 1);
}

TEST_F(ActionManagerTest, AnActionMayRemoveAndReleaseItsOwnTarget) {
    auto parent = makeRef<Node>();
    parent->onEnter();
    Node* child = Node::create();
    parent->addChild(child);
    Director::instance().mainLoop(0);  // drain the pool: parent holds the only reference
    Probe* p = probe(1, "p");
    // This gives up the parent's reference, the last one outside the manager, while the child's
    // action is still being updated.
    p->onStep = [&] { child->removeFromParent(); };
    child->runAction(p);
    child->runAction(probe(1, "q"));
    step();
    EXPECT_EQ(journal, "p") << "the removal's cleanup stopped the rest";
    // Counts over all targets, so it also shows that the removed child left no entry behind.
    EXPECT_EQ(manager().getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, ExitedTargetsStopSteppingWithinTheSameStep) {
    Probe* exiter = probe(1, "e");
    exiter->onStep = [&] {
        // The probe's own entry is already in the journal, so this holds on the first step only.
        // After re-entering the journal reads "ee", the node stays entered and z gets its turn.
        if (journal == "e") node->onExit();
    };
    node->runAction(exiter);
    node->runAction(probe(1, "z"));
    step();
    EXPECT_EQ(journal, "e");
    step();
    EXPECT_EQ(journal, "e");
    node->onEnter();
    step();
    EXPECT_EQ(journal, "eez");
}

// The instant has finished when its update pauses the node, and must be taken out all the same. If
// it stayed, entering again and stepping would fire it a second time.
TEST_F(ActionManagerTest, FinishedInstantInsideAPausingStepIsNotRepeated) {
    int fired = 0;
    class PausingMark : public Mark {
    public:
        PausingMark(int* fired, Node* node) : Mark(fired), node_(node) {}
        void update(float t) override {
            Mark::update(t);
            node_->onExit();
        }

    private:
        Node* node_;
    };
    node->runAction(createAutoreleased<PausingMark>(&fired, node.get()));
    step();
    node->onEnter();
    step();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Runs and stops in a long mixed order, stepping between them, against a plain model of the
// stepping order: targets by their first current action, each target's actions in run order.
TEST_F(ActionManagerTest, SteppingOrderHoldsThroughManyRunsAndStops) {
    constexpr int kTargets = 4;
    std::vector<RefPtr<Node>> targets;
    for (int i = 0; i < kTargets; ++i) {
        targets.push_back(makeRef<Node>());
        targets.back()->onEnter();
    }
    // A target that loses its last action leaves this list and goes to the end when it next runs
    // one.
    std::vector<int> modelOrder;                       // targets in stepping order
    std::vector<std::vector<Probe*>> model(kTargets);  // each target's actions in run order
    std::vector<RefPtr<Probe>> keep;
    unsigned seed = 7;
    // Wrapping of unsigned arithmetic is well defined, so the sequence is the same everywhere. The
    // upper bits are used because the low bits of such a generator repeat after short cycles.
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    int named = 0;
    for (int round = 0; round < 300; ++round) {
        int t = int(next(kTargets));
        auto& actions = model[std::size_t(t)];
        // A target without actions has nothing to stop and always runs one; otherwise about two
        // rounds in three run and one stops, so the lists tend to grow.
        if (actions.empty() || next(3) != 0) {
            // Far too long to finish here: 300 rounds pass at most 37.5 seconds, so actions leave
            // only through the stops the model knows of. Names start over at A after 26.
            Probe* p = probe(1e6f, std::string(1, char('A' + named++ % 26)));
            // The model holds plain pointers; these references keep every probe alive.
            keep.emplace_back(p);
            if (actions.empty()) modelOrder.push_back(t);
            actions.push_back(p);
            targets[std::size_t(t)]->runAction(p);
        } else {
            std::size_t which = next(unsigned(actions.size()));
            targets[std::size_t(t)]->stopAction(actions[which]);
            actions.erase(actions.begin() + std::ptrdiff_t(which));
            if (actions.empty()) std::erase(modelOrder, t);
        }
        // Steps in about one round of four, so that several runs and stops pile up between two
        // steps.
        if (next(4) != 0) continue;
        std::string expected;
        for (int target : modelOrder)
            for (Probe* p : model[std::size_t(target)]) expected += p->name();
        journal.clear();
        step();
        // Fatal, because once the manager and the model disagree, the later rounds say nothing
        // new.
        ASSERT_EQ(journal, expected) << "round " << round;
    }
}

// Calls the rules forbid fail loudly in debug and sanitizer builds and are refused in release
// builds; a null action, which content can produce, is only ignored.
TEST_F(ActionManagerTest, ProgrammerErrorsFailLoudlyAndNullActionsAreIgnored) {
    auto runWithoutTarget = [this] { manager().addAction(probe(1, "t"), nullptr, false); };
    EXPECT_MISUSE(runWithoutTarget(), "without target");
    EXPECT_EQ(manager().getNumberOfRunningActions(), 0u);

    auto stepInsideStep = [this] {
        Probe* nested = probe(1, "n");
        // The step inside the manager's own update has to be refused; carried out, it would update
        // this probe again and call the hook without end.
        nested->onStep = [this] { step(); };
        node->runAction(nested);
        step();
    };
    EXPECT_MISUSE(stepInsideStep(), "ActionManager.*inside update");
    // Only where asserts do not abort does the outer step run to its end and leave one entry in
    // the journal.
    if (!kAssertsAbort) {
        EXPECT_EQ(journal, "n") << "the inner update did nothing";
    }

    Scheduler& scheduler = Director::instance().getScheduler();
    // The same rule for the scheduler: a scheduled callback that calls the scheduler's update
    // while it is already under way.
    auto schedulerInsideScheduler = [&] {
        node->schedule([&](float) { scheduler.update(1); }, "nested");
        scheduler.update(0.125f);
    };
    EXPECT_MISUSE(schedulerInsideScheduler(), "Scheduler.*inside update");

    EXPECT_EQ(node->runAction(nullptr), nullptr);
}

// A target whose last reference went during its own step dies when the next target's turn comes;
// what its destruction does to other targets' actions holds for the rest of the step.
TEST_F(ActionManagerTest, ATargetDyingBetweenStepsMayStopTheNextTargetsActions) {
    class Stopper : public Node {
    public:
        ~Stopper() override {
            if (victim) victim->stopAllActions();
        }
        // A plain pointer, so the victim has to outlive this node. The test declares `second`
        // before `first`, which keeps that true even if `first` lives until the end of the test.
        Node* victim = nullptr;
    };
    auto second = makeRef<Node>();
    second->onEnter();
    RefPtr<Stopper> first = makeRef<Stopper>();
    first->onEnter();
    first->victim = second.get();
    Probe* dropper = probe(1, "d");
    // Drops the test's only reference to the first target while that target is being stepped.
    dropper->onStep = [&first] { first.reset(); };
    first->runAction(dropper);
    Probe* victim = probe(1, "v");
    RefPtr<Probe> keep(victim);
    second->runAction(victim);
    step();
    EXPECT_EQ(journal, "d");
    // The victim is stopped before its turn: its stop is counted, but its name never reaches the
    // journal.
    EXPECT_EQ(victim->stops, 1);
    EXPECT_EQ(manager().getNumberOfRunningActions(), 0u);
}

// The manager keeps a timed action's time while it runs it; the action reads it there, and takes
// it back when it leaves, whether it finished, was stopped or its target was paused before.
TEST_F(ActionManagerTest, ARunningTimedActionReportsTheTimeTheManagerKeeps) {
    Probe* p = probe(1, "p");
    RefPtr<Probe> keep(p);
    node->runAction(p);
    EXPECT_TRUE(p->isFirstTick());
    step();
    EXPECT_FALSE(p->isFirstTick());
    EXPECT_FLOAT_EQ(p->getElapsed(), 0) << "the first step counts no time";
    step();
    step();
    // Three steps so far: the first counts nothing and the other two add 0.125 each.
    EXPECT_FLOAT_EQ(p->getElapsed(), 0.25f);
    manager().pauseTarget(node.get());
    step();
    EXPECT_FLOAT_EQ(p->getElapsed(), 0.25f) << "paused";
    manager().resumeTarget(node.get());
    step();
    EXPECT_FLOAT_EQ(p->getElapsed(), 0.375f);
    EXPECT_FALSE(p->isDone());
    node->stopAction(p);
    EXPECT_FLOAT_EQ(p->getElapsed(), 0.375f) << "kept after leaving";
    EXPECT_FALSE(p->isFirstTick());

    // Run again, it starts over; stopped before its first step, it reports none.
    node->runAction(p);
    EXPECT_FLOAT_EQ(p->getElapsed(), 0);
    EXPECT_TRUE(p->isFirstTick());
    node->stopAction(p);
    EXPECT_TRUE(p->isFirstTick());

    Probe* finished = probe(0.25f, "f");
    RefPtr<Probe> keepFinished(finished);
    node->runAction(finished);
    // Time reads 0, 0.125 and 0.25, so the third step finishes the probe; the fourth shows that it
    // is not stopped again.
    for (int i = 0; i < 4; ++i) step();
    EXPECT_EQ(finished->stops, 1);
    EXPECT_TRUE(finished->isDone());
    EXPECT_FLOAT_EQ(finished->getElapsed(), 0.25f);
}

// A target whose last reference goes during its step, and which its action then takes again,
// lives on with its actions.
TEST_F(ActionManagerTest, ATargetReleasedAndRetainedWithinItsStepLivesOn) {
    auto parent = makeRef<Node>();
    parent->onEnter();
    Node* child = Node::create();
    parent->addChild(child);
    Director::instance().mainLoop(0);  // drain the pool: parent holds the only reference
    RefPtr<Node> adopted;
    Probe* mover = probe(1, "m");
    mover->onStep = [&] {
        // On later steps the child already belongs to the test, so the move happens once.
        if (adopted) return;
        parent->removeChild(child, false);  // the last reference, and the child keeps its actions
        // Taking the child by its plain pointer works here only because the manager has not yet
        // destroyed it: it is still in the middle of the child's step.
        adopted = child;
    };
    child->runAction(mover);
    child->runAction(probe(1, "n"));
    step();
    EXPECT_EQ(journal, "m") << "the removal paused the child";
    // The test's reference is the only one left, so the manager has given up its hold without
    // destroying the child.
    ASSERT_EQ(adopted->referenceCount(), 1u);
    EXPECT_EQ(adopted->getNumberOfRunningActions(), 2u);
    // Entering resumes both actions. The mover's hook now returns at once, and the step adds "mn".
    adopted->onEnter();
    step();
    EXPECT_EQ(journal, "mmn");
}
