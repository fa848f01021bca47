#pragma once

#include <string>

#include <pugixml.hpp>

#include "framework/state/FiniteState.h"

// A state machine whose transitions and start state come from a description:
//
//   <machine_unit start_state="sleep">
//     <transitions>
//       <sleep seetarget="cocking"/>      source state, event = target state
//       <cocking ready="readyfire"/>
//     </transitions>
//     <params .../>                       handed to load_params
//   </machine_unit>
//
// The states and events themselves are made in code, with their string names, before loading.
class MachineExt : public FiniteState::Machine {
public:
    // Children in document order: "transitions", "params" (load_params), anything else
    // (load_other); then the start_state attribute, entered by onLoaded().
    void load(pugi::xml_node element);
    // One transition per child element: element name = source state, its first attribute's name =
    // event, that attribute's value = target state; further attributes are ignored. Entries naming
    // an unknown state or event, and elements without attributes, are skipped.
    void load_transitions(pugi::xml_node element);
    // Starts the start state read by load(); an unknown name starts nothing.
    void onLoaded();

    const std::string& start_state_name() const { return startState_; }

protected:
    virtual void load_params(pugi::xml_node element) {}
    virtual void load_other(pugi::xml_node element) {}

private:
    std::string startState_;
};
