/*
 * An instant action that adds no fields: flipping twice restores the visibility, so both its copy
 * and its reverse are simply new instances.
 */
#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Flips the target's visibility.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override { return create(); }
    ToggleVisibility* reverse() const override { return create(); }
    void update(float t) override;
};

}  // namespace engine
