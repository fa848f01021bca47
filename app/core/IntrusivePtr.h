#pragma once

#include <utility>

#include "engine/core/RefPtr.h"

// The game's name for the engine's owning pointer: one reference on an engine object, retained
// when made or copied, released when reset or destroyed (see engine::RefPtr).
template <class T>
using IntrusivePtr = engine::RefPtr<T>;

// A new T whose only reference is the returned pointer: not in the release pool, no init run.
template <class T, class... Args>
IntrusivePtr<T> make_intrusive(Args&&... args) {
    return engine::makeRef<T>(std::forward<Args>(args)...);
}
