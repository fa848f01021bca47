/*
 * Makes keyboard listeners whose key callbacks start empty, for the caller to set.
 */
#include "engine/runtime/KeyboardListener.h"

#include "engine/core/RefPtr.h"

namespace engine {

KeyboardListener* KeyboardListener::create() {
    return createAutoreleased<KeyboardListener>();
}

}  // namespace engine
