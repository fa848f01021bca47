/*
 * Adapts the engine slider to images given by name, a percentage given as a float, and a callback
 * typed for this class. Each image name is resolved to a frame, which is handed to the engine's
 * texture loaders.
 */
#include "framework/menus/mlSlider.h"

#include <algorithm>
#include <cmath>

#include "app/core/IntrusivePtr.h"
#include "engine/resources/SpriteFrame.h"
#include "framework/core/loader_services.h"

namespace {

IntrusivePtr<engine::SpriteFrame> frameNamed(const std::string& name) {
    return name.empty() ? nullptr : loadImageFrame(name);
}

}  // namespace

mlSlider* mlSlider::create() {
    auto slider = make_intrusive<mlSlider>();
    return slider->init() ? engine::autoreleased(std::move(slider)) : nullptr;
}

mlSlider* mlSlider::create(const std::string& bar, const std::string& progressBar, const std::string& ball,
                           const std::string& ballPressed, const std::string& ballDisabled,
                           Callback callback) {
    mlSlider* slider = create();
    if (!slider) return nullptr;
    slider->setBarImage(bar);
    slider->setProgressBarImage(progressBar);
    slider->setBallImages(ball, ballPressed, ballDisabled);
    slider->setCallback(std::move(callback));
    return slider;
}

void mlSlider::setBarImage(const std::string& name) {
    // The local pointer holds the frame for the duration of the load; an empty name gives null and
    // leaves the bar untouched.
    if (auto frame = frameNamed(name)) loadBarTexture(frame.get());
}

void mlSlider::setProgressBarImage(const std::string& name) {
    if (auto frame = frameNamed(name)) loadProgressBarTexture(frame.get());
}

void mlSlider::setBallImages(const std::string& normal, const std::string& pressed,
                             const std::string& disabled) {
    IntrusivePtr<engine::SpriteFrame> frames[3] = {frameNamed(normal), frameNamed(pressed),
                                                   frameNamed(disabled)};
    // All three are passed in one call, including null for an empty name, so changing one ball
    // image means giving the others again.
    loadSlidBallTextures(frames[0].get(), frames[1].get(), frames[2].get());
}

void mlSlider::setProgress(float percent) {
    // Converting NaN or an infinity to int is undefined, so such a value is dropped and the old
    // percent stays.
    if (!std::isfinite(percent)) return;
    // 42.9 becomes 42, -3 becomes 0 and 250 becomes 100.
    setPercent(int(std::clamp(std::trunc(percent), 0.f, 100.f)));
}

void mlSlider::setCallback(Callback callback) {
    // Wrapping an empty function would give the engine a non-empty one that throws when called.
    if (!callback) {
        Slider::setCallback({});
        return;
    }
    Slider::setCallback([callback = std::move(callback)](engine::Slider* sender) {
        // The downcast holds because the wrapper is installed on an mlSlider, which the engine
        // slider passes as the sender.
        callback(static_cast<mlSlider*>(sender));
    });
}
