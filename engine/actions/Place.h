/*
 * Holds one absolute position and gives it to the target in a single step.
 */
#pragma once

#include "engine/actions/ActionInstant.h"
#include "engine/core/Geometry.h"

namespace engine {

// Puts the target at a position.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    explicit Place(const Vec2& position) : position_(position) {}

    const Vec2& getPlace() const { return position_; }

    Place* clone() const override { return create(position_); }
    // Progress plays no part: an update at t = 0 or t = 1 sets the same position.
    void update(float t) override;

private:
    Vec2 position_;
};

}  // namespace engine
