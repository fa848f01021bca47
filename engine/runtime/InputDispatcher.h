#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/runtime/CustomEventListener.h"
#include "engine/runtime/EventListener.h"
#include "engine/runtime/KeyCode.h"
#include "engine/runtime/Touch.h"

namespace engine {

class Node;

// Delivers touches, keys, mouse events and named custom events to listeners, in priority order:
// fixed negative priorities (ascending), then node-bound listeners from the front-most node back
// (higher global z first, then reverse drawing order: later siblings, higher local z, children
// before their parent), then fixed priorities zero and up (ascending). Ties go in registration
// order. Listeners of nodes that are not running are paused. Visibility and opacity are not
// looked at: the game decides that itself.
//
// Listeners added while an event is being delivered get the next event (one removed and added
// back during the same delivery keeps its old place for it); listeners removed then get nothing more. The
// dispatcher holds a reference on each registered listener and keeps the listener's node alive while calling
// it.
class InputDispatcher {
public:
    struct TouchPoint {
        int id = 0;
        Vec2 location;  // design units
    };
    // Raised by the renderer after it rebuilt the graphics context.
    static constexpr std::string_view kRendererRecreatedEvent = "event_renderer_recreated";

    InputDispatcher();
    ~InputDispatcher();
    InputDispatcher(const InputDispatcher&) = delete;
    InputDispatcher& operator=(const InputDispatcher&) = delete;

    // A listener can be registered once; a second registration is refused (logged).
    void addListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addListenerWithFixedPriority(EventListener* listener, int priority);
    // A fixed-priority (1) listener for the named event.
    CustomEventListener* addCustomEventListener(std::string eventName,
                                                CustomEventListener::Callback callback);
    void removeListener(EventListener* listener);
    // The listeners bound to this node (not to its children).
    void removeListenersForNode(const Node* node);
    void removeCustomEventListeners(std::string_view eventName);
    void removeAllListeners();
    void pauseListenersForNode(const Node* node);
    void resumeListenersForNode(const Node* node);

    void dispatchCustomEvent(std::string_view eventName, void* userData = nullptr);

    // Input sources call these (views, or tests directly). A began with an id that is still down
    // cancels the old touch first; moves and ends of unknown ids are ignored.
    void touchesBegan(const std::vector<TouchPoint>& points);
    void touchesMoved(const std::vector<TouchPoint>& points);
    void touchesEnded(const std::vector<TouchPoint>& points);
    void touchesCancelled(const std::vector<TouchPoint>& points);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);
    void mouseScrolled(Vec2 amount);
    void mouseMoved(Vec2 location);

    std::size_t getActiveTouchCount() const { return touches_.size(); }
    // Forgets the touches that are down without telling anyone (tests, view loss).
    void clearTouches();

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct List {
        std::vector<RefPtr<EventListener>> items;
        bool needsSort = false;
        bool hasNodeListeners = false;
        std::uint64_t sortedRevision = 0;
    };

    void registerListener(EventListener* listener, Node* node, int priority);
    List& listFor(EventListener::Type type) { return lists_[int(type)]; }
    void unregister(EventListener* listener);
    void prepare(List& list);
    void refreshNodeOrder();
    void beginDispatch() { ++dispatching_; }
    void endDispatch();
    static bool usable(const EventListener* listener);
    void dispatchTouches(Phase phase, const std::vector<Touch*>& touches);
    // Calls one callback of every usable listener of one kind, in order, with `value`.
    template <class Listener, class Callback, class Value>
    void deliver(EventListener::Type type, Callback Listener::*callback, Value value);

    // Scratch of refreshNodeOrder(), kept to spare allocations: the sort keys of every listener
    // node, one after another, and where each node's key lies.
    // Its global z levels too: the z of what stands for it in the whole tree's order, then in each
    // enclosing sort scope's, outermost first (the scope node, or itself at its innermost).
    struct Ranked {
        Node* node;
        std::size_t first, length;
        std::size_t firstLevel, levels;
    };
    struct Level {
        const Node* element;
        float z;
    };
    std::vector<std::pair<std::int64_t, std::uint64_t>> keys_;
    std::vector<Level> levels_;
    std::vector<Ranked> ranked_;

    List lists_[5];
    std::vector<RefPtr<EventListener>> pending_;
    std::unordered_map<const Node*, std::vector<EventListener*>> byNode_;
    std::unordered_map<int, RefPtr<Touch>> touches_;
    std::uint64_t nextOrder_ = 1;
    std::vector<int> swallowed_;  // touches taken by a swallowing listener, for their whole life
    std::uint64_t graphRevisionSeen_ = 0;
    std::uint64_t orderEpoch_ = 1;  // grows whenever node order is recomputed
    bool nodeSetChanged_ = true;
    int dispatching_ = 0;
    bool needsPurge_ = false;
};

}  // namespace engine
