#include "engine/studio/KeyEase.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine {

namespace {

float bezier(float a, float b, float s) {
    // One coordinate of the curve with end points 0 and 1 and control values a and b.
    float u = 1 - s;
    return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
}

float bezierSlope(float a, float b, float s) {
    float u = 1 - s;
    return 3 * u * u * a + 6 * u * s * (b - a) + 3 * s * s * (1 - b);
}

}  // namespace

KeyEase KeyEase::cubic(float x1, float y1, float x2, float y2) {
    KeyEase ease;
    ease.kind_ = Kind::Cubic;
    ease.x1_ = std::clamp(x1, 0.f, 1.f);
    ease.y1_ = y1;
    ease.x2_ = std::clamp(x2, 0.f, 1.f);
    ease.y2_ = y2;
    return ease;
}

std::optional<KeyEase> KeyEase::parse(std::string_view text) {
    KeyEase ease;
    if (text.empty() || text == "linear") return ease;
    if (text == "hold") {
        ease.kind_ = Kind::Hold;
    } else if (text == "in") {
        ease.kind_ = Kind::In;
    } else if (text == "out") {
        ease.kind_ = Kind::Out;
    } else if (text == "inout") {
        ease.kind_ = Kind::InOut;
    } else if (text.starts_with("cubic:")) {
        float p[4];
        const char* at = text.data() + 6;
        const char* end = text.data() + text.size();
        for (int i = 0; i < 4; ++i) {
            while (at < end && *at == ' ') ++at;
            auto [next, error] = std::from_chars(at, end, p[i]);
            if (error != std::errc() || !std::isfinite(p[i])) return std::nullopt;
            at = next;
            while (at < end && *at == ' ') ++at;
            if (i < 3) {
                if (at == end || *at != ',') return std::nullopt;
                ++at;
            }
        }
        if (at != end) return std::nullopt;
        return cubic(p[0], p[1], p[2], p[3]);
    } else {
        return std::nullopt;
    }
    return ease;
}

float KeyEase::apply(float t) const {
    switch (kind_) {
        case Kind::Linear:
            return t;
        case Kind::Hold:
            return t < 1 ? 0.f : 1.f;
        case Kind::In:
            return t * t;
        case Kind::Out:
            return t * (2 - t);
        case Kind::InOut:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Kind::Cubic: {
            if (t <= 0 || t >= 1) return t <= 0 ? 0.f : 1.f;
            // Find the curve parameter whose x is t: Newton steps, and bisection where the
            // slope is too flat for them. x(s) is monotonic because x1 and x2 lie in [0, 1].
            float s = t;
            for (int i = 0; i < 6; ++i) {
                float error = bezier(x1_, x2_, s) - t;
                if (std::fabs(error) < 1e-6f) return bezier(y1_, y2_, s);
                float slope = bezierSlope(x1_, x2_, s);
                if (std::fabs(slope) < 1e-4f) break;
                s = std::clamp(s - error / slope, 0.f, 1.f);
            }
            float lo = 0, hi = 1;
            s = t;
            for (int i = 0; i < 30; ++i) {
                float x = bezier(x1_, x2_, s);
                if (std::fabs(x - t) < 1e-6f) break;
                (x < t ? lo : hi) = s;
                s = (lo + hi) / 2;
            }
            return bezier(y1_, y2_, s);
        }
    }
    return t;
}

}  // namespace engine
