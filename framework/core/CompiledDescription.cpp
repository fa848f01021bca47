#include "framework/core/CompiledDescription.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "app/core/ParamCollection.h"
#include "app/core/conversions.h"
#include "engine/resources/FileUtils.h"
#include "framework/core/LoaderProblems.h"
#include "framework/core/PropertyRegistry.h"
#include "framework/core/PropertyTable.h"
#include "framework/core/xmlLoader.h"

namespace {

// Values are a few bytes long: a loop beats a library call.
bool hasMacro(std::string_view text) {
    for (std::size_t i = 1; i < text.size(); ++i)
        if (text[i] == '#' && text[i - 1] == '#') return true;
    return false;
}

// The length of a text, without a library call for the short ones names and values mostly are.
std::size_t lengthOf(const char* text) {
    for (std::size_t i = 0; i < 16; ++i)
        if (text[i] == 0) return i;
    return 16 + std::strlen(text + 16);
}

// Plain numbers only: a random range is drawn anew at each build, and points may be written
// relative to the design size, which may change between builds.
bool plainNumbers(std::string_view text, bool allowX) {
    if (text.empty() || text.find("..") != std::string_view::npos) return false;
    for (char c : text) {
        bool digit = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
        if (!digit && !(allowX && c == 'x')) return false;
    }
    return true;
}

bool plainInteger(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+')) return false;
    return true;
}

bool hexDigits(std::string_view text) {
    if (text.size() != 6) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

void setPoint(ConvertedValue& a, engine::Vec2 point, ConvertedValue::Ready ready) {
    a.x = point.x;
    a.y = point.y;
    a.ready = ready;
}

// A number written plainly ([sign] digits [. digits]) and short enough that it reads exactly as
// strToFloat reads it: the same digits over the same power of ten, rounded once. False for
// anything else, which is left to strToFloat.
bool readPlainNumber(std::string_view text, float& out) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
    std::size_t i = 0, n = text.size();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::uint64_t whole = 0;
    std::size_t digits = 0, fraction = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
        whole = whole * 10 + unsigned(text[i] - '0');
    if (i < n && text[i] == '.')
        for (++i; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++digits, ++fraction)
            whole = whole * 10 + unsigned(text[i] - '0');
    if (i != n || digits == 0 || digits > 10 || whole > (1u << 24)) return false;
    float value = float(double(whole) / kPowersOfTen[fraction]);
    out = negative ? -value : value;
    return true;
}

// "AxB" with two plain numbers, as strToPoint reads it.
bool readPlainPoint(std::string_view text, float& x, float& y) {
    std::size_t at = 0;
    while (at < text.size() && text[at] != 'x') ++at;
    return at < text.size() && readPlainNumber(text.substr(0, at), x) &&
           readPlainNumber(text.substr(at + 1), y);
}

// [sign] up to nine digits: no clamping to do.
bool readPlainInteger(std::string_view text, int& out) {
    std::size_t i = 0, n = text.size();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == n || n - i > 9) return false;
    int value = 0;
    for (; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    out = negative ? -value : value;
    return true;
}

}  // namespace

// Converted once where the property is one every node takes and its text is plain.
void ConvertedValue::prepare(int id, std::string_view v) {
    using L = xmlLoader;
    ConvertedValue& a = *this;
    a.ready = Ready::No;
    switch (id) {
        case L::kPos:
        case L::kCenter:
            if (readPlainPoint(v, a.x, a.y))
                a.ready = Ready::Point;
            else if (plainNumbers(v, true))
                setPoint(a, strToPoint(v), Ready::Point);
            break;
        case L::kX:
        case L::kY:
        case L::kRotation:
            if (readPlainNumber(v, a.x) || (plainNumbers(v, false) && (a.x = strToFloat(v), true)))
                a.ready = Ready::Number;
            break;
        case L::kScale:
            if (readPlainNumber(v, a.x)) {
                a.ready = Ready::Number;
                break;
            }
            if (!plainNumbers(v, true)) break;
            if (v.find('x') != std::string_view::npos)
                setPoint(a, strToPoint(v), Ready::ScaleXY);
            else
                a.x = strToFloat(v), a.ready = Ready::Number;
            break;
        case L::kSize:
            if (readPlainPoint(v, a.x, a.y)) {
                a.ready = Ready::Size;
            } else if (plainNumbers(v, true)) {
                engine::Size size = strToSize(v);
                setPoint(a, {size.width, size.height}, Ready::Size);
            }
            break;
        case L::kZ:
        case L::kGlobalZOrder:
        case L::kTag:
        case L::kOpacity:
            if (readPlainInteger(v, a.integer) || (plainInteger(v) && (a.integer = strToInt(v), true)))
                a.ready = Ready::Integer;
            break;
        case L::kVisible:
        case L::kCascadeColor:
        case L::kCascadeOpacity:
            a.flag = strToBool(v), a.ready = Ready::Bool;
            break;
        case L::kColor:
            if (hexDigits(v)) a.colour = strToColor3B(v), a.ready = Ready::Colour;
            break;
        case L::kName:
            a.ready = Ready::Name;
            break;
        case L::kType:  // read by the loader; as a property it does nothing
            a.ready = Ready::Ignored;
            break;
        default:
            break;
    }
}

namespace {

bool namesImage(int id) {
    using L = xmlLoader;
    return id == L::kImage || id == L::kImageN || id == L::kImageS || id == L::kImageD;
}

// FNV-1a: names are short, and a library hash costs more than the loop.
std::uint32_t hashOf(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (char c : text) hash = (hash ^ std::uint8_t(c)) * 16777619u;
    return hash;
}

bool elementNamed(pugi::xml_node child) {
    const char* name = child.name();
    return name[0] == 'n' && name[1] == 'o' && name[2] == 'd' && name[3] == 'e' && name[4] == 0;
}

std::int64_t nanoseconds(const struct timespec& time) {
    return std::int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace

const CompiledAttribute* CompiledElement::attribute(std::string_view attributeName) const {
    for (const CompiledAttribute& a : attributes())
        if (std::string_view(nameOf(a)) == attributeName) return &a;
    return nullptr;
}

void CompiledTree::reserve(std::string_view text) {
    // About what descriptions hold per byte, so that the arrays seldom move while they fill.
    elements_.reserve(text.size() / 64 + 1);
    attributes_.reserve(text.size() / 12 + 1);
    texts_.reserve(text.size() / 12 + 1);
}

void CompiledTree::compile(pugi::xml_node element) {
    elements_.emplace_back();
    compileElement(0, element, 0);
}

void CompiledTree::compileList(CompiledElement::PartKind kind, pugi::xml_node element) {
    parts_.push_back({this, kind, false, element});
    compileChildren(0, element, kind != CompiledElement::PartKind::Items, 1);
}

// The same macro text mostly recurs on the elements near by, so the last few are remembered.
std::uint32_t CompiledTree::expansionFor(std::string_view raw, int id) {
    for (const Recent& recent : recent_)
        if (recent.id == id && recent.raw == raw && recent.expansion < expansions_.size())
            return recent.expansion;
    auto at = std::uint32_t(expansions_.size());
    expansions_.emplace_back().id = id;
    recent_[nextRecent_++ % std::size(recent_)] = {raw, id, at};
    return at;
}

std::size_t CompiledTree::footprint() const {
    // The parsed document holds about one node per element and one record per attribute too.
    std::size_t bytes =
        elements_.capacity() * (sizeof(CompiledElement) + 64) +
        attributes_.capacity() * (sizeof(CompiledAttribute) + 40) + texts_.capacity() * sizeof(CompiledText) +
        parts_.capacity() * sizeof(CompiledElement::Part) + partMacros_.capacity() * sizeof(partMacros_[0]) +
        expansions_.capacity() * sizeof(CompiledAttribute::Expansion) +
        frames_.capacity() * sizeof(FrameMemo);
    for (const auto& [macro, value] : macroses_) bytes += sizeof(macroses_[0]) + macro.size() + value.size();
    return bytes;
}

// The elements of one list lie side by side: they are counted and placed first, then compiled.
// Lists nested deeper than the loader builds are left empty, so that no depth of nesting exhausts
// the stack here; the loader tells of them when it reaches them.
void CompiledTree::compileChildren(std::uint32_t part, pugi::xml_node element, bool nodesOnly, int lists) {
    if (lists > xmlLoader::kMaxTreeDepth) return;
    std::uint32_t count = 0;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && (!nodesOnly || elementNamed(child))) ++count;
    auto first = std::uint32_t(elements_.size());
    // Copies of one blank element: clearing each anew costs more.
    static const CompiledElement blank;
    elements_.insert(elements_.end(), count, blank);
    parts_[part].firstChild = first;
    parts_[part].childCount = count;
    std::uint32_t at = first;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && (!nodesOnly || elementNamed(child)))
            compileElement(at++, child, lists);

    // No child has a path or a name with macros, and no two share a name.
    if (!nodesOnly) return;
    bool distinct = true;
    scratch_.clear();
    for (std::uint32_t i = first; i < first + count && distinct; ++i) {
        const CompiledElement& child = elements_[i];
        distinct = !child.path.present && !child.name.macro;
        if (!child.name.raw.empty()) scratch_.push_back({hashOf(child.name.raw), i});
    }
    if (distinct && scratch_.size() > 1) {
        // Sorted by hash, so that only names of equal hash are compared.
        std::sort(scratch_.begin(), scratch_.end());
        for (std::size_t i = 1; i < scratch_.size() && distinct; ++i)
            distinct = scratch_[i].first != scratch_[i - 1].first ||
                       elements_[scratch_[i].second].name.raw != elements_[scratch_[i - 1].second].name.raw;
    }
    parts_[part].distinctNames = distinct;
}

std::uint32_t CompiledTree::compileElement(std::uint32_t at, pugi::xml_node element, int lists) {
    PropertyRegistry& properties = PropertyRegistry::shared();
    CompiledElement compiled;
    compiled.tree = this;
    compiled.source = element;
    compiled.firstAttribute = std::uint32_t(attributes_.size());
    compiled.firstMacro = std::uint32_t(macroses_.size());
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        // Each text is measured once: the loader reads thousands of attributes.
        const char* name = attribute.name();
        std::string_view nameView(name, lengthOf(name));
        const char* value = attribute.value();
        std::string_view raw(value, lengthOf(value));
        bool macro = hasMacro(raw);
        if (nameView == "template") {
            compiled.templatePath = {raw, true, macro};
            continue;
        }
        if (nameView == "macroses") {
            ParamCollection pairs(raw);
            for (const auto& [macro, value] : pairs) macroses_.emplace_back(macro, value);
            continue;
        }
        CompiledAttribute& a = attributes_.emplace_back();
        texts_.push_back({name, raw});
        a.id = properties.idOf(nameView);
        a.macro = macro;
        a.isPath = nameView == "path";
        if (a.id == xmlLoader::kType)
            compiled.type = {raw, true, a.macro};
        else if (a.id == xmlLoader::kName)
            compiled.name = {raw, true, a.macro};
        else if (a.isPath)
            compiled.path = {raw, true, a.macro};
        if (a.macro) {
            a.expansion = expansionFor(raw, a.id);
        } else {
            a.value.prepare(a.id, raw);
            a.image = a.value.ready == ConvertedValue::Ready::No && namesImage(a.id);
            if (a.image) {
                a.value.memo = std::uint32_t(frames_.size());
                frames_.emplace_back();
            }
        }
    }
    compiled.attributeCount = std::uint32_t(attributes_.size()) - compiled.firstAttribute;
    compiled.macroCount = std::uint32_t(macroses_.size()) - compiled.firstMacro;

    // The parts are placed first, then their lists compiled (which adds parts of their own).
    using Kind = CompiledElement::PartKind;
    compiled.firstPart = std::uint32_t(parts_.size());
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        std::string_view tag = child.name();
        Kind kind = tag == "children"              ? Kind::Children
                    : tag == "items"               ? Kind::Items
                    : tag == "children_nonscissor" ? Kind::Nonscissor
                    : tag == "actions"             ? Kind::Actions
                    : tag == "events"              ? Kind::Events
                    : tag == "macroses"            ? Kind::Macroses
                                                   : Kind::Entity;
        CompiledElement::Part& part = parts_.emplace_back(CompiledElement::Part{this, kind, false, child});
        if (kind == Kind::Macroses) {
            part.firstMacro = std::uint32_t(partMacros_.size());
            for (pugi::xml_node macro : child.children())
                if (macro.type() == pugi::node_element)
                    partMacros_.emplace_back(macro.attribute("name").value(),
                                             macro.attribute("value").value());
            part.macroCount = std::uint32_t(partMacros_.size()) - part.firstMacro;
        }
    }
    compiled.partCount = std::uint32_t(parts_.size()) - compiled.firstPart;
    elements_[at] = compiled;
    for (std::uint32_t p = compiled.firstPart; p < compiled.firstPart + compiled.partCount; ++p) {
        Kind kind = parts_[p].kind;
        if (kind == Kind::Children || kind == Kind::Items || kind == Kind::Nonscissor)
            compileChildren(p, parts_[p].element, kind != Kind::Items, lists + 1);
    }
    return at;
}

// The compiled files by full path, the least recently used forgotten past a bound on their bytes.
class DescriptionCache {
public:
    static DescriptionCache& shared() {
        static DescriptionCache cache;
        return cache;
    }

    IntrusivePtr<CompiledDescription> find(std::string_view path) {
        engine::FileUtils& files = engine::FileUtils::shared();
        std::string full = files.fullPath(path);
        struct stat info {};
        if (full.empty() || ::stat(full.c_str(), &info) != 0) return failed(path, false);
        std::int64_t modified = nanoseconds(info.st_mtim);
        std::int64_t size = std::int64_t(info.st_size);
        std::uint64_t generation = PropertyRegistry::shared().generation();
        auto found = compiled_.find(full);
        if (found != compiled_.end()) {
            const CompiledDescription& kept = *found->second.description;
            if (kept.modified_ == modified && kept.size_ == size && kept.generation_ == generation) {
                found->second.used = ++clock_;
                return found->second.description;
            }
            forget(found);
        }

        auto description = make_intrusive<CompiledDescription>();
        description->text_ = files.readText(full);
        if (description->text_.empty()) return failed(path, false);
        description->tree_.reserve(description->text_);
        if (!description->document_.load_buffer_inplace(description->text_.data(),
                                                        description->text_.size()) ||
            !description->document_.document_element())
            return failed(path, true);
        description->modified_ = modified;
        description->size_ = size;
        description->generation_ = generation;
        description->tree_.compile(description->document_.document_element());
        description->bytes_ = description->text_.capacity() + description->tree_.footprint();
        bytes_ += description->bytes_;
        compiled_.insert_or_assign(std::move(full), Kept{description, ++clock_});
        trim();
        return description;
    }

    void purge() {
        compiled_.clear();
        bytes_ = 0;
    }
    void setLimit(std::size_t bytes) {
        limit_ = bytes;
        trim();
    }
    std::size_t limit() const { return limit_; }
    std::size_t files() const { return compiled_.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    struct Kept {
        IntrusivePtr<CompiledDescription> description;
        std::uint64_t used = 0;
    };
    using Map = std::unordered_map<std::string, Kept>;

    static IntrusivePtr<CompiledDescription> failed(std::string_view path, bool read) {
        if (LoaderProblems::active())
            LoaderProblems::report(
                std::string(read ? "the description does not parse: " : "cannot read the description ") +
                "\"" + std::string(path) + "\"");
        return nullptr;
    }

    void forget(Map::iterator it) {
        bytes_ -= it->second.description->bytes_;
        compiled_.erase(it);
    }

    // Files are compiled far less often than they are built, so a scan for the oldest will do.
    void trim() {
        while (bytes_ > limit_ && compiled_.size() > 1) {
            auto oldest = compiled_.begin();
            for (auto it = compiled_.begin(); it != compiled_.end(); ++it)
                if (it->second.used < oldest->second.used) oldest = it;
            forget(oldest);
        }
    }

    Map compiled_;
    std::size_t bytes_ = 0;
    std::size_t limit_ = CompiledDescription::kDefaultCacheBytes;
    std::uint64_t clock_ = 0;
};

IntrusivePtr<CompiledDescription> CompiledDescription::find(std::string_view path) {
    return DescriptionCache::shared().find(path);
}

void CompiledDescription::purge() {
    DescriptionCache::shared().purge();
}

void CompiledDescription::setCacheLimit(std::size_t bytes) {
    DescriptionCache::shared().setLimit(bytes);
}

std::size_t CompiledDescription::cacheLimit() {
    return DescriptionCache::shared().limit();
}

std::size_t CompiledDescription::cachedFiles() {
    return DescriptionCache::shared().files();
}

std::size_t CompiledDescription::cachedBytes() {
    return DescriptionCache::shared().bytes();
}
