/*
 * Turns .fnt text into glyph, kerning and page tables, and uses them to measure text and place
 * glyph quads. load finds and reads the file, parse fills the font line by line through split and
 * Line::number, and load keeps a successful result in a map shared by the process. Measuring and
 * placing both go through layout, which breaks lines by measureWidth, so widths and quads rest on
 * the same advances and kernings. After parsing, the tables are only read.
 */
#include "engine/resources/BitmapFont.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/TextureCache.h"

namespace engine {

namespace {
constexpr int kMaxPages = 256;
constexpr int kMaxCoordinate = 1 << 16;

// One `tag key=value key="quoted value"` line.
struct Line {
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> values;

    // The first of several equal keys wins. An absent key and an empty value look the same to the
    // caller, so number gives its fallback for both.
    std::string_view get(std::string_view key) const {
        for (const auto& [k, v] : values) {
            if (k == key) return v;
        }
        return {};
    }
    // False when present but not a whole number in [low, high]; an absent key gives `fallback`.
    bool number(std::string_view key, int low, int high, int& out, int fallback = 0) const {
        std::string_view text = get(key);
        if (text.empty()) {
            out = fallback;
            return true;
        }
        // Lists such as padding=1,1,1,1 are read by their first item.
        text = text.substr(0, text.find(','));
        // The end check refuses trailing characters: "12" is accepted, "12px" is not, and
        // "3,1,1,1" has already been cut to "3".
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
        return error == std::errc() && end == text.data() + text.size() && out >= low && out <= high;
    }
};

// Walks the line once with a single cursor, pos. The views in the result point into `text`, so the
// text must outlive the Line.
Line split(std::string_view text) {
    Line line;
    std::size_t pos = 0;
    auto skipSpaces = [&] {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r')) ++pos;
    };
    // Returns the characters up to the first one `stop` accepts and leaves the cursor on that
    // character, so the caller decides whether to step over it.
    auto word = [&](auto stop) {
        std::size_t begin = pos;
        while (pos < text.size() && !stop(text[pos])) ++pos;
        return text.substr(begin, pos - begin);
    };
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    skipSpaces();
    line.tag = word(isSpace);
    for (;;) {
        skipSpaces();
        if (pos >= text.size()) break;
        std::string_view key = word([&](char c) { return c == '=' || isSpace(c); });
        std::string_view value;
        if (pos < text.size() && text[pos] == '=') {
            ++pos;
            if (pos < text.size() && text[pos] == '"') {
                ++pos;
                // A quoted value may hold spaces, as in file="my font.png". Without a closing
                // quote it runs to the end of the line.
                value = word([](char c) { return c == '"'; });
                if (pos < text.size()) ++pos;
            } else {
                value = word(isSpace);
            }
        }
        if (key.empty() && value.empty()) ++pos;
        line.values.emplace_back(key, value);
    }
    return line;
}

// The map owns a reference to each font, so a loaded font stays alive even when no caller holds
// it. Keys are full paths, so two names that resolve to the same path share one font.
std::map<std::string, RefPtr<BitmapFont>>& loadedFonts() {
    static std::map<std::string, RefPtr<BitmapFont>> fonts;
    return fonts;
}
}  // namespace

// Reads the tags in whatever order they come and leaves the checks that span several lines to the
// end. Tags it does not know, such as chars, are skipped; a bad number in a common, page, char or
// kerning line refuses the whole font.
RefPtr<BitmapFont> BitmapFont::parse(std::string_view text, const std::string& directory) {
    auto font = makeRef<BitmapFont>();
    bool common = false;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        Line line = split(text.substr(begin, end - begin));
        // For a last line without a newline this lands past the end of the text, which ends the
        // loop.
        begin = end + 1;
        if (line.tag == "info") {
            int size = 0;
            // Some generators write the size negative (a FreeType convention).
            if (line.number("size", -kMaxCoordinate, kMaxCoordinate, size))
                font->fontSize_ = float(std::abs(size));
        } else if (line.tag == "common") {
            int height = 0, base = 0;
            // The fallback of -1 fails the height test, so a missing lineHeight is refused, while
            // a missing base just becomes 0.
            if (!line.number("lineHeight", 1, kMaxCoordinate, height, -1) || height <= 0) return nullptr;
            if (!line.number("base", -kMaxCoordinate, kMaxCoordinate, base)) return nullptr;
            font->lineHeight_ = float(height);
            font->base_ = float(base);
            common = true;
        } else if (line.tag == "page") {
            int id = 0;
            std::string_view file = line.get("file");
            if (!line.number("id", 0, kMaxPages - 1, id) || file.empty()) return nullptr;
            // Pages may come in any order. If id 2 comes first, the list grows to three entries
            // with 0 and 1 left empty, and the check after the loop refuses the font unless later
            // lines fill them.
            if (font->pages_.size() <= std::size_t(id)) font->pages_.resize(std::size_t(id) + 1);
            font->pages_[id] = directory.empty() ? std::string(file) : directory + "/" + std::string(file);
        } else if (line.tag == "char") {
            int id, x, y, w, h, xo, yo, xa, page;
            // A char without an id gets -1 and is refused; other absent fields count as 0. A later
            // char with the same id replaces the earlier one.
            if (!line.number("id", 0, 0x10FFFF, id, -1) || id < 0 ||
                !line.number("x", 0, kMaxCoordinate, x) || !line.number("y", 0, kMaxCoordinate, y) ||
                !line.number("width", 0, kMaxCoordinate, w) || !line.number("height", 0, kMaxCoordinate, h) ||
                !line.number("xoffset", -kMaxCoordinate, kMaxCoordinate, xo) ||
                !line.number("yoffset", -kMaxCoordinate, kMaxCoordinate, yo) ||
                !line.number("xadvance", -kMaxCoordinate, kMaxCoordinate, xa) ||
                !line.number("page", 0, kMaxPages - 1, page)) {
                return nullptr;
            }
            font->glyphs_[char32_t(id)] =
                Glyph{{float(x), float(y), float(w), float(h)}, float(xo), float(yo), float(xa), page};
        } else if (line.tag == "kerning") {
            int first, second, amount;
            if (!line.number("first", 0, 0x10FFFF, first) || !line.number("second", 0, 0x10FFFF, second) ||
                !line.number("amount", -kMaxCoordinate, kMaxCoordinate, amount)) {
                return nullptr;
            }
            // The pair is packed into one key, first code in the high 32 bits and second in the
            // low. For 65 and 86 that is 65 * 2^32 + 86, so the reverse pair has a different key.
            // kerning must build its key the same way.
            font->kernings_[std::uint64_t(first) << 32 | std::uint32_t(second)] = float(amount);
        }
    }
    if (!common || font->pages_.empty() || font->glyphs_.empty()) return nullptr;
    for (const std::string& page : font->pages_) {
        if (page.empty()) return nullptr;
    }
    // Checked only now because a char line may come before the page line it refers to.
    for (const auto& [code, glyph] : font->glyphs_) {
        if (std::size_t(glyph.page) >= font->pages_.size()) return nullptr;
    }
    return font;
}

RefPtr<BitmapFont> BitmapFont::load(const std::string& path) {
    std::string full = FileUtils::shared().fullPath(path);
    // An empty path means the file was not found; it is never taken as a key.
    if (auto it = loadedFonts().find(full); !full.empty() && it != loadedFonts().end()) return it->second;
    std::vector<std::uint8_t> bytes = FileUtils::shared().readBytes(full);
    // The part before the last slash: "/res/fonts/a.fnt" gives "/res/fonts", so its page "a.png"
    // becomes "/res/fonts/a.png".
    std::string directory =
        full.substr(0, full.find_last_of('/') == std::string::npos ? 0 : full.find_last_of('/'));
    RefPtr<BitmapFont> font =
        bytes.empty()
            ? nullptr
            : parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), directory);
    if (font) {
        for (const std::string& page : font->pages_) {
            if (FileUtils::shared().fullPath(page).empty()) {
                Log::format("font", "bitmap font page image missing: [%s]", page.c_str());
                return nullptr;
            }
        }
    }
    if (!font) {
        Log::format("font", "cannot load bitmap font: [%s]", path.c_str());
        return nullptr;
    }
    // Only successes are stored, so a font that failed to load is tried again on the next call.
    loadedFonts()[full] = font;
    return font;
}

Texture* BitmapFont::pageTexture(std::size_t page) const {
    return page < pages_.size() ? TextureCache::shared().addImage(pages_[page]) : nullptr;
}

const BitmapFont::Glyph* BitmapFont::glyph(char32_t code) const {
    auto it = glyphs_.find(code);
    return it == glyphs_.end() ? nullptr : &it->second;
}

float BitmapFont::kerning(char32_t first, char32_t second) const {
    if (kernings_.empty()) return 0;
    auto it = kernings_.find(std::uint64_t(first) << 32 | std::uint32_t(second));
    return it == kernings_.end() ? 0.f : it->second;
}

// Sums advances plus the kerning with the previous glyph: advances 10 and 12 with a kerning of -2
// give 20. A code point without a glyph adds nothing and does not become `previous`, so its
// neighbours are kerned as a pair. place must step the same way, or alignment would drift from the
// measured width.
float BitmapFont::measureWidth(std::string_view text) const {
    float width = 0;
    char32_t previous = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t code = decodeUtf8(text, pos);
        const Glyph* g = glyph(code);
        if (!g) continue;
        width += g->xAdvance + kerning(previous, code);
        previous = code;
    }
    return width;
}

std::vector<TextLine> BitmapFont::layout(std::string_view text, float maxWidth) const {
    return breakLines(text, maxWidth, [this](std::string_view piece) { return measureWidth(piece); });
}

Size BitmapFont::measure(std::string_view text, const TextStyle& style) const {
    std::vector<TextLine> lines;
    if (!text.empty()) lines = layout(text, style.wrapWidth());
    return measureLines(lines, lineHeight_, style);
}

// Walks the lines from the top of the text down, with x starting anew on each line. The box comes
// from measure, so its size and the line breaks belong to the same style.
std::vector<BitmapFont::PlacedGlyph> BitmapFont::place(std::string_view text, const TextStyle& style) const {
    std::vector<PlacedGlyph> placed;
    if (text.empty()) return placed;
    std::vector<TextLine> lines = layout(text, style.wrapWidth());
    Size box = measure(text, style);
    float textHeight = lineHeight_ * float(lines.size());
    float top = box.height;  // y of the first line's top, y up
    // With a box 100 high and two lines of 20, the text is 40 high. The first line's top is then
    // 100 for top alignment, (100 + 40) / 2 = 70 for centre, which leaves 30 above and below, and
    // 40 for bottom.
    if (style.vAlign == TextVAlign::Center) top = (box.height + textHeight) / 2;
    if (style.vAlign == TextVAlign::Bottom) top = textHeight;
    for (const TextLine& line : lines) {
        float x = 0;
        if (style.hAlign == TextHAlign::Center) x = (box.width - line.width) / 2;
        if (style.hAlign == TextHAlign::Right) x = box.width - line.width;
        char32_t previous = 0;
        std::string_view piece = text.substr(line.begin, line.end - line.begin);
        for (std::size_t pos = 0; pos < piece.size();) {
            char32_t code = decodeUtf8(piece, pos);
            const Glyph* g = glyph(code);
            if (!g) continue;
            x += kerning(previous, code);
            // yOffset counts down from the line's top while y grows upwards, so it is subtracted.
            // With top 70, offset 4 and height 10 the quad spans 56 to 66.
            float glyphTop = top - g->yOffset;
            // The glyph pointer refers to the font's own table, so the font must outlive the
            // placed glyphs.
            placed.push_back(
                {g,
                 {x + g->xOffset, glyphTop - g->rect.size.height, g->rect.size.width, g->rect.size.height}});
            x += g->xAdvance;
            previous = code;
        }
        top -= lineHeight_;
    }
    return placed;
}

}  // namespace engine
