#pragma once

#include <cstdint>

#include "engine/actions/ActionInterval.h"
#include "engine/core/Color.h"

namespace engine {

// Adds signed deltas to the target's colour components over the duration; each step rounds and
// clamps the components to 0..255.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, std::int16_t deltaR, std::int16_t deltaG, std::int16_t deltaB);
    TintBy(float duration, std::int16_t deltaR, std::int16_t deltaG, std::int16_t deltaB)
        : ActionInterval(duration), deltaR_(deltaR), deltaG_(deltaG), deltaB_(deltaB) {}

    TintBy* clone() const override { return create(getDuration(), deltaR_, deltaG_, deltaB_); }
    // The negated deltas (-32768 negates to 32767).
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    std::int16_t deltaR_, deltaG_, deltaB_;
    Color3B start_;
};

}  // namespace engine
