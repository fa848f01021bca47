#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of a screen. It covers the design area (content size = design size, anchor (0, 0) at
// (0, 0)); the director enters it, and its onEnter() enters every child before subclass code runs.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    // True for the scenes that play a transition between two others.
    virtual bool isTransition() const { return false; }
};

}  // namespace engine
