#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/resources/TextLayout.h"

namespace engine {

class Texture;

// A bitmap font in the common text .fnt layout: lines of `tag key=value ...` with the tags info,
// common (lineHeight, base), page (id, file), chars, char (id, x, y, width, height, xoffset,
// yoffset, xadvance, page) and kerning (first, second, amount). Page images are PNGs beside the
// file. Metrics need no GPU; page textures load when first asked for.
class BitmapFont : public Ref {
public:
    struct Glyph {
        Rect rect;  // texels, origin top-left of the page
        float xOffset = 0, yOffset = 0, xAdvance = 0;
        int page = 0;
    };
    // A glyph placed by layout: `quad` is in text-box space (origin bottom-left of the box, y up).
    struct PlacedGlyph {
        const Glyph* glyph;
        Rect quad;
    };

    // Shared by path. Null (and a log line) when the file is missing, broken, or a page image is missing.
    static RefPtr<BitmapFont> load(const std::string& path);
    // Parses text; page files are taken relative to `directory`. Null when the text is not a
    // usable font (no common line, no pages, no glyphs, or values out of range).
    static RefPtr<BitmapFont> parse(std::string_view text, const std::string& directory);

    float lineHeight() const { return lineHeight_; }
    float base() const { return base_; }
    // The size the glyphs were drawn at (info size), 0 when the file does not say.
    float fontSize() const { return fontSize_; }
    std::size_t pageCount() const { return pages_.size(); }
    const std::string& pagePath(std::size_t page) const { return pages_[page]; }
    // Through the texture cache; null when the image cannot be loaded.
    Texture* pageTexture(std::size_t page) const;

    // Null for a code point the font lacks (layout then skips it).
    const Glyph* glyph(char32_t code) const;
    float kerning(char32_t first, char32_t second) const;

    float measureWidth(std::string_view text) const;
    std::vector<TextLine> layout(std::string_view text, float maxWidth) const;
    Size measure(std::string_view text, const TextStyle& style) const;
    // Glyph quads of the laid-out text, aligned in its box as `style` says.
    std::vector<PlacedGlyph> place(std::string_view text, const TextStyle& style) const;

private:
    // Made only by its loading function, which may fail.
    BitmapFont() = default;
    template <class T, class... Args>
    friend RefPtr<T> makeRef(Args&&...);

    float lineHeight_ = 0;
    float base_ = 0;
    float fontSize_ = 0;
    std::vector<std::string> pages_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::unordered_map<std::uint64_t, float> kernings_;
};

}  // namespace engine
