#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A small event-driven state machine: states and events have integer ids and string names, events
// queue up and are handled in batches, and states call back on activation, deactivation and
// update. Main thread only.
namespace FiniteState {

class Machine;

// A member function of some object, without arguments; empty when made from a null object or a
// null function.
class CallBack {
public:
    CallBack() = default;
    template <class T>
    CallBack(T* object, void (T::*method)()) {
        if (object && method) call_ = [object, method] { (object->*method)(); };
    }
    bool empty() const { return !call_; }
    void operator()() const {
        if (call_) call_();
    }

private:
    std::function<void()> call_;
};

// The same with the frame time as its argument.
class CallBackUpdate {
public:
    CallBackUpdate() = default;
    template <class T>
    CallBackUpdate(T* object, void (T::*method)(float)) {
        if (object && method) call_ = [object, method](float dt) { (object->*method)(dt); };
    }
    bool empty() const { return !call_; }
    void operator()(float dt) const {
        if (call_) call_(dt);
    }

private:
    std::function<void(float)> call_;
};

class Event {
public:
    Event(Machine& machine, int id) : machine_(machine), id_(id) {}

    Machine& machine() const { return machine_; }
    int get_name() const { return id_; }
    void set_string_name(std::string name) { stringName_ = std::move(name); }
    const std::string& get_string_name() const { return stringName_; }

private:
    Machine& machine_;
    std::string stringName_;
    int id_;
};

class State {
public:
    explicit State(Machine& machine) : machine_(machine) {}
    virtual ~State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    Machine& machine() const { return machine_; }
    void set_name(int id) { id_ = id; }
    int get_name() const { return id_; }
    void set_string_name(std::string name) { stringName_ = std::move(name); }
    const std::string& get_string_name() const { return stringName_; }

    // The first declaration for an event wins: false (and nothing changed) when the event already
    // leads somewhere, or for a negative event id.
    virtual bool add_transition(int eventId, int stateId);
    // Remembered for users of the interface; transitions are not looked up through them.
    virtual void inherit_transitions(int stateId) { inherited_.push_back(stateId); }
    const std::vector<int>& inherited_states() const { return inherited_; }
    // The target state id for the event, or -1 when it leads nowhere from here.
    virtual int process(const Event& event) const;
    virtual void update(float dt) { updateCallback_(dt); }
    virtual void onActivate();
    virtual void onDeactivate();

    // Empty callbacks are not added.
    void add_onActivateCallBack(CallBack callback);
    void add_onDeactivateCallBack(CallBack callback);
    void clear_onActivateCallBack() { onActivate_.clear(); }
    void clear_onDeactivateCallBack() { onDeactivate_.clear(); }
    void set_updateCallback(CallBackUpdate callback) { updateCallback_ = std::move(callback); }

private:
    Machine& machine_;
    std::string stringName_;
    int id_ = -1;
    std::vector<int> transitions_;  // by event id: target state id, or -1
    std::vector<int> inherited_;
    std::vector<CallBack> onActivate_;
    std::vector<CallBack> onDeactivate_;
    CallBackUpdate updateCallback_;
};

class Machine {
public:
    Machine() = default;
    virtual ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Ids are not checked for uniqueness: lookups find the first state or event added with an id.
    State& add_state(int id, CallBack onActivate = {});
    Event& add_event(int id);

    // Null when there is none.
    State* state(int id) const;
    Event* event(int id) const;
    bool is_exist_state(int id) const { return state(id) != nullptr; }
    bool is_exist_event(int id) const { return event(id) != nullptr; }
    // By string name; a process-wide placeholder (id -1, named "dummy") when nothing matches. The
    // placeholder is shared, so it must not be changed.
    State& state(std::string_view name) const;
    Event& event(std::string_view name) const;
    bool is_exist_state(std::string_view name) const { return findState(name) != nullptr; }
    bool is_exist_event(std::string_view name) const { return findEvent(name) != nullptr; }

    State* current_state() const { return current_; }

    // Ids that name no state or event are ignored.
    void start(int id);
    void push_event(int id);
    std::size_t queued_events() const { return queue_.size(); }
    // Whether pushing the event and processing at once would change nothing: no batch is being
    // handled, none is waiting, and the event leads nowhere from the current state.
    bool ignores(int id) const;

    // Handles the events queued so far, in order; events pushed meanwhile (by callbacks) wait for
    // the next call. Without a current state the batch is dropped: a start state misspelt in a
    // description must leave the unit standing, not crash it.
    void process();
    // The current state's update; nothing without a current state.
    void update(float dt) {
        if (current_) current_->update(dt);
    }

protected:
    State* findState(std::string_view name) const;
    Event* findEvent(std::string_view name) const;

private:
    void switchTo(State& next);
    // Small ids index these directly: the per-frame events and states are found without a walk.
    static constexpr int kDirectIds = 64;
    template <class T>
    static void remember(std::vector<T*>& byId, int id, T* entry);
    template <class T>
    static T* lookup(const std::vector<T*>& byId, const std::vector<std::unique_ptr<T>>& all, int id);

    State* current_ = nullptr;
    std::vector<State*> stateById_;
    std::vector<Event*> eventById_;
    std::vector<std::unique_ptr<State>> states_;
    std::vector<std::unique_ptr<Event>> events_;
    // Two buffers swapped at every process(), so a frame's batch allocates nothing.
    std::vector<Event*> queue_;
    std::vector<Event*> batch_;
    bool processing_ = false;
};

}  // namespace FiniteState
