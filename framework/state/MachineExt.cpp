/*
 * Wires a state machine from its XML description in two steps: load() connects states and events
 * that already exist and only remembers the start state's name, and onLoaded() enters that state
 * afterwards, once the transitions are in place.
 */
#include "framework/state/MachineExt.h"

#include <cstring>

void MachineExt::load(pugi::xml_node element) {
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        if (std::strcmp(child.name(), "transitions") == 0) {
            load_transitions(child);
        } else if (std::strcmp(child.name(), "params") == 0) {
            load_params(child);
        } else {
            load_other(child);
        }
    }
    // A missing attribute keeps the name from an earlier load(), while an empty one clears it, and
    // onLoaded() then starts nothing.
    if (pugi::xml_attribute start = element.attribute("start_state")) startState_ = start.value();
}

void MachineExt::load_transitions(pugi::xml_node element) {
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        pugi::xml_attribute declaration = child.first_attribute();
        if (!declaration) continue;
        FiniteState::State* source = findState(child.name());
        FiniteState::Event* event = findEvent(declaration.name());
        FiniteState::State* target = findState(declaration.value());
        if (source && event && target) source->add_transition(event->get_name(), target->get_name());
    }
}

void MachineExt::onLoaded() {
    if (startState_.empty()) return;
    if (FiniteState::State* first = findState(startState_)) start(first->get_name());
}
