/*
 * Drives a unit through its pace as a finite state machine. init() registers the states and events
 * and binds the callbacks; entering a timed state loads the shared timer_, and its update counts
 * timer_ down and pushes the event that ends the state. An event has no fixed target state here,
 * since the transitions come from the unit's description. Pushed events wait in the machine until
 * process() runs, either at once or at the start of the next update(). init() must run before any
 * other call, because the rest looks up states and events by id.
 */
#include "battle/units/MachineUnit.h"

#include "app/core/conversions.h"

namespace {

using FiniteState::CallBack;
using FiniteState::CallBackUpdate;

// The ids start at 1, so id - 1 indexes both tables: state_readyfire, 5, finds "readyfire" at
// index 4. Names and enum values must keep the same order, as descriptions refer to these names.
constexpr const char* kStateNames[] = {"enter",    "sleep",      "cocking", "relaxation", "readyfire",
                                       "charging", "waittarget", "move",    "stop",       "death"};
constexpr const char* kEventNames[] = {"seetarget", "ready", "charge", "notarget", "relax",
                                       "sleep",     "move",  "stop",   "die"};

// An absent attribute leaves the field as it is, so defaults and earlier values survive a partial
// description.
void readFloat(pugi::xml_node node, const char* name, float& field) {
    if (pugi::xml_attribute attribute = node.attribute(name)) field = strToFloat(attribute.value());
}

}  // namespace

void MachineUnit::init() {
    for (int id = state_enter; id <= state_death; ++id) add_state(id).set_string_name(kStateNames[id - 1]);
    for (int id = event_seetarget; id <= event_die; ++id) add_event(id).set_string_name(kEventNames[id - 1]);
    auto bind = [this](int id, void (MachineUnit::*activate)(), void (MachineUnit::*update)(float)) {
        FiniteState::State* s = state(id);
        s->add_onActivateCallBack(CallBack(this, activate));
        // Sleep passes null here: it has no timed end and waits for an event from outside.
        if (update) s->set_updateCallback(CallBackUpdate(this, update));
    };
    bind(state_sleep, &MachineUnit::activateSleep, nullptr);
    bind(state_cocking, &MachineUnit::activateCocking, &MachineUnit::updateCocking);
    bind(state_relaxation, &MachineUnit::activateRelaxation, &MachineUnit::updateRelaxation);
    bind(state_readyfire, &MachineUnit::activateReadyfire, &MachineUnit::updateReadyfire);
    bind(state_charging, &MachineUnit::activateCharging, &MachineUnit::updateCharging);
    bind(state_waittarget, &MachineUnit::activateWaittarget, &MachineUnit::updateWaittarget);
    bind(state_move, &MachineUnit::activateMove, &MachineUnit::updateMove);
    bind(state_stop, &MachineUnit::activateStop, &MachineUnit::updateStop);
    bind(state_death, &MachineUnit::activateDeath, &MachineUnit::updateDeath);
    bind(state_enter, &MachineUnit::activateEnter, &MachineUnit::updateEnter);
    state(state_waittarget)->add_onDeactivateCallBack(CallBack(this, &MachineUnit::deactivateWaittarget));
    state(state_death)->add_onDeactivateCallBack(CallBack(this, &MachineUnit::deactivateDeath));
}

void MachineUnit::capture_target(Unit* target) {
    int id = target ? event_seetarget : event_notarget;
    // Every frame tells every unit what it sees; mostly that changes nothing.
    if (ignores(id)) {
        // The target is still renewed when the state has no use for the event, so a unit that goes
        // on firing aims at the newest target.
        target_ = target;
        return;
    }
    push_event(id);
    // Stored before process(), so callbacks run by the transition already read the new target.
    target_ = target;
    process();
}

void MachineUnit::move() {
    push_event(event_move);
    process();
}

void MachineUnit::stop() {
    push_event(event_stop);
}

void MachineUnit::die() {
    push_event(event_die);
    process();
}

void MachineUnit::update(float dt) {
    // Events queued since the last frame, such as stop(), change the state first; dt then goes to
    // the state that results.
    process();
    Machine::update(dt);
}

int MachineUnit::current_state_id() const {
    FiniteState::State* current = current_state();
    return current ? current->get_name() : -1;
}

bool MachineUnit::leavesDeath() const {
    FiniteState::State* death = state(state_death);
    FiniteState::Event* stopEvent = event(event_stop);
    // Asks the death state where "stop" would lead, without pushing the event; a negative answer
    // means no transition.
    return death && stopEvent && death->process(*stopEvent) >= 0;
}

void MachineUnit::load_params(pugi::xml_node element) {
    pugi::xml_node readyfire = element.child("state_readyfire");
    readFloat(readyfire, "delay", readyfireDelay_);
    if (pugi::xml_attribute volume = readyfire.attribute("charge_volume"))
        setChargeVolume(strToInt(volume.value()));
    if (pugi::xml_attribute have = readyfire.attribute("havetarget")) haveTarget_ = strToBool(have.value());
    readFloat(element.child("state_waittarget"), "duration", waittargetDuration_);
    readFloat(element.child("state_cocking"), "duration", cockingDuration_);
    readFloat(element.child("state_charging"), "duration", chargingDuration_);
    readFloat(element.child("state_relaxation"), "duration", relaxationDuration_);
    readFloat(element.child("state_death"), "duration", deathDuration_);
    readFloat(element.child("state_enter"), "duration", enterDuration_);
}

void MachineUnit::inheritMachine(const MachineUnit& other) {
    int id = other.current_state_id();
    if (id > 0) start(id);
    // Copied after start(), since entering a state sets timer_ to its full duration and would wipe
    // the inherited remainder.
    timer_ = other.timer_;
    chargesLeft_ = other.chargesLeft_;
}

void MachineUnit::restart() {
    int id = current_state_id();
    start(id > 0 ? id : state_sleep);
}

void MachineUnit::activateSleep() {
    timer_ = 0;
    on_sleep();
}

void MachineUnit::activateCocking() {
    timer_ = cockingDuration_;
    on_cocking();
}

void MachineUnit::activateRelaxation() {
    timer_ = relaxationDuration_;
    on_relaxation();
}

void MachineUnit::activateReadyfire() {
    // With a zero timer the first shot falls on the first update, not one delay later. The charges
    // are not refilled here, so an interrupted burst goes on where it stopped.
    timer_ = 0;
    on_readyfire(readyfireDelay_);
}

void MachineUnit::activateCharging() {
    timer_ = chargingDuration_;
    on_charging();
}

void MachineUnit::activateWaittarget() {
    timer_ = waittargetDuration_;
    on_waittarget();
}

void MachineUnit::activateMove() {
    on_move();
}

void MachineUnit::activateStop() {
    on_stop();
}

void MachineUnit::activateDeath() {
    timer_ = deathDuration_;
    on_die();
}

void MachineUnit::activateEnter() {
    timer_ = enterDuration_;
    on_enter();
}

void MachineUnit::deactivateWaittarget() {
    on_waittarget_finish();
}

void MachineUnit::deactivateDeath() {
    on_die_finish();
}

void MachineUnit::updateCocking(float dt) {
    timer_ -= dt;
    if (timer_ <= 0) push_event(event_ready);
}

void MachineUnit::updateRelaxation(float dt) {
    timer_ -= dt;
    if (timer_ <= 0) push_event(event_sleep);
}

void MachineUnit::updateReadyfire(float dt) {
    readyfire_update(dt);
    // Checked before the timer, so a unit that needs a target does not fire after losing it.
    if (haveTarget_ && !get_target()) {
        push_event(event_notarget);
        return;
    }
    timer_ -= dt;
    if (timer_ > 0) return;
    if (chargesLeft_ > 0) {
        // Adding the delay instead of assigning it carries the overshoot over: a timer of -0.1
        // with a delay of 0.5 becomes 0.4. An update fires one shot at most.
        timer_ += readyfireDelay_;
        // The index counts up while the charges count down: with a volume of 3 and 3, 2, 1 left,
        // the shots are 0, 1, 2.
        on_shoot(unsigned(chargeVolume_ - chargesLeft_));
        --chargesLeft_;
    } else {
        // Reached one delay after the last shot, because that shot also added the delay to the
        // timer.
        push_event(event_charge);
    }
}

void MachineUnit::updateCharging(float dt) {
    timer_ -= dt;
    if (timer_ > 0) return;
    push_event(event_ready);
    // Only a finished charge refills the burst; leaving this state early keeps the old count.
    chargesLeft_ = chargeVolume_;
}

void MachineUnit::updateWaittarget(float dt) {
    timer_ -= dt;
    if (timer_ <= 0) push_event(event_relax);
}

void MachineUnit::updateMove(float dt) {
    move_update(dt);
}

void MachineUnit::updateStop(float dt) {
    stop_update(dt);
}

void MachineUnit::updateDeath(float dt) {
    timer_ -= dt;
    die_update(dt);
    // "stop" is the event that leavesDeath() tests: where the description has no such transition,
    // it is pushed in vain and the unit stays in death.
    if (timer_ <= 0) push_event(event_stop);
}

void MachineUnit::updateEnter(float dt) {
    timer_ -= dt;
    enter_update(dt);
    if (timer_ <= 0) push_event(event_stop);
}
