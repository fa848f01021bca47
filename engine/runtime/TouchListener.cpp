/*
 * Creates single-touch listeners, puts them on a node through the director's dispatcher and looks
 * up claimed touch ids.
 */
#include "engine/runtime/TouchListener.h"

#include <algorithm>

#include "engine/core/RefPtr.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/InputDispatcher.h"

namespace engine {

TouchListener* TouchListener::create() {
    return createAutoreleased<TouchListener>();
}

void TouchListener::registerOn(Node* node) {
    // Makes repeated calls harmless: the dispatcher refuses a second registration and logs it.
    if (!isRegistered())
        Director::instance().getInputDispatcher().addListenerWithSceneGraphPriority(this, node);
}

bool TouchListener::hasClaimed(int touchId) const {
    return std::find(claimed_.begin(), claimed_.end(), touchId) != claimed_.end();
}

}  // namespace engine
