#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Remaps progress by the cubic polynomial with control values p0..p3 (see easing::bezier).
class EaseBezier final : public ActionEase {
public:
    // Null when `inner` is null.
    static EaseBezier* create(ActionInterval* inner, float p0, float p1, float p2, float p3);
    EaseBezier(ActionInterval* inner, float p0, float p1, float p2, float p3)
        : ActionEase(inner), p0_(p0), p1_(p1), p2_(p2), p3_(p3) {}

    EaseBezier* clone() const override;
    // The time-mirrored polynomial: control values 1 - p3, 1 - p2, 1 - p1, 1 - p0.
    EaseBezier* reverse() const override;

protected:
    float ease(float t) const override;

private:
    float p0_, p1_, p2_, p3_;
};

}  // namespace engine
