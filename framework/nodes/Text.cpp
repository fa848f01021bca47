/*
 * Passes text, scale, width and fonts through setters that record values as well as apply them, so
 * that a later change can rebuild the result: a new scale recomputes the wrap width, and a new
 * size reapplies the remembered font. setString translates its text, so the font setters put the
 * shown text back through the base class instead.
 */
#include "framework/nodes/Text.h"

#include <cmath>

#include "app/core/IntrusivePtr.h"
#include "app/core/conversions.h"
#include "app/core/node_helpers.h"
#include "framework/core/loader_services.h"
#include "framework/core/xmlLoader.h"

Text* Text::create() {
    auto text = make_intrusive<Text>();
    return text->init() ? engine::autoreleased(std::move(text)) : nullptr;
}

Text* Text::create(const std::string& font, const std::string& string, float width,
                   engine::TextHAlign alignment, engine::Vec2 offset) {
    auto text = make_intrusive<Text>();
    // The five-argument init sets up neither base class, so both are initialised here first;
    // init() does the same for the plain create.
    if (!text->engine::Label::init() || !text->NodeExt::init()) return nullptr;
    return text->init(font, string, width, alignment, offset) ? engine::autoreleased(std::move(text))
                                                              : nullptr;
}

bool Text::init() {
    return engine::Label::init() && NodeExt::init() && init("", "", 0, engine::TextHAlign::Left, {});
}

bool Text::init(const std::string& font, const std::string& text, float width, engine::TextHAlign alignment,
                engine::Vec2 offset) {
    if (!font.empty() && engine::Label::setBMFontFilePath(font, offset)) {
        setMaxLineWidth(width);
        setString(text);
        setAlignment(alignment);
        return true;
    }
    setString(text);
    setAlignment(alignment);
    engine::Label::setSystemFontName("Arial");
    engine::Label::setSystemFontSize(27);
    return true;
}

bool Text::setProperty(int id, const std::string& value) {
    switch (id) {
        case xmlLoader::kFont:
            // The file extension picks the kind of font; a value with neither is taken as a system
            // family name.
            if (value.find(".fnt") != std::string::npos)
                setBMFontFilePath(value);
            else if (value.find(".ttf") != std::string::npos)
                setTTFFontName(value);
            else
                setSystemFontName(value);
            return true;
        case xmlLoader::kFontTTF:
            setTTFFontName(value);
            return true;
        case xmlLoader::kFontSize:
            // A negative size becomes 0 here; converted directly, -5 would turn into a huge
            // unsigned number.
            setFontSize(unsigned(std::max(0, strToInt(value))));
            return true;
        case xmlLoader::kTextWidth:
            setWidth(strToFloat(value));
            return true;
        default:
            return false;
    }
}

void Text::setString(const std::string& text) {
    // Kept untranslated. An empty string, such as the one init() passes, leaves the source open
    // for the first real text.
    if (source_.empty()) source_ = text;
    engine::Label::setString(translateText(text));
    if (stretchOnChange_ && stretch_.mode != Strech::Mode::none) strechNode(this, stretch_);
}

void Text::setScale(float scaleX, float scaleY) {
    engine::Label::setScale(scaleX, scaleY);
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    if (width_ != 0) applyWrapWidth();
}

void Text::setWidth(float width) {
    width_ = width;
    applyWrapWidth();
}

// A mirrored label wraps like an upright one, hence the magnitude.
void Text::applyWrapWidth() {
    if (scaleX_ == 0) return;
    // A width of 200 at scale 0.5 gives 400 in the label's own units, which show as 200.
    setDimensions(width_ / std::fabs(scaleX_), 0);
}

void Text::setTTFFontName(const std::string& fontFile) {
    // Remembered even when the font fails to load, so setFontSize will try it again.
    ttfFont_ = fontFile;
    if (setTTFConfig(fontFile, float(fontSize_))) engine::Label::setString(getString());
}

void Text::setSystemFontName(const std::string& family) {
    systemFont_ = family;
    engine::Label::setSystemFontName(family);
    engine::Label::setSystemFontSize(float(fontSize_));
}

void Text::setFontSize(unsigned size) {
    fontSize_ = size;
    // A remembered TTF file takes precedence over the system family. A bitmap font in use without
    // one only has the size recorded.
    if (!ttfFont_.empty()) {
        if (setTTFConfig(ttfFont_, float(size))) engine::Label::setString(getString());
    } else if (!systemFont_.empty() && getKind() != Kind::BitmapFont) {
        engine::Label::setSystemFontSize(float(size));
        engine::Label::setSystemFontName(systemFont_);
    }
}

bool Text::setBMFontFilePath(const std::string& fontFile, engine::Vec2 offset, float size) {
    return engine::Label::setBMFontFilePath(fontFile, offset, size);
}
