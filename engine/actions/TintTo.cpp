/*
 * Blends each colour component from the colour the target has when the action starts to a fixed
 * end colour, so startWithTarget must run before update.
 */
#include "engine/actions/TintTo.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

std::uint8_t mix(std::uint8_t from, std::uint8_t to, float t) {
    // Clamped before the narrowing cast, so a t outside 0..1 saturates instead of wrapping: 200 to
    // 250 at t = 1.5 gives 275, stored as 255.
    return std::uint8_t(std::clamp(std::lround(std::lerp(float(from), float(to), t)), 0L, 255L));
}

}  // namespace

TintTo* TintTo::create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return createAutoreleased<TintTo>(duration, Color3B{r, g, b});
}

TintTo* TintTo::clone() const {
    return createAutoreleased<TintTo>(getDuration(), end_);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (Node* target = getTarget())
        target->setColor({mix(start_.r, end_.r, t), mix(start_.g, end_.g, t), mix(start_.b, end_.b, t)});
}

}  // namespace engine
