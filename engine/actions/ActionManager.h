#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Node;

// Runs the actions of every node. The director steps it once per frame in the scheduler's system
// band, before timers and node updates.
//
// Stepping order: targets in the order they got their first current action, and each target's
// actions in the order they were run. An action run during update() is started at once but first
// stepped in the next update(); an action removed during update() is not stepped again. A target
// is kept alive while its actions step, so an action may remove its own target from the scene or
// drop the last reference to it: the target then dies when the next target's turn comes.
//
// The manager does not own its targets; a node drops its actions when it dies.
class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Runs `action` on `target`: the manager holds a reference and calls startWithTarget() now.
    // `paused` gives the target's paused state when it has no running action yet; otherwise the
    // target keeps its state. An action already running is left alone.
    void addAction(Action* action, Node* target, bool paused);

    // The remove calls run the stop hook of every action they remove.
    void removeAction(Action* action);
    // The first action of the target with that tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    // Forgets the target's actions without running stop hooks (the target is being destroyed).
    void dropTarget(Node* target);
    // Forgets every action of every target without stop hooks.
    void dropAll();

    // The first running action of the target with that tag; null for Action::kInvalidTag.
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const { return live_; }

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

    // Called by a node whose last reference went: true when its actions are being stepped, and
    // then the manager deletes it once their step is over (unless it was retained again).
    bool defersDeath(Node* node) {
        if (node != stepping_) return false;
        doomed_ = true;
        return true;
    }

private:
    friend class ActionInterval;

    // What the manager knows of one node with running actions.
    struct Target {
        Node* node = nullptr;
        std::vector<Action*> actions;  // in run order; the entries hold the references
        std::uint64_t order = 0;       // when it got its first current action: the stepping order
        bool paused = false;
    };
    // How a step treats an entry. Timed actions past their first step take the inline path.
    enum State : std::uint8_t {
        kTimed = 0,
        kTimedFirst = 1,  // not stepped yet: reads the duration, counts no time
        kEndless = 2,
        kCustom = 3,
        kSkipped = 0x40,  // at or above: not stepped
        kRemoved = 0x40,
        kPaused = 0x80,  // or-ed into the others
    };
    // One running action. Every running action of every target sits in one array, grouped by
    // target in stepping order, so a step walks memory in order. The entry keeps the time of a
    // timed action and the target's paused state, so the inline path reads the action only to
    // call its update().
    struct Entry {
        Action* action;  // holds a reference; null once removed
        Node* node;
        std::uint64_t order : 56;  // the target's
        std::uint64_t state : 8;
        float elapsed;   // timed actions: since their first step
        float duration;  // timed actions: read at their first step
    };

    static std::uint8_t stateOf(const Action& action);
    // The entry of a timed action this manager runs, or null.
    static const Entry* timing(const Action& action) {
        return action.runner_ ? &action.runner_->entries_[action.entry_] : nullptr;
    }
    // Empties the entry, giving a timed action its time back; the caller gets the reference.
    static Action* vacate(Entry& entry);
    // Steps entry `i`: a timed action's first step, or a custom action; true when it is done.
    bool stepOther(std::size_t i, float dt);
    // A finished action leaves its target and runs its stop hook, unless its step removed it.
    void finish(std::size_t i, Action* action, Node* target);

    Target* find(const Node* target) const;
    // Takes the action out of its entry and its target's list; the entry stays as a hole.
    RefPtr<Action> take(Target& target, std::size_t index);
    std::vector<RefPtr<Action>> takeAll(Target& target);
    void retireIfEmpty(Target& target);
    void retire(Target& target);
    void setPaused(Target& target, bool paused);
    // Ends the turn of the target being stepped; deletes it if its last reference went meanwhile.
    void endTurn();
    // Closes the holes and moves the entries appended out of order into their target's group.
    void normalize();

    std::vector<Entry> entries_;
    std::size_t ordered_ = 0;  // entries_[0, ordered_) are in stepping order
    std::unordered_map<const Node*, std::unique_ptr<Target>> targets_;
    std::vector<RefPtr<Action>> graveyard_;  // removed during update(), released after it
    std::size_t live_ = 0;
    std::uint64_t nextOrder_ = 1;
    Node* stepping_ = nullptr;  // the target whose actions are being stepped
    bool doomed_ = false;       // its last reference went during its turn
    bool updating_ = false;
    bool holes_ = false;
};

}  // namespace engine
