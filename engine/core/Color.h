/*
 * Plain colour values in bytes or floats, opaque white by default, where from() divides each byte
 * by 255 so that 0 gives 0 and 255 gives exactly 1.
 */
#pragma once

#include <cstdint>

namespace engine {

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
    constexpr Color3B rgb() const { return {r, g, b}; }
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color4F&) const = default;

    static constexpr Color4F from(Color4B c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }
    // Three bytes carry no alpha, so it is passed beside them, also as a byte: 51 becomes 0.2.
    static constexpr Color4F from(Color3B c, std::uint8_t alpha = 255) {
        return {c.r / 255.f, c.g / 255.f, c.b / 255.f, alpha / 255.f};
    }
};

}  // namespace engine
