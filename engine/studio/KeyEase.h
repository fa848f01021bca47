#pragma once

#include <optional>
#include <string_view>

namespace engine {

// How a timeline key eases towards the next key. The text forms are the ones editor files use:
// "linear", "hold" (keep the value until the next key), "in", "out", "inout" (quadratic, as the
// rate-2 ease actions), and "cubic:p0,p1,p2,p3", the cubic Bernstein polynomial with those control
// values over time, as the EaseBezier action (p0 = 0 and p3 = 1 keep the key values at the keys;
// values outside [0, 1] overshoot).
class KeyEase {
public:
    enum class Kind : unsigned char { Linear, Hold, In, Out, InOut, Cubic };

    KeyEase() = default;
    static KeyEase cubic(float p0, float p1, float p2, float p3);
    // Empty for an unknown or malformed text.
    static std::optional<KeyEase> parse(std::string_view text);

    Kind kind() const { return kind_; }
    // Eased progress for t in [0, 1].
    float apply(float t) const;

private:
    Kind kind_ = Kind::Linear;
    float p_[4] = {0, 0, 1, 1};
};

}  // namespace engine
