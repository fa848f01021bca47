/*
 * Pans and zooms a large layer from touches, arrow keys and a pointer resting near an edge. Input
 * handlers change only the stored scale, position and velocities; update() adds the velocity drift
 * and copies scale and position to the node once a frame. Changes to the stored position go
 * through fitPosition, which reads the stored scale, so the scale has to be settled first. state_
 * is both the number of tracked fingers and the number of valid slots in fingers_: one finger
 * pans, two pinch.
 */
#include "framework/menus/Scroller.h"

#include <algorithm>
#include <cmath>

#include "app/core/IntrusivePtr.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/InputDispatcher.h"
#include "engine/runtime/KeyboardListener.h"
#include "engine/runtime/MouseListener.h"
#include "engine/runtime/Touch.h"

using engine::Size;
using engine::Touch;
using engine::Vec2;

namespace {

engine::InputDispatcher& input() {
    return engine::Director::instance().getInputDispatcher();
}

// a / b, or 1 when b is 0: a zero factor or scale must not turn the map's limits into
// infinities that every later position and scale inherits.
float quotientOrOne(float a, float b) {
    return b == 0 ? 1.f : a / b;
}

// Outside input must not leave NaN in the scale or position.
float finiteOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

}  // namespace

Scroller* Scroller::create() {
    auto scroller = make_intrusive<Scroller>();
    return scroller->init() ? engine::autoreleased(std::move(scroller)) : nullptr;
}

// Only creates the listeners and binds their handlers; onEnter registers them, the mouse one only
// while hovering is enabled.
bool Scroller::init() {
    if (!Layer::init()) return false;
    visible_ = engine::Director::instance().getVisibleSize();
    mouse_ = engine::MouseListener::create();
    mouse_->onMouseMove = [this](Vec2 location) { onPointer(location); };
    keyboard_ = engine::KeyboardListener::create();
    keyboard_->onKeyPressed = [this](engine::KeyCode key) { onKey(key, true); };
    keyboard_->onKeyReleased = [this](engine::KeyCode key) { onKey(key, false); };
    return true;
}

void Scroller::onEnter() {
    // A cleanup on removal drops the listeners and the update; entering again brings them back.
    if (!keyboard_->isRegistered()) input().addListenerWithSceneGraphPriority(keyboard_.get(), this);
    if (hoverEnabled_ && !mouse_->isRegistered())
        input().addListenerWithSceneGraphPriority(mouse_.get(), this);
    scheduleUpdate();
    Layer::onEnter();
}

void Scroller::setContent(const Size& size) {
    content_ = size;
    setContentSize(size);
}

void Scroller::setVisibled(const Size& size) {
    visible_ = size;
}

void Scroller::setScrollPosition(const Vec2& position) {
    scrollPosition_ = fitPosition(position);
}

void Scroller::setScrollScale(float scale) {
    scrollScale_ = fitScale(scale);
    // The limits depend on the scale, so a position that was valid before may now leave a gap.
    // Unlike setScroll, no anchor point is held in place here.
    scrollPosition_ = fitPosition(scrollPosition_);
}

void Scroller::setVisibledSizeScale(float scale) {
    visibleScale_ = scale;
    scrollPosition_ = fitPosition(scrollPosition_);
}

void Scroller::enableMouseHover() {
    hoverEnabled_ = true;
    if (!mouse_->isRegistered()) input().addListenerWithSceneGraphPriority(mouse_.get(), this);
}

void Scroller::disableMouseHover() {
    hoverEnabled_ = false;
    // Once the listener is gone no pointer event can reset this, so a leftover value would start
    // panning again as soon as hovering is re-enabled.
    hoverVelocity_ = {};
    input().removeListener(mouse_.get());
}

Scroller::Finger* Scroller::finger(int id) {
    // Slots at or beyond state_ may still hold ids of lifted fingers, so the search must stop
    // there.
    for (int i = 0; i < state_; ++i)
        if (fingers_[i].id == id) return &fingers_[i];
    return nullptr;
}

void Scroller::touchesBegan(const std::vector<Touch*>& touches) {
    for (const Touch* touch : touches) {
        // A third finger is ignored, and so is an id already tracked; without this test the write
        // below could run past the two slots.
        if (state_ == 2 || finger(touch->getId())) continue;
        fingers_[state_] = {touch->getId(), touch->getLocation()};
        ++state_;
        if (state_ == 1) {
            // Cleared only by the first finger, so adding a second one does not turn a scroll back
            // into a tap.
            moved_ = false;
            panStart_ = touch->getLocation();
        } else {
            // Both start equal: startDistance_ stays fixed to judge whether the pinch counts as
            // movement, while lastDistance_ follows each event to give the step ratio.
            startDistance_ = lastDistance_ = fingers_[0].location.distance(fingers_[1].location);
        }
    }
}

void Scroller::touchesMoved(const std::vector<Touch*>& touches) {
    if (state_ == 1) {
        for (const Touch* touch : touches) {
            Finger* f = finger(touch->getId());
            if (!f) continue;
            Vec2 delta = touch->getLocation() - f->location;
            f->location = touch->getLocation();
            if (f->location.distance(panStart_) > kMoveThreshold) moved_ = true;
            scrollPosition_ += delta;
            // With an unchanged scale the ratio inside setScroll is 1 and the anchor cancels out,
            // so this call just fits the position that was shifted above.
            setScroll(scrollScale_, scrollPosition_);
        }
        return;
    }
    if (state_ != 2) return;
    bool tracked = false;
    for (const Touch* touch : touches) {
        if (Finger* f = finger(touch->getId())) {
            f->location = touch->getLocation();
            tracked = true;
        }
    }
    // All locations are updated before the distance is measured, so two fingers reported in one
    // call make one zoom step. An event with no tracked finger leaves the pinch alone.
    if (!tracked) return;
    float distance = fingers_[0].location.distance(fingers_[1].location);
    float ratio = lastDistance_ == 0 ? 0.f : distance / lastDistance_;
    lastDistance_ = distance;
    if (std::fabs(distance - startDistance_) > kMoveThreshold) moved_ = true;
    // A spread from 100 to 150 units gives a ratio of 1.5, zooming by that much around the
    // midpoint. With pinching off the gesture still sets moved_, so it is not reported as a tap.
    if (pinchEnabled_) setScroll(scrollScale_ * ratio, (fingers_[0].location + fingers_[1].location) * 0.5f);
}

// Shared by ended and cancelled touches. Slot 0 must hold the remaining finger before state_ drops
// to 1, because finger() then looks only there; this also lets both fingers lift in one call.
// moved_ is kept, so a pinch followed by a still finger reports a scroll.
bool Scroller::liftFingers(const std::vector<Touch*>& touches) {
    for (const Touch* touch : touches) {
        Finger* f = finger(touch->getId());
        if (!f) continue;
        if (state_ == 2) {
            // The finger left on the screen pans from where it is now.
            if (f == &fingers_[0]) fingers_[0] = fingers_[1];
            panStart_ = fingers_[0].location;
        }
        --state_;
    }
    return moved_;
}

bool Scroller::touchesEnded(const std::vector<Touch*>& touches) {
    return liftFingers(touches);
}

bool Scroller::touchesCancelled(const std::vector<Touch*>& touches) {
    return liftFingers(touches);
}

// The larger of the two axis limits wins, so the content covers the visible area on both axes when
// scaleLower_ is 1. scaleLower_ divides the limit: visible 800 over content 1600 gives 0.5 at
// factor 1 and 0.25 at factor 2. A scale that is not finite falls back to the current one.
// maxScale_ is applied last, so it wins if the limits cross.
float Scroller::fitScale(float scale) const {
    float lowerX = content_.width == 0 ? 1.f : quotientOrOne(visible_.width, content_.width * scaleLower_);
    float lowerY = content_.height == 0 ? 1.f : quotientOrOne(visible_.height, content_.height * scaleLower_);
    scale = std::max({finiteOr(scale, scrollScale_), lowerX, lowerY});
    return std::min(scale, maxScale_);
}

void Scroller::setScroll(float scale, Vec2 anchor) {
    float s = fitScale(scale);
    float change = quotientOrOne(s, scrollScale_);
    // Scales the offset from the anchor. Position -100 and anchor 200 at scale 1 have content
    // point 300 under the anchor; at scale 1.5 the position becomes 200 - 300 * 1.5 = -250, and
    // (200 + 250) / 1.5 is again 300. The final fit may still shift it at the map's edge.
    Vec2 position = anchor + (scrollPosition_ - anchor) * change;
    scrollScale_ = s;
    scrollPosition_ = fitPosition(position);
}

Vec2 Scroller::fitPosition(Vec2 position) const {
    // Starts from scrollScale_ rather than the node's own scale, which lags behind until the next
    // update().
    Vec2 total{scrollScale_, scrollScale_};
    for (const Node* n = getParent(); n; n = n->getParent()) {
        total.x *= std::fabs(n->getScaleX());
        total.y *= std::fabs(n->getScaleY());
    }
    // free is the visible size minus the scaled content. For visible 800 and content 1000 it is
    // -200, so -250 becomes -200; for content 600 it is 200, and the map is centred at 100
    // whatever p is. Testing for a negative free also keeps the bounds of std::clamp in order.
    auto fit = [](float p, float free) { return free < 0 ? std::clamp(p, free, 0.f) : free / 2; };
    return {fit(finiteOr(position.x, 0), visibleScale_ * visible_.width - total.x * content_.width),
            fit(finiteOr(position.y, 0), visibleScale_ * visible_.height - total.y * content_.height)};
}

void Scroller::onPointer(Vec2 location) {
    // With border 20 and size 800, a pointer at 10 gives 1, at 790 gives -1 and at 400 gives 0.
    // The value stays in force until the next pointer event, so a resting pointer keeps panning.
    auto edge = [this](float p, float size) { return p < border_ ? 1.f : p > size - border_ ? -1.f : 0.f; };
    hoverVelocity_ = {edge(location.x, visible_.width), edge(location.y, visible_.height)};
}

void Scroller::onKey(engine::KeyCode key, bool pressed) {
    // An arrow shows more of the map on its side, so the map moves the other way.
    float amount = pressed ? 1.f : 0.f;
    switch (key) {
        case engine::KeyCode::LeftArrow:
            keyVelocity_.x = amount;
            break;
        case engine::KeyCode::RightArrow:
            keyVelocity_.x = -amount;
            break;
        case engine::KeyCode::DownArrow:
            keyVelocity_.y = amount;
            break;
        case engine::KeyCode::UpArrow:
            keyVelocity_.y = -amount;
            break;
        default:
            break;
    }
}

void Scroller::update(float dt) {
    setScale(scrollScale_);
    // Multiplying by dt makes the speed independent of the frame rate: at velocity 300 a frame of
    // 0.1 seconds moves the map 30 units.
    Vec2 drift = keyVelocity_ * (dt * velocity_);
    if (hoverEnabled_) drift += hoverVelocity_ * (dt * velocity_);
    if (drift.x != 0 || drift.y != 0) scrollPosition_ = fitPosition(scrollPosition_ + drift);
    setPosition(scrollPosition_);
}
