#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "engine/actions/Action.h"
#include "engine/actions/Animation.h"

// The short text form in which descriptions write actions: a name, "[", arguments separated by
// commas, "]" ("Sequence[DelayTime[0.5],FadeOut[0.2]]"). Arguments are numbers (random ranges
// "a..b" are drawn once, here) or nested descriptions. A description that names no known action,
// lacks an argument its action needs, or has a non-number where a number is needed gives null.
class ActionLanguage {
public:
    // Descriptions nest by recursion; deeper than this a nested description gives null, so no
    // text can exhaust the stack.
    static constexpr int kMaxNesting = 64;

    // White space is removed and macros expanded first.
    static IntrusivePtr<engine::Action> parse(std::string_view text);

    // The frame animation of an "Animate" frame description: the one cached under that text, else
    // built from its frames with `duration` spread over them and cached. Null when no frame exists.
    static IntrusivePtr<engine::Animation> frameAnimation(std::string_view description, float duration);
    // The frame names a frame description lists, in order ("indexes:" keeps only atlas frames).
    static std::vector<std::string> frameNames(std::string_view description);
};
