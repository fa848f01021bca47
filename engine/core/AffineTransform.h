#pragma once

#include "engine/core/Geometry.h"

namespace engine {

// 2D affine map:  x' = a*x + c*y + tx,  y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Vectors ignore the translation.
    constexpr Vec2 applyToVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // Axis-aligned box around the transformed rectangle.
    Rect apply(const Rect& r) const;

    // (this * other)(p) = this(other(p)): other applies first.
    AffineTransform operator*(const AffineTransform& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    // A degenerate transform (determinant 0) inverts to the identity.
    AffineTransform inverse() const;
    constexpr bool operator==(const AffineTransform&) const = default;
};

}  // namespace engine
