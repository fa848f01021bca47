#pragma once

#include <string>

#include "app/core/Strech.h"
#include "engine/scene/Label.h"
#include "framework/core/NodeExt.h"
#include "framework/core/SourceStringHolder.h"

// A label that shows the translation of the text it is given, keeps the first text it was ever
// given as its source string, wraps at a width measured in screen units (its scale taken out),
// and fits itself again by its stretch rule whenever the text changes.
class Text : public engine::Label, public NodeExt, public SourceStringHolder, public StrechHolder {
public:
    static Text* create();
    // A bitmap font file when it loads (wrapping at width), else the system font "Arial" at 27.
    static Text* create(const std::string& font, const std::string& text, float width = 0,
                        engine::TextHAlign alignment = engine::TextHAlign::Left, engine::Vec2 offset = {});

    bool init() override;
    bool init(const std::string& font, const std::string& text, float width, engine::TextHAlign alignment,
              engine::Vec2 offset);
    engine::Node* as_node_pointer() override { return this; }
    // Fonts, font size and wrap width go through the remembering setters below.
    bool setProperty(int id, const std::string& value) override;
    using NodeExt::setProperty;

    void setString(const std::string& text) override;
    void setSourceString(const std::string& text) override { source_ = text; }
    const std::string& getSourceString() const { return source_; }
    using engine::Node::setScale;
    // A zero X scale keeps the wrap width as it was.
    void setScale(float scaleX, float scaleY) override;
    void setWidth(float width);
    float getWidth() const { return width_; }
    void setStretch(const Strech& rule) override { stretch_ = rule; }
    const Strech& getStretch() const { return stretch_; }
    void setStretchOnChange(bool enabled) { stretchOnChange_ = enabled; }

    void setTTFFontName(const std::string& fontFile);
    void setSystemFontName(const std::string& family);
    void setFontSize(unsigned size);
    bool setBMFontFilePath(const std::string& fontFile, engine::Vec2 offset = {}, float size = 0);
    unsigned getFontSize() const { return fontSize_; }

private:
    void applyWrapWidth();

    bool stretchOnChange_ = true;
    Strech stretch_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float width_ = 0;
    std::string source_;
    std::string ttfFont_;
    std::string systemFont_ = "Tahoma";
    unsigned fontSize_ = 40;
};
