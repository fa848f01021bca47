/*
 * Checks how a state machine is wired from an XML description whose state and event names refer to
 * objects already made in code. A small machine subclass registers three states and three events
 * and records the calls to its loading hooks. A helper parses the text, runs load() and then
 * onLoaded(), and answers where an event leads from a state. The tests cover a full description,
 * entries with unknown names and a start state that does not exist.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "framework/state/MachineExt.h"

namespace {

enum StateId { kSleep, kCocking, kReadyFire };
enum EventId { kSeeTarget, kReady, kLost };

// States and events are made in code, as a unit's machine does; the description wires them.
class UnitMachine : public MachineExt {
public:
    // The loop index becomes the id, so both name arrays must follow the order of the enums. The
    // names must match the element and attribute names used in the descriptions below.
    UnitMachine() {
        const char* states[] = {"sleep", "cocking", "readyfire"};
        const char* events[] = {"seetarget", "ready", "lost"};
        for (int id = 0; id < 3; ++id) {
            add_state(id).set_string_name(states[id]);
            add_event(id).set_string_name(events[id]);
        }
    }
    std::vector<std::string> hooks;

protected:
    void load_params(pugi::xml_node element) override {
        hooks.push_back(std::string("params:") + element.attribute("firedelay").value());
    }
    void load_other(pugi::xml_node element) override {
        hooks.push_back(std::string("other:") + element.name());
    }
};

struct Loaded {
    pugi::xml_document document;
    UnitMachine machine;
    explicit Loaded(const char* xml) {
        // A constructor has to use EXPECT here, since the ASSERT macros return from the function
        // they stand in.
        EXPECT_TRUE(document.load_string(xml));
        machine.load(document.first_child());
        machine.onLoaded();
    }
    // Where the event leads from the state, by names.
    int target(const char* state, const char* event) {
        return machine.state(state).process(machine.event(event));
    }
};

}  // namespace

TEST(MachineExt, LoadsTransitionsHooksAndTheStartState) {
    Loaded loaded(R"(
        <machine_unit start_state="sleep">
          <params firedelay="0.5"/>
          <transitions>
            <sleep seetarget="cocking" ready="readyfire"/>
            <cocking ready="readyfire"/>
            <cocking lost="sleep"/>
            <cocking ready="sleep"/>
          </transitions>
          <mover/>
        </machine_unit>)");
    // The transitions element reaches neither hook, while an element the loader does not know,
    // such as mover, is handed to load_other.
    EXPECT_EQ(loaded.machine.hooks, (std::vector<std::string>{"params:0.5", "other:mover"}));
    EXPECT_EQ(loaded.machine.current_state(), &loaded.machine.state("sleep"));

    // For cocking, ready is declared twice: first to readyfire, later to sleep. The expected
    // target is readyfire, as a later element adds new events but does not override old ones.
    struct Case {
        const char* state;
        const char* event;
        int target;
    } cases[] = {
        {"sleep", "seetarget", kCocking},
        {"sleep", "ready", -1},            // further attributes of an element are ignored
        {"cocking", "ready", kReadyFire},  // the first declaration wins
        {"cocking", "lost", kSleep},       // several elements for one state
        {"readyfire", "lost", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loaded.target(c.state, c.event), c.target) << c.state << "/" << c.event;
}

TEST(MachineExt, SkipsEntriesItCannotResolve) {
    Loaded loaded(R"(
        <machine_unit>
          <transitions>
            <sleep/>
            <sleep seetarget="nowhere"/>
            <sleep teleport="cocking"/>
            <dreaming seetarget="cocking"/>
            <sleep seetarget="cocking"/>
            <!-- a comment -->
          </transitions>
        </machine_unit>)");
    EXPECT_EQ(loaded.target("sleep", "seetarget"), kCocking)
        << "the element without attributes and the unknown names are skipped, the valid entry holds";
    // The unknown name "dreaming" resolves to the placeholder, which all machines in the process
    // share. A transition stored there would show up in every later failed lookup.
    EXPECT_EQ(loaded.machine.state("dummy").process(loaded.machine.event("seetarget")), -1)
        << "nothing was written into the placeholder";
    EXPECT_EQ(loaded.machine.current_state(), nullptr) << "no start_state, nothing started";
}

TEST(MachineExt, AMisspeltStartStateLeavesTheMachineStandingStill) {
    Loaded loaded(R"(
        <machine_unit start_state="slep">
          <transitions><sleep seetarget="cocking"/></transitions>
        </machine_unit>)");
    EXPECT_EQ(loaded.machine.start_state_name(), "slep");
    EXPECT_EQ(loaded.machine.current_state(), nullptr);
    // Runs a few frames as a game would. With no current state the pushed event is dropped by
    // process, so the queue does not grow from frame to frame.
    for (int frame = 0; frame < 3; ++frame) {
        loaded.machine.push_event(kSeeTarget);
        loaded.machine.process();
        loaded.machine.update(1.f / 60);
    }
    EXPECT_EQ(loaded.machine.current_state(), nullptr);
    EXPECT_EQ(loaded.machine.queued_events(), 0u);
}
