/*
 * Checks a finite state machine in which states hold their transitions and callbacks while the
 * machine queues event ids and applies them to its current state. Most tests share a three-state
 * machine whose callbacks append to a journal, so activations and deactivations can be compared as
 * a list in order. The fixture adds states and events but no transitions; a test declares those it
 * needs, calls start(), pushes events and then calls process(). Two tests without the fixture
 * build their own machines, for empty callbacks and for lookups by id.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/state/FiniteState.h"

using FiniteState::CallBack;
using FiniteState::CallBackUpdate;
using FiniteState::Machine;
using FiniteState::State;

namespace {

enum StateId { kSleep, kCocking, kFire };
enum EventId { kSeeTarget, kReady, kLost };

// A turret-like machine whose callbacks write what happened into a journal.
class TurretTest : public testing::Test {
protected:
    // Stands for one state and writes into the fixture's journal through a pointer, so the entries
    // of all three states end up in one sequence.
    struct Recorder {
        std::vector<std::string>* journal;
        std::string name;
        void on() { journal->push_back("on:" + name); }
        void off() { journal->push_back("off:" + name); }
    };

    void SetUp() override {
        const char* names[] = {"sleep", "cocking", "fire"};
        // The state ids double as indexes into names and recorders_, so they must run from zero
        // without gaps and in this order.
        for (int id : {kSleep, kCocking, kFire}) {
            recorders_.push_back({&journal_, names[id]});
        }
        // A second loop is needed because the callbacks keep the address of a recorder. Were they
        // bound while recorders_ still grew, a push_back could reallocate the vector and leave the
        // earlier pointers dangling.
        for (int id : {kSleep, kCocking, kFire}) {
            State& state = machine_.add_state(id, CallBack(&recorders_[id], &Recorder::on));
            state.add_onDeactivateCallBack(CallBack(&recorders_[id], &Recorder::off));
            state.set_string_name(names[id]);
        }
        for (int id : {kSeeTarget, kReady, kLost}) machine_.add_event(id);
    }
    // Dereferences without a check, so the id must belong to an added state; for an unknown id the
    // machine returns null.
    State& at(int id) { return *machine_.state(id); }

    Machine machine_;
    std::vector<std::string> journal_;
    std::vector<Recorder> recorders_;
};

}  // namespace

TEST_F(TurretTest, TheFirstDeclarationOfAnEventHolds) {
    EXPECT_TRUE(at(kSleep).add_transition(kSeeTarget, kCocking));
    EXPECT_FALSE(at(kSleep).add_transition(kSeeTarget, kFire));
    EXPECT_FALSE(at(kSleep).add_transition(-1, kFire)) << "negative event ids are refused";
    EXPECT_TRUE(at(kSleep).add_transition(kLost, kFire)) << "the table grows past gaps";

    machine_.add_event(7);  // beyond the table
    // A target of -1 means that the event leads nowhere. Event 1 falls in the gap left between the
    // declared events 0 and 2, and event 7 lies past the end of the table; both must give -1.
    struct Case {
        int event;
        int target;
    } cases[] = {{kSeeTarget, kCocking}, {kReady, -1}, {kLost, kFire}, {7, -1}};
    // State::process only answers with a target id. The machine is never started here, and the
    // answers do not depend on the order of the calls.
    for (const Case& c : cases) {
        EXPECT_EQ(at(kSleep).process(*machine_.event(c.event)), c.target) << "event " << c.event;
    }
}

TEST_F(TurretTest, StartAndSwitchRunDeactivationThenActivation) {
    at(kSleep).add_transition(kSeeTarget, kCocking);
    machine_.start(kSleep);
    machine_.push_event(kSeeTarget);
    machine_.process();
    EXPECT_EQ(machine_.current_state(), &at(kCocking));
    EXPECT_EQ(journal_, (std::vector<std::string>{"on:sleep", "off:sleep", "on:cocking"}));
}

TEST_F(TurretTest, ABatchIsHandledInOrderAndEventsPushedMeanwhileWait) {
    at(kSleep).add_transition(kSeeTarget, kCocking);
    at(kCocking).add_transition(kReady, kFire);
    at(kFire).add_transition(kLost, kSleep);
    // Pushes an event from inside a callback, while the machine is still working through its
    // batch.
    struct Pusher {
        Machine* machine;
        void push() { machine->push_event(kLost); }
    } pusher{&machine_};
    at(kFire).add_onActivateCallBack(CallBack(&pusher, &Pusher::push));
    machine_.start(kSleep);

    machine_.push_event(kSeeTarget);
    machine_.push_event(kReady);
    // The batch is seetarget, ready: sleep goes to cocking, then cocking to fire. Activating fire
    // pushes lost, which would lead back to sleep if it were still handled in this call.
    machine_.process();
    EXPECT_EQ(machine_.current_state(), &at(kFire)) << "both events of the batch apply, in order";
    EXPECT_EQ(machine_.queued_events(), 1u) << "the event pushed by fire's activation waits";

    machine_.process();
    EXPECT_EQ(machine_.current_state(), &at(kSleep));
}

TEST_F(TurretTest, ATransitionToTheSameStateRunsItsCallbacksAgain) {
    at(kCocking).add_transition(kReady, kCocking);
    machine_.start(kCocking);
    // Drops the "on:cocking" written by start, so that the journal holds just what the transition
    // to itself causes.
    journal_.clear();
    machine_.push_event(kReady);
    machine_.process();
    EXPECT_EQ(machine_.current_state(), &at(kCocking));
    EXPECT_EQ(journal_, (std::vector<std::string>{"off:cocking", "on:cocking"}));
}

TEST_F(TurretTest, EventsWithoutTransitionAndUnknownIdsAreDropped) {
    // The target is not checked when the transition is declared; 42 is looked up when the event is
    // processed, and the machine then stays where it is.
    at(kSleep).add_transition(kSeeTarget, 42);  // a target that names no state
    machine_.start(kSleep);
    machine_.start(99);
    EXPECT_EQ(machine_.current_state(), &at(kSleep)) << "start of an unknown id is ignored";

    machine_.push_event(99);
    EXPECT_EQ(machine_.queued_events(), 0u) << "push of an unknown id is ignored";
    machine_.push_event(kReady);
    machine_.push_event(kSeeTarget);
    // Two events wait at this point: ready, which has no transition from sleep, and seetarget,
    // which leads to the missing state 42. Both must leave the queue without running a callback.
    journal_.clear();
    machine_.process();
    EXPECT_EQ(machine_.current_state(), &at(kSleep));
    EXPECT_TRUE(journal_.empty());
    EXPECT_EQ(machine_.queued_events(), 0u);
}

TEST_F(TurretTest, WithoutACurrentStateProcessDropsTheBatchAndUpdateDoesNothing) {
    at(kSleep).add_transition(kSeeTarget, kCocking);
    float seen = 0;
    struct Updater {
        float* seen;
        void update(float dt) { *seen += dt; }
    } updater{&seen};
    at(kSleep).set_updateCallback(CallBackUpdate(&updater, &Updater::update));

    machine_.push_event(kSeeTarget);
    machine_.process();
    machine_.update(0.5f);
    EXPECT_EQ(machine_.current_state(), nullptr);
    EXPECT_EQ(machine_.queued_events(), 0u) << "the batch is dropped, not kept for later";
    EXPECT_EQ(seen, 0.f);

    machine_.start(kSleep);
    machine_.process();
    machine_.update(0.25f);
    EXPECT_EQ(machine_.current_state(), &at(kSleep)) << "the dropped event does not come back";
    // The sum is 0.25 and not 0.75, so the earlier update of 0.5 without a current state never
    // reached the callback.
    EXPECT_EQ(seen, 0.25f);
}

TEST_F(TurretTest, LookupsByNameFallBackToTheSharedPlaceholder) {
    // Lookup by name returns a reference and lookup by id a pointer, hence the address taken here.
    // A failed lookup by name therefore cannot give null and hands out the placeholder instead.
    EXPECT_EQ(&machine_.state("cocking"), &at(kCocking));
    EXPECT_TRUE(machine_.is_exist_state("fire"));
    EXPECT_TRUE(machine_.is_exist_state(kFire));
    EXPECT_FALSE(machine_.is_exist_state(kFire + 1));
    EXPECT_FALSE(machine_.is_exist_event("seetarget")) << "events here have no string names";

    Machine other;
    for (State* dummy : {&machine_.state("nope"), &other.state("")}) {
        EXPECT_EQ(dummy->get_name(), -1);
        EXPECT_EQ(dummy->get_string_name(), "dummy");
    }
    EXPECT_EQ(&machine_.state("nope"), &other.state("x")) << "one placeholder for the process";
    EXPECT_EQ(machine_.event("nope").get_name(), -1);
    EXPECT_EQ(machine_.event("nope").get_string_name(), "dummy");
}

TEST(FiniteStateCallBack, NullObjectsAndFunctionsMakeEmptyCallbacks) {
    struct Target {
        int calls = 0;
        void hit() { ++calls; }
    } target;
    EXPECT_TRUE(CallBack().empty());
    // The casts give the null pointers a type, which a bare nullptr would not carry.
    EXPECT_TRUE(CallBack(static_cast<Target*>(nullptr), &Target::hit).empty());
    EXPECT_TRUE(CallBack(&target, static_cast<void (Target::*)()>(nullptr)).empty());

    Machine machine;
    State& state = machine.add_state(0, CallBack());
    state.add_onActivateCallBack(CallBack(&target, &Target::hit));
    // An empty callback may be added beside a real one; starting the machine must pass over it and
    // still call hit once.
    state.add_onActivateCallBack(CallBack());
    machine.start(0);
    EXPECT_EQ(target.calls, 1);
    state.clear_onActivateCallBack();
    machine.start(0);
    EXPECT_EQ(target.calls, 1);
}

TEST(FiniteStateLookup, TheFirstStateOrEventAddedWithAnIdIsFoundForSmallLargeAndNegativeIds) {
    Machine machine;
    for (int id : {3, 500, -2}) {
        State& first = machine.add_state(id);
        // Adds a second state with the same id. The address of the first is compared afterwards,
        // so adding must neither replace nor move what is already there.
        machine.add_state(id);
        FiniteState::Event& event = machine.add_event(id);
        machine.add_event(id);
        EXPECT_EQ(machine.state(id), &first) << id;
        EXPECT_EQ(machine.event(id), &event) << id;
    }
    // Ids 4, 63 and 64 lie between the added 3 and 500 but were never added, so the lookup must
    // not mistake a gap for an entry.
    EXPECT_EQ(machine.state(4), nullptr);
    EXPECT_EQ(machine.event(63), nullptr);
    EXPECT_EQ(machine.state(64), nullptr);
}

TEST_F(TurretTest, AnEventIsIgnoredOnlyWhenNothingWaitsAndItLeadsNowhere) {
    at(kSleep).add_transition(kSeeTarget, kCocking);
    EXPECT_TRUE(machine_.ignores(kSeeTarget)) << "no current state";
    machine_.start(kSleep);
    EXPECT_FALSE(machine_.ignores(kSeeTarget));
    EXPECT_TRUE(machine_.ignores(kLost));
    EXPECT_TRUE(machine_.ignores(99));
    machine_.push_event(kReady);
    EXPECT_FALSE(machine_.ignores(kLost)) << "a waiting event is handled by the next process";
    // Ready has no transition from sleep, so this empties the queue and leaves sleep current for
    // the next step.
    machine_.process();
    // Inside a batch, a pushed event waits for the next one.
    struct Probe {
        Machine* machine;
        // Starts as true so that the final expectation also fails if the callback never runs.
        bool ignored = true;
        void check() { ignored = machine->ignores(kLost); }
    } probe{&machine_};
    at(kCocking).add_onActivateCallBack(CallBack(&probe, &Probe::check));
    machine_.push_event(kSeeTarget);
    machine_.process();
    // Cocking has no transition for lost, yet the event is not ignored: during a batch the current
    // state may still change before the event's turn comes.
    EXPECT_FALSE(probe.ignored);
}
