#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {

// Position bookkeeping of the "by" moves (MoveBy, JumpBy, BezierBy). They add an offset to where
// the node started, and when something else moved the node since their last step (another move
// running at the same time), that movement is kept: the moves add up instead of fighting.
// Alone, a move lands exactly on start + offset.
class RelativeMove {
public:
    void begin(const Node& target) {
        start_ = target.getPosition();
        previous_ = start_;
    }
    void apply(Node& target, Vec2 offset) {
        start_ += target.getPosition() - previous_;
        previous_ = start_ + offset;
        if (target.isPlainNode())
            target.Node::setPosition(previous_);
        else
            target.setPosition(previous_);
    }

private:
    Vec2 start_;
    Vec2 previous_;
};

}  // namespace engine
