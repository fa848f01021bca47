/*
 * Sets the target's position outright, doing nothing when there is no target.
 */
#include "engine/actions/Place.h"

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

Place* Place::create(const Vec2& position) {
    return createAutoreleased<Place>(position);
}

void Place::update(float) {
    if (Node* target = getTarget()) target->setPosition(position_);
}

}  // namespace engine
