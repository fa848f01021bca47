#pragma once

#include <cstdint>

#include "engine/actions/ActionInterval.h"
#include "engine/core/Color.h"

namespace engine {

// Tints the target from its colour at the start to (r, g, b); steps round to 8-bit components.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    TintTo(float duration, Color3B color) : ActionInterval(duration), end_(color) {}

    const Color3B& getEndColor() const { return end_; }

    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B start_;
    Color3B end_;
};

}  // namespace engine
