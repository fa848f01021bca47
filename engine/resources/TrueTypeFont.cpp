/*
 * Opens fonts through SDL_ttf, shares them by file and size, and draws styled text into an image.
 * Rendering measures and wraps the text, works out a margin for the effects, then rasterises
 * coverage masks and paints them in colour from back to front. Measuring and rasterising share one
 * TTF_Font, whose outline setting is changed temporarily and must be back at 0 before anything is
 * measured. The font bytes have to outlive the TTF_Font reading them, so each font holds a
 * reference to them.
 */
#include "engine/resources/TrueTypeFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/resources/FileUtils.h"

namespace engine {

namespace {
bool ttfReady() {
    // The outcome is kept for the process, so a failed initialisation is not retried.
    static bool ready = TTF_WasInit() || TTF_Init() == 0;
    return ready;
}

// Faces by "path@size" and font files by path: SDL2_ttf reads a face from memory for its whole
// life, so the bytes of one file are shared by its sizes.
std::map<std::string, RefPtr<TrueTypeFont>>& openFonts() {
    static std::map<std::string, RefPtr<TrueTypeFont>> fonts;
    return fonts;
}
// Weak pointers let the bytes go once the last font using them is destroyed, while a new size of a
// file still in use finds them here.
std::map<std::string, std::weak_ptr<const std::vector<std::uint8_t>>>& fontFiles() {
    static std::map<std::string, std::weak_ptr<const std::vector<std::uint8_t>>> files;
    return files;
}

using Mask = std::vector<std::uint8_t>;

// Separable box blur, twice, which is close enough to a Gaussian for soft shadows.
void blur(Mask& mask, int width, int height, int radius) {
    if (radius <= 0) return;
    // Long enough for a row or a column, since both directions use it.
    Mask line(std::size_t(std::max(width, height)));
    for (int pass = 0; pass < 2; ++pass) {
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            int count = horizontal ? height : width, length = horizontal ? width : height;
            for (int i = 0; i < count; ++i) {
                // Gives the same loop access to element k of row i or of column i.
                auto at = [&](int k) -> std::uint8_t& {
                    return horizontal ? mask[std::size_t(i) * width + k] : mask[std::size_t(k) * width + i];
                };
                int sum = 0;
                // Fills the window around element 0. Positions outside the mask count as 0, yet
                // the divisor stays 2 * radius + 1, so coverage fades towards the edges.
                for (int k = -radius; k <= radius; ++k) sum += (k >= 0 && k < length) ? at(k) : 0;
                for (int k = 0; k < length; ++k) {
                    // Written to `line`, not in place, because the sliding sum still has to
                    // subtract unblurred values. Along one axis with radius 1, 0 0 255 0 0 becomes
                    // 0 85 85 85 0, and the second pass makes it 28 56 85 56 28.
                    line[k] = std::uint8_t(sum / (2 * radius + 1));
                    int out = k - radius, in = k + radius + 1;
                    if (out >= 0) sum -= at(out);
                    if (in < length) sum += at(in);
                }
                for (int k = 0; k < length; ++k) at(k) = line[k];
            }
        }
    }
}

// Paints `color` through `mask` (the canvas's size, shifted by dx, dy pixels) over the canvas.
void paint(Image& canvas, const Mask& mask, int dx, int dy, Color4B color) {
    // Drawn on a separate layer so that the colour is blended over what the canvas already holds
    // instead of replacing it.
    Image layer(canvas.width(), canvas.height());
    for (int y = 0; y < canvas.height(); ++y) {
        int sy = y - dy;
        if (sy < 0 || sy >= canvas.height()) continue;
        for (int x = 0; x < canvas.width(); ++x) {
            int sx = x - dx;
            if (sx < 0 || sx >= canvas.width()) continue;
            // Coverage scales the colour's own alpha: 128 through an alpha of 128 gives 128 * 128
            // / 255 = 64.
            unsigned coverage = mask[std::size_t(sy) * canvas.width() + sx];
            if (coverage)
                layer.setPixel(x, y, {color.r, color.g, color.b, std::uint8_t(coverage * color.a / 255)});
        }
    }
    canvas.blendOver(layer, 0, 0);
}
}  // namespace

RefPtr<TrueTypeFont> TrueTypeFont::open(const std::string& path, float size) {
    // Written as !(size > 0) so that NaN is refused as well.
    if (!(size > 0) || size > 1000) {
        Log::format("font", "bad font size %g for [%s]", size, path.c_str());
        return nullptr;
    }
    std::string full = FileUtils::shared().fullPath(path);
    if (full.empty() || !ttfReady()) {
        Log::format("font", "cannot open font: [%s]", path.c_str());
        return nullptr;
    }
    std::string key = full + "@" + std::to_string(size);
    if (auto it = openFonts().find(key); it != openFonts().end()) return it->second;

    // A file not seen before gets an empty weak pointer here, which locks to null just like an
    // expired one.
    std::shared_ptr<const std::vector<std::uint8_t>> bytes = fontFiles()[full].lock();
    if (!bytes) {
        bytes = std::make_shared<const std::vector<std::uint8_t>>(FileUtils::shared().readBytes(full));
        fontFiles()[full] = bytes;
    }
    if (bytes->empty()) return nullptr;
    // Whole points at a scaled resolution give fractional pixel sizes.
    int points = int(std::ceil(size));
    // The resolution makes up for rounding the points up. A size of 13.5 gives 14 points at 72 *
    // 13.5 / 14, rounded to 69 dpi, which is about 13.4 pixels.
    auto dpi = unsigned(std::lround(72.0 * size / points));
    SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
    // The 1 hands the stream to SDL_ttf, which closes it; the bytes behind it remain ours.
    TTF_Font* font = stream ? TTF_OpenFontDPIRW(stream, 1, points, dpi, dpi) : nullptr;
    if (!font) {
        Log::format("font", "not a TrueType font: [%s]", path.c_str());
        return nullptr;
    }
    auto made = makeRef<TrueTypeFont>();
    made->path_ = full;
    made->size_ = size;
    made->bytes_ = std::move(bytes);
    made->font_ = font;
    made->lineHeight_ = float(TTF_FontLineSkip(font));
    made->ascent_ = float(TTF_FontAscent(font));
    openFonts()[key] = made;
    return made;
}

void TrueTypeFont::purgeUnused() {
    // A count of 1 means that just this table holds the font. Its bytes go too, unless another
    // size shares them.
    std::erase_if(openFonts(), [](const auto& entry) { return entry.second->referenceCount() == 1; });
}

TrueTypeFont::~TrueTypeFont() {
    // Runs before the members are destroyed, so bytes_ is still there while the font is closed.
    if (font_) TTF_CloseFont(font_);
}

float TrueTypeFont::measureWidth(std::string_view text) const {
    if (text.empty()) return 0;
    // Copied because SDL_ttf needs a terminating zero, which a string_view does not promise.
    std::string line(text);
    int width = 0, height = 0;
    if (TTF_SizeUTF8(font_, line.c_str(), &width, &height) != 0) return 0;
    return float(width);
}

std::vector<TextLine> TrueTypeFont::layout(std::string_view text, float maxWidth) const {
    return breakLines(text, maxWidth, [this](std::string_view piece) { return measureWidth(piece); });
}

Size TrueTypeFont::measure(std::string_view text, const TextStyle& style) const {
    std::vector<TextLine> lines;
    // Empty text skips layout, which would return one empty line and so give the box a line's
    // height.
    if (!text.empty()) lines = layout(text, style.wrapWidth());
    Size box = measureLines(lines, lineHeight_, style);
    box.width = std::ceil(box.width);
    box.height = std::ceil(box.height);
    return box;
}

// Writes the coverage of the lines into `mask`, which must hold width * height cells. The box
// starts `margin` pixels in from the left and top, and pixels falling outside the mask are
// dropped.
void TrueTypeFont::rasterise(std::string_view text, const std::vector<TextLine>& lines,
                             const TextStyle& style, Size box, int margin, int outline, Mask& mask, int width,
                             int height) const {
    TTF_SetFontOutline(font_, outline);
    float textHeight = lineHeight_ * float(lines.size());
    float top = 0;  // from the top of the box
    if (style.vAlign == TextVAlign::Center) top = (box.height - textHeight) / 2;
    if (style.vAlign == TextVAlign::Bottom) top = box.height - textHeight;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        if (line.end <= line.begin) continue;
        std::string piece(text.substr(line.begin, line.end - line.begin));
        // The colour does not matter, as just the alpha is read below; the real one is applied
        // when the mask is painted.
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font_, piece.c_str(), SDL_Color{255, 255, 255, 255});
        if (!glyphs) continue;
        // RGBA32 fixes the byte order on every platform, which makes byte 3 of a pixel its alpha.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(glyphs);
        if (!rgba) continue;
        float left = 0;
        // With a box 100 wide and a line of 60, `left` is 20; a margin of 10 and an outline of 2
        // then give an x0 of 28.
        if (style.hAlign == TextHAlign::Center) left = (box.width - line.width) / 2;
        if (style.hAlign == TextHAlign::Right) left = box.width - line.width;
        // An outlined rendering is `outline` pixels larger on every side.
        int x0 = margin + int(std::lround(left)) - outline;
        int y0 = margin + int(std::lround(top + lineHeight_ * float(i))) - outline;
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            int ty = y0 + y;
            if (ty < 0 || ty >= height) continue;
            const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) {
                int tx = x0 + x;
                if (tx < 0 || tx >= width) continue;
                std::uint8_t& cell = mask[std::size_t(ty) * width + tx];
                // The larger value wins, so the transparent parts of one line do not erase a
                // neighbour it overlaps.
                cell = std::max(cell, row[x * 4 + 3]);
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    // The font is shared, and a leftover outline would widen later measurements. The loop has no
    // early return, so this line is reached.
    TTF_SetFontOutline(font_, 0);
}

RenderedText TrueTypeFont::render(std::string_view text, const TextStyle& style) const {
    RenderedText result;
    result.boxSize = clampTextBox(measure(text, style));
    if (result.boxSize.width <= 0 || result.boxSize.height <= 0) return result;
    // Wrapped again with the same width as in measure, which returns just the box.
    std::vector<TextLine> lines = layout(text, style.wrapWidth());

    const int outline = style.outline ? std::clamp(style.outlineWidth, 0, 64) : 0;
    const int blurRadius = std::clamp(style.shadowBlur, 0, 64);
    const int glowRadius = style.glow ? std::max(2, int(size_ / 8)) : 0;
    // The style may not come from a label: clamp again before anything becomes a pixel count.
    const Vec2 shadowOffset = clampShadowOffset(style.shadowOffset);
    // Each of the two blur passes spreads coverage by blurRadius, hence twice the radius on top of
    // the larger offset.
    const int shadowReach =
        style.shadow
            ? int(std::ceil(std::max(std::fabs(shadowOffset.x), std::fabs(shadowOffset.y)))) + 2 * blurRadius
            : 0;
    // Glow and shadow both start from the outlined shape, so their larger reach is added to the
    // outline. An outline of 2, a glow radius of 4 and a shadow reach of 8 give 2 + max(8, 8) =
    // 10.
    const int margin = outline + std::max(2 * glowRadius, shadowReach);
    const int width = int(result.boxSize.width) + 2 * margin,
              height = int(result.boxSize.height) + 2 * margin;
    // Multiplied as size_t to avoid int overflow. A refused text still returns its box size, with
    // an empty image.
    if (std::size_t(width) * height > 64u * 1024 * 1024) {
        Log::format("font", "text image of %dx%d refused", width, height);
        return result;
    }

    Mask fill(std::size_t(width) * height, 0);
    rasterise(text, lines, style, result.boxSize, margin, 0, fill, width, height);
    Mask outlined;
    if (outline > 0) {
        outlined.assign(fill.size(), 0);
        rasterise(text, lines, style, result.boxSize, margin, outline, outlined, width, height);
    }
    // Shadow and glow follow the outlined shape when there is one, so they show beyond the
    // outline.
    const Mask& silhouette = outline > 0 ? outlined : fill;

    Image canvas(width, height);
    if (style.shadow) {
        Mask shadow = silhouette;
        blur(shadow, width, height, blurRadius);
        // Image rows run down, offsets up.
        paint(canvas, shadow, int(std::lround(shadowOffset.x)), -int(std::lround(shadowOffset.y)),
              style.shadowColor);
    }
    if (style.glow) {
        Mask glow = silhouette;
        blur(glow, width, height, glowRadius);
        // Blurring thins the coverage, so it is doubled and capped: 100 becomes 200, and 150
        // becomes 255.
        for (std::uint8_t& cell : glow) cell = std::uint8_t(std::min(255, cell * 2));
        paint(canvas, glow, 0, 0, style.glowColor);
    }
    // The outlined mask is painted before the fill, which then covers its inner part and leaves
    // the rim visible.
    if (outline > 0) paint(canvas, outlined, 0, 0, style.outlineColor);
    paint(canvas, fill, 0, 0, style.color);

    result.image = std::move(canvas);
    // Tells the caller where the box begins inside the image, which is larger by the margin on
    // each side.
    result.boxOrigin = {float(margin), float(margin)};
    return result;
}

}  // namespace engine
