#pragma once

#include <string>

#include "app/core/IntrusivePtr.h"
#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"

class GameBoard;

// A mark on the battle layer's object node: an empty sprite at a point running a copy of an action
// (a flash over a destroyed or re-rated unit). Nothing without an action or a layer.
void placeMark(GameBoard* board, engine::Action* action, const engine::Vec2& at, int zOrder);
// The action of an event's "action" text; null for an empty text.
IntrusivePtr<engine::Action> actionOf(const std::string& text);
