/*
 * Creates opacity fades, records where each one starts, and pairs fading in with fading out as
 * reverses.
 */
#include "engine/actions/FadeTo.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Taken at each start, so a fade continues from the current opacity without a jump.
    start_ = target->getOpacity();
}

FadeIn* FadeIn::create(float duration) {
    return createAutoreleased<FadeIn>(duration);
}

FadeTo* FadeIn::reverse() const {
    // Fades down to 0, not back to the opacity the node had before fading in.
    return FadeOut::create(getDuration());
}

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(getDuration());
}

}  // namespace engine
