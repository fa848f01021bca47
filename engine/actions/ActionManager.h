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
    std::size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Slot {
        RefPtr<Action> action;
        std::uint64_t generation = 0;  // the update() it was added in; it waits for the next one
    };
    struct Bucket {
        Node* target = nullptr;
        std::vector<Slot> slots;
        std::size_t live = 0;
        bool paused = false;
        bool dead = false;
    };

    Bucket* find(const Node* target) const;
    // Takes the slot's action out, keeping slot positions stable while update() runs.
    RefPtr<Action> takeSlot(Bucket& bucket, std::size_t index);
    void retireIfEmpty(Bucket& bucket);
    void retire(Bucket& bucket);
    void compact();

    std::vector<std::unique_ptr<Bucket>> pool_;  // owns every bucket, live or free
    std::vector<Bucket*> free_;
    std::vector<Bucket*> order_;  // live buckets in stepping order (dead ones until compaction)
    std::unordered_map<const Node*, Bucket*> index_;
    std::vector<RefPtr<Action>> graveyard_;  // removed during update(), released after it
    std::uint64_t generation_ = 0;
    bool updating_ = false;
    bool needsCompaction_ = false;
};

}  // namespace engine
