/*
 * Turns an easing text into a small value object and evaluates it on the progress between two
 * keys. parse() either understands the complete text or returns an empty optional, and an empty
 * text counts as linear. apply() passes the curves on to the easing functions and handles hold
 * itself.
 */
#include "engine/studio/KeyEase.h"

#include <charconv>
#include <cmath>

#include "engine/actions/Easing.h"

namespace engine {

KeyEase KeyEase::cubic(float p0, float p1, float p2, float p3) {
    KeyEase ease;
    ease.kind_ = Kind::Cubic;
    ease.p_[0] = p0;
    ease.p_[1] = p1;
    ease.p_[2] = p2;
    ease.p_[3] = p3;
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
        // Starts after the six characters of "cubic:". "cubic:0, 0.5,1,1" yields four numbers, as
        // spaces around each one are skipped.
        const char* at = text.data() + 6;
        const char* end = text.data() + text.size();
        for (int i = 0; i < 4; ++i) {
            while (at < end && *at == ' ') ++at;
            auto [next, error] = std::from_chars(at, end, p[i]);
            // std::from_chars also accepts "inf" and "nan", which would spoil every value computed
            // from the curve.
            if (error != std::errc() || !std::isfinite(p[i])) return std::nullopt;
            at = next;
            while (at < end && *at == ' ') ++at;
            if (i < 3) {
                if (at == end || *at != ',') return std::nullopt;
                ++at;
            }
        }
        // Anything left after the fourth number, such as a fifth value, rejects the text.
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
            return easing::linear(t);
        case Kind::Hold:
            return t < 1 ? 0.f : 1.f;
        case Kind::In:
            return easing::powerIn(t, 2);
        case Kind::Out:
            return easing::powerOut(t, 2);
        case Kind::InOut:
            return easing::powerInOut(t, 2);
        case Kind::Cubic:
            return easing::bezier(t, p_[0], p_[1], p_[2], p_[3]);
    }
    return t;
}

}  // namespace engine
