#pragma once

// The running actions the action benchmarks step, shared with the instruction counter: each
// workload beside its floor, the same arithmetic on a flat array.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace bench_support {

constexpr int kActions = 10000;
constexpr float kFrame = 1.f / 60;
// Long enough that nothing finishes while a benchmark runs.
constexpr float kLong = 1e6f;

// Moves, scale-then-fade sequences (half already in their second child, so both phases are
// stepped) and endless spins, one per running node.
inline std::vector<engine::RefPtr<engine::Node>> runMixedActions() {
    using namespace engine;
    std::vector<RefPtr<Node>> nodes;
    nodes.reserve(kActions);
    for (int i = 0; i < kActions; ++i) {
        auto node = makeRef<Node>();
        node->onEnter();
        switch (i % 3) {
            case 0:
                node->runAction(MoveBy::create(kLong, {100, 50}));
                break;
            case 1:
                node->runAction(
                    Sequence::create({ScaleTo::create(i % 2 ? kFrame : kLong, 2), FadeTo::create(kLong, 0)}));
                break;
            default:
                node->runAction(RepeatForever::create(RotateBy::create(1, 360)));
                break;
        }
        nodes.push_back(std::move(node));
    }
    return nodes;
}

// The mixed actions as plain data: what stepping costs without nodes, virtual calls or containers.
struct FlatAction {
    enum Kind : std::uint8_t { kMove, kScaleThenFade, kSpin } kind;
    float elapsed = 0;
    float duration = 0;        // the first phase for kScaleThenFade, one lap for kSpin
    float secondDuration = 0;  // the fade of kScaleThenFade
    float from[2] = {};
    float to[2] = {};
    float value[2] = {};
    std::uint8_t opacity = 255;
};

inline std::vector<FlatAction> makeFlatActions() {
    std::vector<FlatAction> items(kActions);
    for (int i = 0; i < kActions; ++i) {
        FlatAction& a = items[std::size_t(i)];
        switch (i % 3) {
            case 0:
                a = {FlatAction::kMove, 0, kLong, 0, {0, 0}, {100, 50}};
                break;
            case 1:
                a = {FlatAction::kScaleThenFade, 0, i % 2 ? kFrame : kLong, kLong, {1, 1}, {2, 2}};
                break;
            default:
                a = {FlatAction::kSpin, 0, 1, 0, {0, 0}, {360, 0}};
                break;
        }
    }
    return items;
}

// Out of line and never inlined, so every caller runs the same machine code.
[[gnu::noinline]] inline void stepFlatActions(std::vector<FlatAction>& items) {
    for (FlatAction& a : items) {
        a.elapsed += kFrame;
        switch (a.kind) {
            case FlatAction::kMove: {
                float t = std::min(a.elapsed / a.duration, 1.f);
                a.value[0] = a.from[0] + a.to[0] * t;
                a.value[1] = a.from[1] + a.to[1] * t;
                break;
            }
            case FlatAction::kScaleThenFade:
                if (a.elapsed < a.duration) {
                    float t = a.elapsed / a.duration;
                    a.value[0] = std::lerp(a.from[0], a.to[0], t);
                    a.value[1] = std::lerp(a.from[1], a.to[1], t);
                } else {
                    float t = std::min((a.elapsed - a.duration) / a.secondDuration, 1.f);
                    a.opacity = std::uint8_t(std::lround(std::lerp(255.f, 0.f, t)));
                }
                break;
            case FlatAction::kSpin:
                if (a.elapsed >= a.duration) a.elapsed -= a.duration;
                a.value[0] = a.from[0] + a.to[0] * (a.elapsed / a.duration);
                break;
        }
    }
}

// The simplest timed action: progress becomes the target's x.
class Slide : public engine::ActionInterval {
public:
    explicit Slide(float duration) : ActionInterval(duration) {}
    Slide* clone() const override { return engine::createAutoreleased<Slide>(getDuration()); }
    void update(float t) override { getTarget()->setPositionX(t); }
};

inline std::vector<engine::RefPtr<engine::Node>> runSlides() {
    using namespace engine;
    std::vector<RefPtr<Node>> nodes;
    nodes.reserve(kActions);
    for (int i = 0; i < kActions; ++i) {
        nodes.push_back(makeRef<Node>());
        nodes.back()->onEnter();
        nodes.back()->runAction(createAutoreleased<Slide>(1e9f));
    }
    return nodes;
}

// The slides as plain data.
struct FlatSlide {
    float elapsed = 0, duration = 1e9f;
    bool firstTick = true;
    int target = 0;
};

struct FlatSlides {
    FlatSlides() : actions(kActions), positions(kActions) {
        for (int i = 0; i < kActions; ++i) actions[std::size_t(i)].target = i;
    }
    std::vector<FlatSlide> actions;
    std::vector<engine::Vec2> positions;
};

[[gnu::noinline]] inline void stepFlatSlides(FlatSlides& slides) {
    for (FlatSlide& a : slides.actions) {
        if (a.firstTick)
            a.firstTick = false;
        else
            a.elapsed += kFrame;
        slides.positions[std::size_t(a.target)].x = std::clamp(a.elapsed / a.duration, 0.f, 1.f);
    }
}

}  // namespace bench_support
