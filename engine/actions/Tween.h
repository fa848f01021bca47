#pragma once

#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleTo.h"

namespace engine {

// Applies progress t to an action. The common leaf tweens, which most running actions are or
// hold, are applied by a direct, inlined call; every other action through its virtual update().
[[gnu::always_inline]] inline void applyProgress(Action& action, float t) {
    switch (action.tween()) {
        case Action::Tween::MoveBy:
            static_cast<MoveBy&>(action).MoveBy::update(t);
            return;
        case Action::Tween::MoveTo:
            static_cast<MoveTo&>(action).MoveTo::update(t);
            return;
        case Action::Tween::ScaleTo:
            static_cast<ScaleTo&>(action).ScaleTo::update(t);
            return;
        case Action::Tween::RotateBy:
            static_cast<RotateBy&>(action).RotateBy::update(t);
            return;
        case Action::Tween::RotateTo:
            static_cast<RotateTo&>(action).RotateTo::update(t);
            return;
        case Action::Tween::FadeTo:
            static_cast<FadeTo&>(action).FadeTo::update(t);
            return;
        case Action::Tween::None:
            break;
    }
    action.update(t);
}

}  // namespace engine
