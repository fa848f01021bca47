/*
 * Makes mouse listeners with scroll and move callbacks still unset.
 */
#include "engine/runtime/MouseListener.h"

#include "engine/core/RefPtr.h"

namespace engine {

MouseListener* MouseListener::create() {
    return createAutoreleased<MouseListener>();
}

}  // namespace engine
