/*
 * Makes waits and copies them from their duration, the only setting they have.
 */
#include "engine/actions/DelayTime.h"

#include "engine/core/RefPtr.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    return createAutoreleased<DelayTime>(duration);
}

DelayTime* DelayTime::clone() const {
    return create(getDuration());
}

}  // namespace engine
