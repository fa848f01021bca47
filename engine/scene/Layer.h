#pragma once

#include "engine/scene/Node.h"

namespace engine {

// A full-screen container: content size = design size, positioned by its bottom-left corner
// (anchor (0, 0)), so a layer at (0, 0) covers the design area.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

}  // namespace engine
