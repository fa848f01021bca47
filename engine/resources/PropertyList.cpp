/*
 * Turns XML property lists into PlistValue trees and reads the brace texts that hold points, sizes
 * and rectangles. load() finds the file and passes its text to parse(), which lets pugixml build a
 * document and then walks it with a Converter. The Converter recurses through dictionaries and
 * arrays, returning None for what it can't read and counting it, so that one log line covers the
 * whole document. The brace readers are separate from this: each runs a Braces cursor over its
 * text and accepts it only if nothing is left over.
 */
#include "engine/resources/PropertyList.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/resources/FileUtils.h"

namespace engine {

namespace {

// Deeper nesting than any real file has; keeps hostile input from exhausting the stack.
constexpr int kMaxDepth = 64;

// The result is a view into the caller's text, not a copy. For " 12\n" the first kept position is
// 1 and the last is 2, giving length 2.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view spaces = " \t\r\n";
    std::size_t first = text.find_first_not_of(spaces);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

// The whole text must be used up: for "12x" parsing stops at the x, so the end check fails. A
// leading plus is removed first because from_chars does not accept one. Values out of the type's
// range fail through result.ec.
template <class Number>
bool parseNumber(std::string_view text, Number& out) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return false;
    auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// All character data of an element, CDATA sections included, entities already decoded.
std::string elementText(pugi::xml_node node) {
    pugi::xml_node first = node.first_child();
    // The usual element has a single text node, which can be returned without joining pieces.
    if (first && !first.next_sibling() && first.type() == pugi::node_pcdata) return first.value();
    std::string text;
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    }
    return text;
}

// convert() picks the reader by element name, and dict() and array() call it again with depth + 1.
// One Converter serves one document, so skipped adds up over all levels.
class Converter {
public:
    int skipped = 0;

    PlistValue convert(pugi::xml_node node, int depth) {
        // The root has depth 0, so values at depth 64 are still read and those at 65 are not. A
        // container cut off here counts once, whatever it holds.
        if (depth > kMaxDepth) {
            ++skipped;
            return {};
        }
        const char* name = node.name();
        if (!std::strcmp(name, "string")) return PlistValue::string(elementText(node));
        if (!std::strcmp(name, "dict")) return dict(node, depth);
        if (!std::strcmp(name, "array")) return array(node, depth);
        if (!std::strcmp(name, "integer")) {
            std::int64_t value;
            // trimmed() returns a view into the temporary string from elementText(), which lives
            // until the end of this condition, long enough for parseNumber().
            if (parseNumber(trimmed(elementText(node)), value)) return PlistValue::integer(value);
        } else if (!std::strcmp(name, "real")) {
            double value;
            if (parseNumber(trimmed(elementText(node)), value)) return PlistValue::real(value);
        } else if (!std::strcmp(name, "true")) {
            return PlistValue::boolean(true);
        } else if (!std::strcmp(name, "false")) {
            return PlistValue::boolean(false);
        } else if (!std::strcmp(name, "date")) {
            return PlistValue::date(std::string(trimmed(elementText(node))));
        } else if (!std::strcmp(name, "data")) {
            return PlistValue::data(std::string(trimmed(elementText(node))));
        }
        // Numbers that fail to parse and unknown element names both end up here; the enclosing
        // container then drops the None.
        ++skipped;
        return {};
    }

private:
    PlistValue dict(pugi::xml_node node, int depth) {
        PlistValue::Dict entries;
        std::string key;
        bool haveKey = false;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (!std::strcmp(child.name(), "key")) {
                // A second key in a row means the earlier one had no value; it is counted and the
                // new key takes its place.
                if (haveKey) ++skipped;
                key = elementText(child);
                haveKey = true;
                continue;
            }
            if (!haveKey) {
                ++skipped;
                continue;
            }
            // An unreadable value has already been counted inside convert(). The key is used up
            // either way, so the next value can't be stored under it.
            PlistValue value = convert(child, depth + 1);
            if (!value.isNone()) entries.push_back({std::move(key), std::move(value)});
            haveKey = false;
        }
        if (haveKey) ++skipped;
        return PlistValue::dict(std::move(entries));
    }

    PlistValue array(pugi::xml_node node, int depth) {
        PlistValue::Array items;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            // Dropped items leave no gap, so later ones move up: integers 1, 12x, 3 become an
            // array of 1 and 3.
            PlistValue value = convert(child, depth + 1);
            if (!value.isNone()) items.push_back(std::move(value));
        }
        return PlistValue::array(std::move(items));
    }
};

// A cursor over the brace texts; every step skips the spaces before its token.
class Braces {
public:
    explicit Braces(std::string_view text) : text_(text) {}

    bool symbol(char c) {
        skipSpaces();
        if (text_.empty() || text_.front() != c) return false;
        text_.remove_prefix(1);
        return true;
    }

    // from_chars also accepts "inf" and "nan", hence the finiteness check. The cursor moves past
    // the number only on success.
    bool number(float& out) {
        skipSpaces();
        const char* end = text_.data() + text_.size();
        auto result = std::from_chars(text_.data(), end, out);
        if (result.ec != std::errc() || !std::isfinite(out)) return false;
        text_.remove_prefix(std::size_t(result.ptr - text_.data()));
        return true;
    }

    // Stops at the first part that does not match and does not rewind, so after a failure the
    // cursor may be partway through the text.
    bool pair(float& a, float& b) {
        return symbol('{') && number(a) && symbol(',') && number(b) && symbol('}');
    }

    bool atEnd() {
        skipSpaces();
        return text_.empty();
    }

private:
    void skipSpaces() {
        while (!text_.empty() && (text_.front() == ' ' || text_.front() == '\t')) text_.remove_prefix(1);
    }

    std::string_view text_;
};

}  // namespace

PlistValue PropertyList::parse(std::string_view xml, std::string_view origin) {
    pugi::xml_document document;
    // The added flag keeps whitespace that is an element's only content, so a string of just
    // spaces is not read as empty. Indentation between elements is still dropped.
    pugi::xml_parse_result result =
        document.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result) {
        Log::format("plist", "%.*s: %s at byte %td, reading what came before", int(origin.size()),
                    origin.data(), result.description(), result.offset);
    }
    pugi::xml_node root = document.document_element();
    // With no document element, root is a null node whose name reads as "", so strcmp still gets a
    // valid string and the check below returns None.
    if (!std::strcmp(root.name(), "plist")) root = root.first_child();
    while (root && root.type() != pugi::node_element) root = root.next_sibling();
    if (!root) return {};

    Converter converter;
    PlistValue value = converter.convert(root, 0);
    if (converter.skipped > 0) {
        Log::format("plist", "%.*s: %d unreadable values left out", int(origin.size()), origin.data(),
                    converter.skipped);
    }
    return value;
}

PlistValue PropertyList::load(std::string_view name) {
    std::string path = FileUtils::shared().fullPath(name);
    if (path.empty()) {
        Log::format("plist", "no file %.*s", int(name.size()), name.data());
        return {};
    }
    return parse(FileUtils::shared().readText(path), path);
}

std::optional<Vec2> PropertyList::parsePoint(std::string_view text) {
    Braces in(text);
    Vec2 p;
    if (in.pair(p.x, p.y) && in.atEnd()) return p;
    return std::nullopt;
}

std::optional<Size> PropertyList::parseSize(std::string_view text) {
    Braces in(text);
    Size s;
    if (in.pair(s.width, s.height) && in.atEnd() && s.width >= 0 && s.height >= 0) return s;
    return std::nullopt;
}

// For "{{2,3},{10,20}}" the outer brace is taken first, then pair() reads the origin 2,3, a comma,
// and pair() again the size 10,20, and last the closing brace. Negative origins pass; negative
// sizes do not.
std::optional<Rect> PropertyList::parseRect(std::string_view text) {
    Braces in(text);
    Rect r;
    if (in.symbol('{') && in.pair(r.origin.x, r.origin.y) && in.symbol(',') &&
        in.pair(r.size.width, r.size.height) && in.symbol('}') && in.atEnd() && r.size.width >= 0 &&
        r.size.height >= 0) {
        return r;
    }
    return std::nullopt;
}

}  // namespace engine
