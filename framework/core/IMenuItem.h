#pragma once

#include <string>

// What the framework's button takes from a description beyond the engine menu item's images,
// enabled state and callback: its text and fonts, click sound and press effect.
class IMenuItem {
public:
    virtual ~IMenuItem() = default;
    virtual void setText(const std::string& text) = 0;
    // A bitmap font file.
    virtual void setFont(const std::string& font) = 0;
    virtual void setTtfFontName(const std::string& font) = 0;
    virtual void setSystemFontSize(int size) = 0;
    virtual void setSound(const std::string& sound) = 0;
    virtual void setUseScaleEffect(bool enabled) = 0;
};
