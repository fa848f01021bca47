#pragma once

#include <optional>
#include <string_view>

namespace engine {

// How a timeline key eases towards the next key. The text forms are the ones editor files use:
// "linear", "hold" (keep the value until the next key), "in", "out", "inout" (quadratic), and
// "cubic:x1,y1,x2,y2", a cubic Bezier from (0, 0) to (1, 1) with those two control points, as
// curve editors draw it (x is time and is kept in [0, 1] so the curve stays a function of time).
class KeyEase {
public:
    enum class Kind : unsigned char { Linear, Hold, In, Out, InOut, Cubic };

    KeyEase() = default;
    static KeyEase cubic(float x1, float y1, float x2, float y2);
    // Empty for an unknown or malformed text.
    static std::optional<KeyEase> parse(std::string_view text);

    Kind kind() const { return kind_; }
    // Eased progress for t in [0, 1]; 0 stays 0 and 1 stays 1.
    float apply(float t) const;

private:
    Kind kind_ = Kind::Linear;
    // Cubic curves as polynomials a s^3 + b s^2 + c s in the curve parameter s, per coordinate.
    float ax_ = 0, bx_ = 0, cx_ = 0;
    float ay_ = 0, by_ = 0, cy_ = 0;
};

}  // namespace engine
