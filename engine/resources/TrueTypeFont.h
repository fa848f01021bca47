#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/resources/Image.h"
#include "engine/resources/TextLayout.h"

struct _TTF_Font;

namespace engine {

// Text laid out and rasterised on the CPU.
struct RenderedText {
    Image image;
    // Where the text box's bottom-left corner lies in the image, in pixels from its bottom-left:
    // effects (outline, shadow, glow) spill into the margin around the box.
    Vec2 boxOrigin;
    Size boxSize;
};

// A TrueType face at one size, through SDL2_ttf (FreeType), so metrics and glyphs need no GPU.
// Sizes are in design units and may be fractional. Opened fonts are shared by path and size.
// Main thread only (SDL2_ttf keeps per-font state).
class TrueTypeFont : public Ref {
public:
    // Null (and a log line) when the file is missing or not a font.
    static RefPtr<TrueTypeFont> open(const std::string& path, float size);
    // Closes shared fonts no label holds any more.
    static void purgeUnused();
    ~TrueTypeFont() override;

    const std::string& path() const { return path_; }
    float size() const { return size_; }
    float lineHeight() const { return lineHeight_; }
    float ascent() const { return ascent_; }

    // Width of one line of text.
    float measureWidth(std::string_view text) const;
    std::vector<TextLine> layout(std::string_view text, float maxWidth) const;
    // The text box of `style` around the laid-out text: widest line (or dimensions) by the line count
    // (or dimensions). Empty text measures 0 x 0.
    Size measure(std::string_view text, const TextStyle& style) const;
    // White-on-transparent glyphs tinted by style.color, with the style's effects; straight alpha.
    RenderedText render(std::string_view text, const TextStyle& style) const;

private:
    // Made only by its loading function, which may fail.
    TrueTypeFont() = default;
    template <class T, class... Args>
    friend RefPtr<T> makeRef(Args&&...);
    // Coverage of the glyphs of each line placed in a mask of the box plus `margin`.
    void rasterise(std::string_view text, const std::vector<TextLine>& lines, const TextStyle& style,
                   Size box, int margin, int outline, std::vector<std::uint8_t>& mask, int width,
                   int height) const;

    std::string path_;
    float size_ = 0;
    float lineHeight_ = 0;
    float ascent_ = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
    _TTF_Font* font_ = nullptr;
};

}  // namespace engine
