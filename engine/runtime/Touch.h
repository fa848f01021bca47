#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

// One finger on the screen, in design units (y up). Listeners may keep a reference past the end.
class Touch : public Ref {
public:
    explicit Touch(int id, Vec2 location)
        : id_(id), location_(location), previous_(location), start_(location) {}

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    // Movement since the previous event of this touch.
    Vec2 getDelta() const { return location_ - previous_; }

    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

}  // namespace engine
