#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "engine/scene/Slider.h"
#include "framework/core/IObject.h"

// The game's slider: the engine slider with its images named through the image service and its
// value read as a progress in percent. Descriptions configure it through the loader's slider
// properties, which it takes as an engine slider.
class mlSlider : public engine::Slider {
public:
    using Callback = std::function<void(mlSlider* sender)>;

    static mlSlider* create();
    // Empty names are skipped; a name that names no image is logged by the image service.
    static mlSlider* create(const std::string& bar, const std::string& progressBar, const std::string& ball,
                            const std::string& ballPressed = "", const std::string& ballDisabled = "",
                            Callback callback = {});

    void setBarImage(const std::string& name);
    void setProgressBarImage(const std::string& name);
    void setBallImages(const std::string& normal, const std::string& pressed = "",
                       const std::string& disabled = "");

    // Truncated toward zero, then kept in 0..100.
    void setProgress(float percent);
    float getProgress() const { return float(getPercent()); }
    void setCallback(Callback callback);
};

template <>
struct BuiltByCreate<mlSlider> : std::true_type {};
