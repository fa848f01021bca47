/*
 * Makes multi-touch listeners whose four phase callbacks start out empty.
 */
#include "engine/runtime/MultiTouchListener.h"

#include "engine/core/RefPtr.h"

namespace engine {

MultiTouchListener* MultiTouchListener::create() {
    return createAutoreleased<MultiTouchListener>();
}

}  // namespace engine
