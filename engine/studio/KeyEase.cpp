#include "engine/studio/KeyEase.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine {

KeyEase KeyEase::cubic(float x1, float y1, float x2, float y2) {
    KeyEase ease;
    ease.kind_ = Kind::Cubic;
    x1 = std::clamp(x1, 0.f, 1.f);
    x2 = std::clamp(x2, 0.f, 1.f);
    ease.cx_ = 3 * x1;
    ease.bx_ = 3 * (x2 - x1) - ease.cx_;
    ease.ax_ = 1 - ease.cx_ - ease.bx_;
    ease.cy_ = 3 * y1;
    ease.by_ = 3 * (y2 - y1) - ease.cy_;
    ease.ay_ = 1 - ease.cy_ - ease.by_;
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
            auto x = [this](float s) { return ((ax_ * s + bx_) * s + cx_) * s; };
            auto y = [this](float s) { return ((ay_ * s + by_) * s + cy_) * s; };
            // Find the curve parameter whose x is t: Newton steps, and bisection where the slope
            // is too flat for them. x(s) rises monotonically because x1 and x2 lie in [0, 1].
            float s = t;
            for (int i = 0; i < 8; ++i) {
                float error = x(s) - t;
                if (std::fabs(error) < 1e-5f) return y(s);
                float slope = (3 * ax_ * s + 2 * bx_) * s + cx_;
                if (std::fabs(slope) < 1e-4f) break;
                s = std::clamp(s - error / slope, 0.f, 1.f);
            }
            float lo = 0, hi = 1;
            s = t;
            for (int i = 0; i < 24; ++i) {
                float error = x(s) - t;
                if (std::fabs(error) < 1e-5f) break;
                (error < 0 ? lo : hi) = s;
                s = (lo + hi) / 2;
            }
            return y(s);
        }
    }
    return t;
}

}  // namespace engine
