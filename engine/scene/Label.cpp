/*
 * Measures text as soon as the font, text or box changes, but builds its picture only when drawn.
 * Changes that affect size go through relayout(), which sets the content size and marks the
 * picture stale; purely visual changes only set that mark. draw() then rebuilds either one texture
 * for TrueType text or a set of glyph quads for a bitmap font, and reuses it until the next
 * change. At most one of trueType_ and bitmap_ is held, and with neither the label has estimated
 * metrics and no picture.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/resources/BitmapFont.h"
#include "engine/resources/SystemFonts.h"
#include "engine/resources/Texture.h"
#include "engine/resources/TrueTypeFont.h"

namespace engine {

namespace {
// Metrics of a label whose font could not be opened at all.
constexpr float kFallbackAdvance = 0.6f;
constexpr float kFallbackLineHeight = 1.2f;

// Relies on decodeUtf8() moving `pos` past each character, so a two-byte letter counts once where
// size() would count two.
std::size_t codePoints(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) decodeUtf8(text, pos);
    return count;
}
}  // namespace

namespace {
void setBox(TextStyle& style, Size dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    style.dimensions = clampTextBox(dimensions);
    style.hAlign = hAlign;
    style.vAlign = vAlign;
}
}  // namespace

Label::Label() = default;
Label::~Label() = default;

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            Size dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    auto label = makeRef<Label>();
    if (!label->openTrueType(fontFile, fontSize)) return nullptr;
    label->kind_ = Kind::TrueType;
    label->fontName_ = fontFile;
    setBox(label->style_, dimensions, hAlign, vAlign);
    label->text_ = text;
    label->relayout();
    return autoreleased(std::move(label));
}

// setBMFontFilePath() already lays out once, but with empty text and no line width, so relayout()
// has to run again after both are set.
Label* Label::createWithBMFont(const std::string& fontFile, const std::string& text, TextHAlign hAlign,
                               float maxLineWidth) {
    auto label = makeRef<Label>();
    if (!label->setBMFontFilePath(fontFile)) return nullptr;
    label->style_.hAlign = hAlign;
    label->style_.maxWidth = clampTextExtent(maxLineWidth);
    label->text_ = text;
    label->relayout();
    return autoreleased(std::move(label));
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& family, float fontSize,
                                   Size dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    auto label = makeRef<Label>();
    label->kind_ = Kind::SystemFont;
    label->fontName_ = family;
    // Stored before opening because openTrueType() records the size only on success, and the
    // fallback metrics need it when no file opens.
    label->fontSize_ = fontSize;
    label->openTrueType(SystemFonts::shared().fileFor(family), fontSize);
    setBox(label->style_, dimensions, hAlign, vAlign);
    label->text_ = text;
    label->relayout();
    return autoreleased(std::move(label));
}

// Leaves the label untouched on failure. On success it swaps the font and drops any bitmap font,
// but the kind, the name and the relayout are left to the caller.
bool Label::openTrueType(const std::string& file, float size) {
    RefPtr<TrueTypeFont> font = TrueTypeFont::open(file, size);
    if (!font) return false;
    trueType_ = std::move(font);
    bitmap_.reset();
    fontSize_ = size;
    return true;
}

bool Label::setTTFFontName(const std::string& fontFile) {
    return setTTFConfig(fontFile, fontSize_);
}

bool Label::setTTFConfig(const std::string& fontFile, float fontSize) {
    if (!openTrueType(fontFile, fontSize)) return false;
    kind_ = Kind::TrueType;
    fontName_ = fontFile;
    relayout();
    return true;
}

bool Label::setBMFontFilePath(const std::string& fontFile, Vec2 imageOffset, float fontSize) {
    RefPtr<BitmapFont> font = BitmapFont::load(fontFile);
    if (!font) return false;
    bitmap_ = std::move(font);
    trueType_.reset();
    kind_ = Kind::BitmapFont;
    fontName_ = fontFile;
    fontSize_ = fontSize > 0 ? fontSize : bitmap_->fontSize();
    // A font drawn at 32 and requested at 48 gets scale 1.5. Without a requested size, or when the
    // font reports none, the scale stays 1, which also avoids dividing by zero.
    bitmapScale_ = fontSize > 0 && bitmap_->fontSize() > 0 ? fontSize / bitmap_->fontSize() : 1;
    imageOffset_ = imageOffset;
    relayout();
    return true;
}

void Label::setSystemFontName(const std::string& family) {
    kind_ = Kind::SystemFont;
    fontName_ = family;
    // A family that cannot be opened must not keep showing the previous font, so both fonts are
    // dropped and the label falls back to estimated metrics.
    if (!openTrueType(SystemFonts::shared().fileFor(family), fontSize_)) trueType_.reset();
    bitmap_.reset();
    relayout();
}

void Label::setSystemFontSize(float fontSize) {
    fontSize_ = fontSize;
    // Bitmap glyphs exist at one drawn size and are only rescaled, while the other kinds reopen
    // their file at the new size. fontName_ is a family for system fonts but a file for TrueType,
    // so only the former goes through fileFor().
    if (kind_ == Kind::BitmapFont) {
        bitmapScale_ =
            bitmap_ && bitmap_->fontSize() > 0 && fontSize > 0 ? fontSize / bitmap_->fontSize() : 1;
    } else if (!openTrueType(kind_ == Kind::SystemFont ? SystemFonts::shared().fileFor(fontName_) : fontName_,
                             fontSize)) {
        if (kind_ == Kind::SystemFont) trueType_.reset();
    }
    relayout();
}

void Label::setString(const std::string& text) {
    // Setting the same text again costs neither a measurement nor a new picture.
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setDimensions(float width, float height) {
    style_.dimensions = clampTextBox({width, height});
    relayout();
}

void Label::setMaxLineWidth(float width) {
    style_.maxWidth = clampTextExtent(width);
    relayout();
}

void Label::setAlignment(TextHAlign hAlign, TextVAlign vAlign) {
    style_.hAlign = hAlign;
    style_.vAlign = vAlign;
    // Alignment moves lines within the box without resizing it, so no relayout is needed. The
    // colour and effect setters below work the same way, and several changes before a draw cost
    // one rebuild.
    pictureDirty_ = true;
}

void Label::setTextColor(Color4B color) {
    style_.color = color;
    pictureDirty_ = true;
}

void Label::enableShadow(Color4B color, Size offset, int blurRadius) {
    style_.shadow = true;
    style_.shadowColor = color;
    style_.shadowOffset = clampShadowOffset({offset.width, offset.height});
    style_.shadowBlur = blurRadius;
    pictureDirty_ = true;
}

void Label::disableShadow() {
    style_.shadow = false;
    pictureDirty_ = true;
}

void Label::enableOutline(Color4B color, int width) {
    style_.outline = true;
    style_.outlineColor = color;
    style_.outlineWidth = width;
    pictureDirty_ = true;
}

void Label::disableOutline() {
    style_.outline = false;
    pictureDirty_ = true;
}

void Label::enableGlow(Color4B color) {
    style_.glow = true;
    style_.glowColor = color;
    pictureDirty_ = true;
}

void Label::disableGlow() {
    style_.glow = false;
    pictureDirty_ = true;
}

float Label::getLineHeight() const {
    if (trueType_) return trueType_->lineHeight();
    if (bitmap_) return bitmap_->lineHeight() * bitmapScale_;
    // Size 20 gives a line height of 24.
    return fontSize_ * kFallbackLineHeight;
}

void Label::relayout() {
    pictureDirty_ = true;
    Size box;
    if (trueType_) {
        box = trueType_->measure(text_, style_);
    } else if (bitmap_) {
        // The font lays out in its own pixels; the box is scaled to the requested size.
        TextStyle unscaled = style_;
        // Limits are divided by the scale going in and the result is multiplied by it coming out.
        // At scale 2, a maximum width of 200 wraps at 100 font pixels, and a measured width of 80
        // becomes 160.
        unscaled.maxWidth /= bitmapScale_;
        unscaled.dimensions = style_.dimensions * (1 / bitmapScale_);
        box = bitmap_->measure(text_, unscaled) * bitmapScale_;
    } else {
        // Five characters at size 20 measure 5 x 20 x 0.6 = 60 wide and 24 high.
        std::vector<TextLine> lines = breakLines(text_, style_.wrapWidth(), [this](std::string_view piece) {
            return float(codePoints(piece)) * fontSize_ * kFallbackAdvance;
        });
        for (const TextLine& line : lines) box.width = std::max(box.width, line.width);
        box.height = text_.empty() ? 0 : float(lines.size()) * fontSize_ * kFallbackLineHeight;
        // Each fixed side replaces the measured one on its own, so a label can have a set width
        // and a height that follows its lines.
        if (style_.dimensions.width > 0) box.width = style_.dimensions.width;
        if (style_.dimensions.height > 0) box.height = style_.dimensions.height;
    }
    setContentSize(box);
}

void Label::draw(Renderer& renderer, const AffineTransform& world) {
    if (text_.empty()) return;
    if (pictureDirty_) {
        // Cleared up front, so text that yields no picture is not rendered again every frame. Both
        // caches are emptied because the font kind may have changed since the last build.
        pictureDirty_ = false;
        texture_.reset();
        glyphQuads_.clear();
        glyphPages_.clear();
        if (trueType_) {
            RenderedText picture = trueType_->render(text_, style_);
            if (!picture.image.empty()) {
                // The text box sits at the node's origin; effects spill around it.
                textureRect_ = {-picture.boxOrigin.x, -picture.boxOrigin.y, float(picture.image.width()),
                                float(picture.image.height())};
                texture_ = Texture::fromImage(std::move(picture.image));
            }
        } else if (bitmap_) {
            TextStyle unscaled = style_;
            unscaled.maxWidth /= bitmapScale_;
            unscaled.dimensions = style_.dimensions * (1 / bitmapScale_);
            for (const BitmapFont::PlacedGlyph& placed : bitmap_->place(text_, unscaled)) {
                Texture* page = bitmap_->pageTexture(std::size_t(placed.glyph->page));
                // Glyphs with no page or no area, as a space may be, add no quad.
                if (!page || placed.quad.size.width <= 0 || placed.quad.size.height <= 0) continue;
                Rect local{placed.quad.origin * bitmapScale_, placed.quad.size * bitmapScale_};
                // Cached in node space and without the node's colour, so moving or fading the
                // label does not rebuild the quads.
                Quad quad = Renderer::makeQuad({}, local, {});
                Renderer::setTexCoords(
                    quad, *page, {placed.glyph->rect.origin + imageOffset_, placed.glyph->rect.size}, false);
                glyphQuads_.push_back(quad);
                // Kept in step with glyphQuads_: entry i is the page of quad i.
                glyphPages_.push_back(placed.glyph->page);
            }
        }
    }
    Material material{nullptr, blend_, getShaderProgram()};
    if (texture_) {
        material.texture = texture_.get();
        Quad quad = Renderer::makeQuad(world, textureRect_,
                                       Renderer::quadColor(getDisplayedColor(), getDisplayedOpacity()));
        renderer.drawQuad(quad, material, getGlobalZOrder());
        return;
    }
    if (glyphQuads_.empty()) return;
    const Color4B color = Renderer::quadColor(getDisplayedColor(), getDisplayedOpacity());
    // The transform goes into a separate buffer; applying it to the cached quads would pile up
    // from frame to frame.
    worldQuads_.resize(glyphQuads_.size());
    for (std::size_t i = 0; i < glyphQuads_.size(); ++i) {
        Quad quad = glyphQuads_[i];
        for (Vertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
            v->position = world.apply(v->position);
            v->color = color;
        }
        worldQuads_[i] = quad;
    }
    // One submission per run of glyphs on one page.
    std::size_t run = 0;
    // Runs one step past the end to submit the last run. Pages 0, 0, 1 give two quads at i = 2 and
    // one at i = 3.
    for (std::size_t i = 1; i <= worldQuads_.size(); ++i) {
        if (i < worldQuads_.size() && glyphPages_[i] == glyphPages_[run]) continue;
        material.texture = bitmap_->pageTexture(std::size_t(glyphPages_[run]));
        renderer.drawQuads(&worldQuads_[run], i - run, material, getGlobalZOrder());
        run = i;
    }
}

}  // namespace engine
