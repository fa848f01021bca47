#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"

namespace engine {

// action.update(t), with the engine's own leaf tweens called directly and inlined: the containers
// step thousands of them per frame. Always inlined, since an inline function the compiler keeps out
// of line is called through the library's procedure table.
[[gnu::always_inline]] inline void updateAction(Action& action, float t) {
    switch (action.tween_) {
        case Action::Tween::MoveBy:
            static_cast<MoveBy&>(action).update(t);
            return;
        case Action::Tween::ScaleTo:
            static_cast<ScaleTo&>(action).update(t);
            return;
        case Action::Tween::FadeTo:
            static_cast<FadeTo&>(action).update(t);
            return;
        case Action::Tween::RotateBy:
            static_cast<RotateBy&>(action).update(t);
            return;
        case Action::Tween::None:
            break;
    }
    action.update(t);
}

}  // namespace engine
