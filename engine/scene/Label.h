#pragma once

#include <string>
#include <vector>

#include "engine/core/BlendFunc.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/resources/TextLayout.h"
#include "engine/scene/Node.h"

namespace engine {

class BitmapFont;
class Texture;
class TrueTypeFont;

// Text in one of three kinds of font: a TrueType file, a bitmap font (.fnt), or a system font
// family mapped to a bundled TrueType file. Layout and the content size come from the font files
// on the CPU, so they are right headless; glyphs are rasterised (TrueType) or gathered as quads
// (bitmap) only when the label is drawn.
//
// The content size is the text box: the widest line (or the dimensions' width) by the lines'
// height (or the dimensions' height). Node colour and opacity tint the whole label, effects
// included. Shadow, outline and glow are drawn for TrueType and system fonts.
class Label : public Node {
public:
    enum class Kind { TrueType, BitmapFont, SystemFont };

    // Null when the font cannot be opened.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                Size dimensions = {}, TextHAlign hAlign = TextHAlign::Left,
                                TextVAlign vAlign = TextVAlign::Top);
    static Label* createWithBMFont(const std::string& fontFile, const std::string& text,
                                   TextHAlign hAlign = TextHAlign::Left, float maxLineWidth = 0);
    // Never null: an unknown family takes the default file, and without any font file the label
    // keeps fixed metrics (0.6 x size per character, 1.2 x size per line) and draws nothing.
    static Label* createWithSystemFont(const std::string& text, const std::string& family, float fontSize,
                                       Size dimensions = {}, TextHAlign hAlign = TextHAlign::Left,
                                       TextVAlign vAlign = TextVAlign::Top);

    Kind getKind() const { return kind_; }

    // Font switches; false (nothing changed) when the font cannot be opened.
    // TrueType at the current size, effects kept.
    bool setTTFFontName(const std::string& fontFile);
    bool setTTFConfig(const std::string& fontFile, float fontSize);
    // imageOffset shifts where glyphs are read in their page (texels); fontSize > 0 scales the
    // glyphs from the size the font was drawn at.
    bool setBMFontFilePath(const std::string& fontFile, Vec2 imageOffset = {}, float fontSize = 0);
    void setSystemFontName(const std::string& family);
    void setSystemFontSize(float fontSize);
    const std::string& getFontName() const { return fontName_; }
    float getFontSize() const { return fontSize_; }

    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return text_; }

    // A zero side follows the text; a nonzero width wraps there.
    void setDimensions(float width, float height);
    Size getDimensions() const { return style_.dimensions; }
    void setWidth(float width) { setDimensions(width, style_.dimensions.height); }
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return style_.maxWidth; }
    void setAlignment(TextHAlign hAlign) { setAlignment(hAlign, style_.vAlign); }
    void setAlignment(TextHAlign hAlign, TextVAlign vAlign);
    TextHAlign getHorizontalAlignment() const { return style_.hAlign; }
    TextVAlign getVerticalAlignment() const { return style_.vAlign; }
    // The glyph colour before the node colour tints it (TrueType kinds).
    void setTextColor(Color4B color);

    void enableShadow(Color4B color = {0, 0, 0, 255}, Size offset = {2, -2}, int blurRadius = 0);
    void disableShadow();
    void enableOutline(Color4B color = {0, 0, 0, 255}, int width = 1);
    void disableOutline();
    void enableGlow(Color4B color);
    void disableGlow();
    const TextStyle& getTextStyle() const { return style_; }

    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }
    float getLineHeight() const;

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    Label();
    template <class T, class... Args>
    friend RefPtr<T> makeRef(Args&&...);
    ~Label() override;

private:
    bool openTrueType(const std::string& file, float size);
    // Content size from the current font and text; the picture is rebuilt at the next draw.
    void relayout();

    Kind kind_ = Kind::SystemFont;
    std::string text_;
    std::string fontName_;
    float fontSize_ = 12;
    float bitmapScale_ = 1;
    Vec2 imageOffset_;
    TextStyle style_;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
    RefPtr<TrueTypeFont> trueType_;
    RefPtr<BitmapFont> bitmap_;

    // What the last draw showed: one texture for TrueType text, glyph quads in node space for
    // bitmap text (grouped by page).
    bool pictureDirty_ = true;
    RefPtr<Texture> texture_;
    Rect textureRect_;
    std::vector<Quad> glyphQuads_;
    std::vector<int> glyphPages_;
    std::vector<Quad> worldQuads_;
};

}  // namespace engine
