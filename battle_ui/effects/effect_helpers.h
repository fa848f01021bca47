#pragma once

#include <string>
#include <string_view>

#include "app/core/IntrusivePtr.h"
#include "engine/actions/Action.h"
#include "engine/actions/Animation.h"
#include "engine/core/Geometry.h"

class Unit;

namespace effects {

// Uniform in [-1, 1] from a stream of the effects' own: what is drawn never shifts the
// simulation's random draws.
float randomSigned();
// Uniform whole number in [low, high], from the same stream.
int randomInt(int low, int high);

// The frames prefix + n + suffix of the image manager for n = first..last, n written with at least
// `digits` digits; missing frames are skipped. Each frame shows for `delay` seconds.
IntrusivePtr<engine::Animation> frames(std::string_view prefix, int first, int last, int digits,
                                       std::string_view suffix, float delay);
// Plays the frames once, or forever; null when no frame is found.
IntrusivePtr<engine::Action> play(engine::Animation* animation, bool forever);
// The action description file at path when it is not empty, else the frames played forever.
IntrusivePtr<engine::Action> animationOr(const std::string& path, engine::Animation* fallback);

// A unit's parameter read as a point or a number; the default when the unit lacks it.
engine::Vec2 unitPoint(const Unit& unit, std::string_view key, engine::Vec2 otherwise = {});
float unitFloat(const Unit& unit, std::string_view key, float otherwise);
bool unitHas(const Unit& unit, std::string_view key);

}  // namespace effects
