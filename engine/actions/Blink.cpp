/*
 * Derives visibility from progress alone, so skipped or uneven steps cannot put the blinking out
 * of phase.
 */
#include "engine/actions/Blink.h"

#include <cmath>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

Blink* Blink::create(float duration, int times) {
    return createAutoreleased<Blink>(duration, times);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both update and stop work from this value, so it must be read before the first update
    // changes the node.
    originalVisible_ = target->isVisible();
}

void Blink::stop() {
    if (Node* target = getTarget()) target->setVisible(originalVisible_);
    ActionInterval::stop();
}

void Blink::update(float t) {
    Node* target = getTarget();
    if (!target || times_ <= 0) return;
    float phase = t * float(times_);
    // With 2 blinks, t = 0.1 gives phase 0.2 (flipped) and t = 0.3 gives 0.6 (original). At t = 1
    // the fraction is 0 again, so without the t < 1 test the action would end flipped.
    bool flipped = t < 1 && phase - std::floor(phase) < 0.5f;
    target->setVisible(flipped != originalVisible_);
}

}  // namespace engine
