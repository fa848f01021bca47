#include "engine/runtime/TouchListener.h"

#include <algorithm>

#include "engine/core/RefPtr.h"

namespace engine {

TouchListener* TouchListener::create() {
    return createAutoreleased<TouchListener>();
}

bool TouchListener::hasClaimed(int touchId) const {
    return std::find(claimed_.begin(), claimed_.end(), touchId) != claimed_.end();
}

}  // namespace engine
