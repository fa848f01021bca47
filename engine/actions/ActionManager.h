#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Action;
class Node;

// Runs the actions of every node. The director steps it once per frame in the scheduler's system
// band, before timers and node updates.
//
// Stepping order: targets in the order they got their first current action, and each target's
// actions in the order they were run. An action run during update() is started at once but first
// stepped in the next update(); an action removed during update() is not stepped again. A target
// is kept alive while its actions step, so an action may remove its own target from the scene or
// drop the last reference to it.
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

private:
    // What the manager knows of one node with running actions.
    struct Target {
        Node* node = nullptr;
        std::vector<Action*> actions;  // in run order; the entries hold the references
        std::uint64_t order = 0;       // when it got its first current action: the stepping order
        bool paused = false;
    };
    // One running action. Every running action of every target sits in one array, grouped by
    // target in stepping order, so a step walks memory in order and reaches each action directly;
    // the target's paused state is copied in, so a step reads nothing else.
    struct Entry {
        Action* action;  // holds a reference; null once removed
        Node* node;
        std::uint64_t order : 63;  // the target's
        std::uint64_t paused : 1;
    };

    Target* find(const Node* target) const;
    // Takes the action out of its entry and its target's list; the entry stays as a hole.
    RefPtr<Action> take(Target& target, std::size_t index);
    std::vector<RefPtr<Action>> takeAll(Target& target);
    void retireIfEmpty(Target& target);
    void retire(Target& target);
    void setPaused(Target& target, bool paused);
    // Closes the holes and moves the entries appended out of order into their target's group.
    void normalize();

    std::vector<Entry> entries_;
    std::size_t ordered_ = 0;  // entries_[0, ordered_) are in stepping order
    std::unordered_map<const Node*, std::unique_ptr<Target>> targets_;
    std::vector<RefPtr<Action>> graveyard_;  // removed during update(), released after it
    std::size_t live_ = 0;
    std::uint64_t nextOrder_ = 1;
    bool updating_ = false;
    bool holes_ = false;
};

}  // namespace engine
