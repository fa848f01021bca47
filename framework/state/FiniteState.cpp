/*
 * Runs an event-driven machine: push_event resolves an id and queues the event, process asks the
 * current state where each one leads, and switchTo changes state and calls back. start has to set
 * a first state before that, since process discards events without one. The machine owns its
 * states and events and never removes them, so the pointers in the queue and the id tables stay
 * valid.
 */
#include "framework/state/FiniteState.h"

#include <utility>

namespace FiniteState {

namespace {
struct Placeholders {
    // Comes first because the state and the event are constructed with a reference to it.
    Machine machine;
    State state{machine};
    Event event{machine, -1};
    Placeholders() {
        state.set_string_name("dummy");
        event.set_string_name("dummy");
    }
};

Placeholders& placeholders() {
    static Placeholders instance;
    return instance;
}
}  // namespace

bool State::add_transition(int eventId, int stateId) {
    if (eventId < 0) return false;
    // The table is indexed by event id: a first transition for event 5 makes six entries, with 0
    // to 4 holding -1.
    if (std::size_t(eventId) >= transitions_.size()) transitions_.resize(std::size_t(eventId) + 1, -1);
    int& entry = transitions_[std::size_t(eventId)];
    if (entry != -1) return false;
    entry = stateId;
    return true;
}

int State::process(const Event& event) const {
    int id = event.get_name();
    return id >= 0 && std::size_t(id) < transitions_.size() ? transitions_[std::size_t(id)] : -1;
}

void State::onActivate() {
    // Runs in the order added; a callback must not add to or clear this list during the walk.
    for (const CallBack& callback : onActivate_) callback();
}

void State::onDeactivate() {
    for (const CallBack& callback : onDeactivate_) callback();
}

void State::add_onActivateCallBack(CallBack callback) {
    if (!callback.empty()) onActivate_.push_back(std::move(callback));
}

void State::add_onDeactivateCallBack(CallBack callback) {
    if (!callback.empty()) onDeactivate_.push_back(std::move(callback));
}

Machine::~Machine() = default;

template <class T>
void Machine::remember(std::vector<T*>& byId, int id, T* entry) {
    if (id < 0 || id >= kDirectIds) return;
    if (byId.size() <= std::size_t(id)) byId.resize(std::size_t(id) + 1, nullptr);
    // The first one added with an id is the one found.
    if (!byId[std::size_t(id)]) byId[std::size_t(id)] = entry;
}

template <class T>
T* Machine::lookup(const std::vector<T*>& byId, const std::vector<std::unique_ptr<T>>& all, int id) {
    // Ids 0 to 63 are answered by the table alone, others by a walk in the order added. The table
    // uses the id given to add_state, so a later set_name does not move the entry.
    if (id >= 0 && id < kDirectIds) return std::size_t(id) < byId.size() ? byId[std::size_t(id)] : nullptr;
    for (const auto& entry : all) {
        if (entry->get_name() == id) return entry.get();
    }
    return nullptr;
}

State& Machine::add_state(int id, CallBack onActivate) {
    State& state = *states_.emplace_back(std::make_unique<State>(*this));
    state.set_name(id);
    state.add_onActivateCallBack(std::move(onActivate));
    remember(stateById_, id, &state);
    return state;
}

Event& Machine::add_event(int id) {
    Event& event = *events_.emplace_back(std::make_unique<Event>(*this, id));
    remember(eventById_, id, &event);
    return event;
}

State* Machine::state(int id) const {
    return lookup(stateById_, states_, id);
}

Event* Machine::event(int id) const {
    return lookup(eventById_, events_, id);
}

State* Machine::findState(std::string_view name) const {
    for (const auto& state : states_) {
        if (state->get_string_name() == name) return state.get();
    }
    return nullptr;
}

Event* Machine::findEvent(std::string_view name) const {
    for (const auto& event : events_) {
        if (event->get_string_name() == name) return event.get();
    }
    return nullptr;
}

State& Machine::state(std::string_view name) const {
    State* found = findState(name);
    return found ? *found : placeholders().state;
}

Event& Machine::event(std::string_view name) const {
    Event* found = findEvent(name);
    return found ? *found : placeholders().event;
}

void Machine::start(int id) {
    if (State* target = state(id)) switchTo(*target);
}

void Machine::push_event(int id) {
    if (Event* found = event(id)) queue_.push_back(found);
}

bool Machine::ignores(int id) const {
    // With events waiting, the state may change before this one is handled, so the answer has to
    // be false.
    if (processing_ || !queue_.empty()) return false;
    Event* found = event(id);
    return !current_ || !found || current_->process(*found) < 0;
}

void Machine::process() {
    // A callback that processes again would take the batch being walked; its events wait instead.
    if (processing_) return;
    if (!current_) {
        queue_.clear();
        return;
    }
    processing_ = true;
    // Callbacks now push into the other buffer, so the batch being walked does not change.
    std::swap(batch_, queue_);
    for (Event* event : batch_) {
        // Each event is judged from the state the previous one left: if event 1 leads from state 1
        // to 2 and event 2 from 2 to 3, one batch ends in 3.
        int target = current_->process(*event);
        if (target < 0) continue;
        if (State* next = state(target)) switchTo(*next);
    }
    batch_.clear();
    processing_ = false;
}

void Machine::switchTo(State& next) {
    // The current state changes first, so even the old state's deactivation callbacks see the new
    // one. A transition to the same state still runs both lists.
    State* previous = std::exchange(current_, &next);
    if (previous) previous->onDeactivate();
    next.onActivate();
}

}  // namespace FiniteState
