/*
 * Adds signed offsets to the colour sampled at start, working from that base at every update.
 */
#include "engine/actions/TintBy.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// Clamped after the sum: 200 with a delta of 100 gives 250 at t = 0.5 and 255 at t = 1.
std::uint8_t add(std::uint8_t from, std::int16_t delta, float t) {
    return std::uint8_t(std::clamp(std::lround(float(from) + float(delta) * t), 0L, 255L));
}

// Negating -32768 gives 32768, one more than the type holds, hence the limit.
std::int16_t negate(std::int16_t delta) {
    return std::int16_t(std::min(-int(delta), 32767));
}

}  // namespace

TintBy* TintBy::create(float duration, std::int16_t deltaR, std::int16_t deltaG, std::int16_t deltaB) {
    return createAutoreleased<TintBy>(duration, deltaR, deltaG, deltaB);
}

TintBy* TintBy::reverse() const {
    return create(getDuration(), negate(deltaR_), negate(deltaG_), negate(deltaB_));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintBy::update(float t) {
    if (Node* target = getTarget())
        target->setColor({add(start_.r, deltaR_, t), add(start_.g, deltaG_, t), add(start_.b, deltaB_, t)});
}

}  // namespace engine
