#include "engine/actions/ActionInterval.h"

#include <algorithm>

namespace engine {

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

void ActionInterval::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    float duration = getDuration();
    update(duration > 0 ? std::clamp(elapsed_ / duration, 0.f, 1.f) : 1.f);
}

}  // namespace engine
