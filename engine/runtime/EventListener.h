#pragma once

#include <cstdint>

#include "engine/core/Ref.h"

namespace engine {

class Node;

// Base of the input listeners. A listener is registered with the InputDispatcher either bound to
// a node (scene-graph priority: front-most node first, paused while the node is not running) or
// with a fixed priority (negative: before the scene-graph listeners; zero or positive: after).
// A disabled listener gets nothing; it keeps its place.
class EventListener : public Ref {
public:
    enum class Type { Touch, MultiTouch, Keyboard, Mouse, Custom };

    Type getType() const { return type_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // True while its node is not running.
    bool isPaused() const { return paused_; }
    bool isRegistered() const { return registered_; }
    // The node for scene-graph priority; null for fixed priority.
    Node* getNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class InputDispatcher;

    Type type_;
    bool enabled_ = true;
    bool paused_ = false;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    std::uint64_t order_ = 0;  // registration order, the tie-break of fixed priorities
};

}  // namespace engine
