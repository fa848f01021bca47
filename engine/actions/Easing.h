#pragma once

#include <cmath>
#include <numbers>

// Easing curves: each maps progress t in [0, 1] to eased progress, with f(0) = 0 and f(1) = 1.
// Every "out" curve is the point mirror of its "in" curve (out(t) = 1 - in(1 - t)), so reversing
// an eased action in time swaps in and out; "in-out" curves are their own mirror. Back curves
// overshoot below 0 or above 1 on purpose. Curves also accept t outside [0, 1] (nested easings
// produce it) and stay finite there.
namespace engine::easing {

inline constexpr float kBackOvershoot = 1.70158f;

inline float linear(float t) {
    return t;
}

// t^rate, continued as an odd function below 0 so overshooting inner curves give no NaN.
inline float powerIn(float t, float rate) {
    return std::copysign(std::pow(std::fabs(t), rate), t);
}
inline float powerOut(float t, float rate) {
    return 1 - powerIn(1 - t, rate);
}
inline float powerInOut(float t, float rate) {
    return t < 0.5f ? powerIn(2 * t, rate) / 2 : 1 - powerIn(2 - 2 * t, rate) / 2;
}

inline float sineIn(float t) {
    return 1 - std::cos(t * std::numbers::pi_v<float> / 2);
}
inline float sineOut(float t) {
    return std::sin(t * std::numbers::pi_v<float> / 2);
}
inline float sineInOut(float t) {
    return (1 - std::cos(t * std::numbers::pi_v<float>)) / 2;
}

inline float backIn(float t) {
    return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}
inline float backOut(float t) {
    return 1 - backIn(1 - t);
}
inline float backInOut(float t) {
    constexpr float s = kBackOvershoot * 1.525f;  // keeps the in-out overshoot as deep as the plain one
    float u = 2 * t;
    if (u < 1) return u * u * ((s + 1) * u - s) / 2;
    u -= 2;
    return (u * u * ((s + 1) * u + s) + 2) / 2;
}

// Four parabolic hops of decreasing height that settle on 1.
inline float bounceOut(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
inline float bounceIn(float t) {
    return 1 - bounceOut(1 - t);
}
inline float bounceInOut(float t) {
    return t < 0.5f ? (1 - bounceOut(1 - 2 * t)) / 2 : (1 + bounceOut(2 * t - 1)) / 2;
}

// 2^(10 (t - 1)) does not reach 0 at t = 0, so the ends are pinned.
inline float exponentialIn(float t) {
    return t <= 0 ? 0 : std::exp2(10 * (t - 1));
}
inline float exponentialOut(float t) {
    return t >= 1 ? 1 : 1 - std::exp2(-10 * t);
}
inline float exponentialInOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t < 0.5f ? std::exp2(20 * t - 10) / 2 : 1 - std::exp2(10 - 20 * t) / 2;
}

// The cubic Bernstein polynomial with control values p0..p3 (p0 = 0 and p3 = 1 keep the ends fixed).
inline float bezier(float t, float p0, float p1, float p2, float p3) {
    float u = 1 - t;
    return p0 * u * u * u + 3 * p1 * t * u * u + 3 * p2 * t * t * u + p3 * t * t * t;
}

}  // namespace engine::easing
