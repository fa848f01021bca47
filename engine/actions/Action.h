#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/BlockPool.h"
#include "engine/core/Ref.h"

namespace engine {

class ActionManager;
class Node;

// Something a node does over time. The action manager calls startWithTarget() when the action is
// run (Node::runAction), then step(dt) once per frame until isDone(), then stop().
// An action runs on one target at a time; run a clone() to run it elsewhere.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Actions come from the block pool, in a region of their own: the action step walks them in
    // the order they were made.
    static void* operator new(std::size_t size) {
        return BlockPool::allocate(size, BlockPool::Region::Actions);
    }
    static void operator delete(void* block, std::size_t size) noexcept {
        BlockPool::release(block, size, BlockPool::Region::Actions);
    }
    // An over-aligned subclass gets its memory from the general heap.
    static void* operator new(std::size_t size, std::align_val_t alignment) {
        return ::operator new(size, alignment);
    }
    static void operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept {
        ::operator delete(block, alignment);
    }

    // A new autoreleased copy with every parameter; the tag is not copied.
    virtual Action* clone() const = 0;

    // The start hook: runs inside runAction. Overrides call the base first.
    virtual void startWithTarget(Node* target);
    // The stop hook: runs when the action finishes or is stopped. Overrides call the base last.
    virtual void stop();
    virtual void step(float dt);
    // Applies progress t in [0, 1].
    virtual void update(float t);
    virtual bool isDone() const;
    // False for actions that never end (repeat forever, looping timelines); Sequence and Spawn skip them.
    virtual bool isFinite() const { return false; }

    // The node the action currently changes; null once stopped.
    Node* getTarget() const { return target_; }
    void setTarget(Node* target) { target_ = target; }
    // The node the action was run on, kept after stop().
    Node* getOriginalTarget() const { return originalTarget_; }
    void setOriginalTarget(Node* target) { originalTarget_ = target; }

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    // How the action manager steps it: timed actions (whose step() and isDone() are final) without
    // virtual calls, endless ones without asking isDone().
    enum class Stepping : std::uint8_t { Custom, Interval, Endless };
    // The engine's own leaf tweens, whose update() is final: the manager and the containers call it
    // directly (see updateAction()).
    enum class Tween : std::uint8_t { None, MoveBy, ScaleTo, FadeTo, RotateBy };

private:
    friend class ActionManager;
    friend void updateAction(Action& action, float t);

    // First, beside the vtable pointer: every update reads it.
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    ActionManager* runner_ = nullptr;  // the manager running it, which keeps a timed action's time
    std::size_t entry_ = 0;            // its place in that manager
    int tag_ = kInvalidTag;

protected:
    Stepping stepping_ = Stepping::Custom;
    Tween tween_ = Tween::None;
};

}  // namespace engine
