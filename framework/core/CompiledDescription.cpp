#include "framework/core/CompiledDescription.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "app/core/ParamCollection.h"
#include "app/core/conversions.h"
#include "engine/resources/FileUtils.h"
#include "framework/core/DescriptionScanner.h"
#include "framework/core/Factory.h"
#include "framework/core/LoaderProblems.h"
#include "framework/core/PropertyRegistry.h"
#include "framework/core/PropertyTable.h"
#include "framework/core/ShortText.h"
#include "framework/core/xmlLoader.h"

namespace {

// A text against a word, compared without a library call (the length is known when compiled).
template <std::size_t N>
bool isWord(std::string_view text, const char (&word)[N]) {
    return text.size() == N - 1 && std::memcmp(text.data(), word, N - 1) == 0;
}

// Values are a few bytes long: a loop beats a library call.
bool hasMacro(std::string_view text) {
    for (std::size_t i = 1; i < text.size(); ++i)
        if (text[i] == '#' && text[i - 1] == '#') return true;
    return false;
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
// strToFloat reads it: the same digits over the same power of ten, rounded once. Read from `at`
// up to the first byte that is not part of it, which must be `stop` (or the end). False for
// anything else, which is left to strToFloat.
bool readPlainNumber(const char*& at, const char* end, char stop, float& out) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
    const char* p = at;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    const char* wholeStart = p;
    std::uint64_t whole = 0;
    unsigned digit;
    while (p < end && (digit = unsigned(*p - '0')) < 10) whole = whole * 10 + digit, ++p;
    std::size_t digits = std::size_t(p - wholeStart), fraction = 0;
    if (p < end && *p == '.') {
        const char* fractionStart = ++p;
        while (p < end && (digit = unsigned(*p - '0')) < 10) whole = whole * 10 + digit, ++p;
        fraction = std::size_t(p - fractionStart);
        digits += fraction;
    }
    if ((p < end && *p != stop) || digits == 0 || digits > 10 || whole > (1u << 24)) return false;
    const float value = float(double(whole) / kPowersOfTen[fraction]);
    out = negative ? -value : value;
    at = p;
    return true;
}

bool readPlainNumber(std::string_view text, float& out) {
    const char* at = text.data();
    const char* end = at + text.size();
    return readPlainNumber(at, end, 0, out) && at == end;
}

// "AxB" with two plain numbers, as strToPoint reads it.
bool readPlainPoint(std::string_view text, float& x, float& y) {
    const char* at = text.data();
    const char* end = at + text.size();
    if (!readPlainNumber(at, end, 'x', x) || at == end) return false;
    ++at;  // 'x'
    return readPlainNumber(at, end, 0, y) && at == end;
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
            if (hexDigits(v)) {
                engine::Color3B colour = strToColor3B(v);
                a.r = colour.r, a.g = colour.g, a.b = colour.b;
                a.ready = Ready::Colour;
            }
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

// The two forms a tree is compiled from, read the same way: a parsed document's elements, and
// the elements a scanner read from text. Only elements are seen.
class ParsedSource {
public:
    explicit ParsedSource(pugi::xml_node node) : node_(node) {}
    explicit operator bool() const { return bool(node_); }
    ParsedSource firstChild() const { return ParsedSource(element(node_.first_child())); }
    ParsedSource nextSibling() const { return ParsedSource(element(node_.next_sibling())); }
    std::string_view tag() const { return node_.name(); }
    bool isNode() const {
        const char* name = node_.name();
        return name[0] == 'n' && name[1] == 'o' && name[2] == 'd' && name[3] == 'e' && name[4] == 0;
    }
    template <class Visit>
    void eachAttribute(Visit&& visit) const {
        // Each text is measured once: the loader reads thousands of attributes.
        for (pugi::xml_attribute a = node_.first_attribute(); a; a = a.next_attribute()) {
            const char* name = a.name();
            const char* value = a.value();
            std::string_view raw(value, shortTextLength(value));
            visit(std::string_view(name, shortTextLength(name)), raw, hasMacro(raw));
        }
    }
    std::string_view attribute(const char* name) const { return node_.attribute(name).value(); }
    template <class Place>
    void place(Place& place) const {
        place.parsed = node_;
    }

private:
    static pugi::xml_node element(pugi::xml_node node) {
        while (node && node.type() != pugi::node_element) node = node.next_sibling();
        return node;
    }
    pugi::xml_node node_;
};

class ScannedSource {
public:
    ScannedSource(const DescriptionScanner& scanner, std::uint32_t index)
        : scanner_(&scanner), index_(index) {}
    explicit operator bool() const { return index_ != DescriptionScanner::kNone; }
    ScannedSource firstChild() const { return {*scanner_, self().firstChild}; }
    ScannedSource nextSibling() const { return {*scanner_, self().nextSibling}; }
    std::string_view tag() const { return {self().tag, self().tagSize}; }
    bool isNode() const { return isWord(tag(), "node"); }
    template <class Visit>
    void eachAttribute(Visit&& visit) const {
        const DescriptionScanner::Attribute* a = scanner_->attributes().data() + self().firstAttribute;
        for (const auto* end = a + self().attributeCount; a != end; ++a)
            visit(std::string_view(a->name, a->nameSize), std::string_view(a->value, a->valueSize), a->macro);
    }
    std::string_view attribute(std::string_view name) const {
        const DescriptionScanner::Attribute* a = scanner_->attributes().data() + self().firstAttribute;
        for (const auto* end = a + self().attributeCount; a != end; ++a)
            if (std::string_view(a->name, a->nameSize) == name) return {a->value, a->valueSize};
        return {};
    }
    template <class Place>
    void place(Place& place) const {
        place.offset = self().offset;
    }

private:
    const DescriptionScanner::Element& self() const { return scanner_->elements()[index_]; }
    const DescriptionScanner* scanner_;
    std::uint32_t index_;
};

CompiledElement::PartKind partKindOf(std::string_view tag) {
    using Kind = CompiledElement::PartKind;
    return isWord(tag, "children")              ? Kind::Children
           : isWord(tag, "items")               ? Kind::Items
           : isWord(tag, "children_nonscissor") ? Kind::Nonscissor
           : isWord(tag, "actions")             ? Kind::Actions
           : isWord(tag, "events")              ? Kind::Events
           : isWord(tag, "macroses")            ? Kind::Macroses
                                                : Kind::Entity;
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

// The document of a scanned text, parsed from a copy of the text as it was read, and its
// elements by the place of their tags.
struct CompiledTree::Parsed {
    std::string text;
    pugi::xml_document document;
    std::vector<std::pair<std::uint32_t, pugi::xml_node>> byOffset;
};

CompiledTree::CompiledTree() = default;
CompiledTree::~CompiledTree() = default;

void CompiledTree::compile(pugi::xml_node element) {
    elements_.emplace_back();
    compileElement(0, ParsedSource(element), 0);
}

void CompiledTree::compileList(CompiledElement::PartKind kind, pugi::xml_node element) {
    CompiledElement::Part& part = parts_.emplace_back();
    part.tree = this;
    part.kind = kind;
    part.parsed = element;
    compileChildren(0, ParsedSource(element), kind != CompiledElement::PartKind::Items, 1);
}

bool CompiledTree::scan(std::string& text) {
    // One scanner's arrays serve every file: they are only read while the tree is compiled.
    static thread_local DescriptionScanner scanner;
    if (!scanner.scan(text.data(), text.size())) return false;
    scanned_ = &text;
    elements_.reserve(scanner.elements().size());
    attributes_.reserve(scanner.attributes().size());
    texts_.reserve(scanner.attributes().size());
    elements_.emplace_back();
    compileElement(0, ScannedSource(scanner, 0), 0);
    return true;
}

pugi::xml_node CompiledTree::nodeAt(std::uint32_t offset) const {
    if (!scanned_ || offset == CompiledElement::kNoOffset) return {};
    if (!parsed_) {
        parsed_ = std::make_unique<Parsed>();
        parsed_->text = *scanned_;
        DescriptionScanner::restore(parsed_->text.data(), parsed_->text.size());
        if (parsed_->document.load_buffer_inplace(parsed_->text.data(), parsed_->text.size())) {
            // In document order, so by growing offset.
            std::vector<pugi::xml_node> pending{parsed_->document.document_element()};
            while (!pending.empty()) {
                pugi::xml_node node = pending.back();
                pending.pop_back();
                if (node.type() != pugi::node_element) continue;
                parsed_->byOffset.emplace_back(std::uint32_t(node.offset_debug()), node);
                for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
                    pending.push_back(child);
            }
        }
    }
    const auto& byOffset = parsed_->byOffset;
    auto found = std::lower_bound(byOffset.begin(), byOffset.end(), offset,
                                  [](const auto& entry, std::uint32_t at) { return entry.first < at; });
    return found != byOffset.end() && found->first == offset ? found->second : pugi::xml_node();
}

pugi::xml_node CompiledElement::source() const {
    if (!parsed && offset != kNoOffset) parsed = tree->nodeAt(offset);
    return parsed;
}

pugi::xml_node CompiledElement::Part::element() const {
    if (!parsed && offset != kNoOffset) parsed = tree->nodeAt(offset);
    return parsed;
}

// The same macro text mostly recurs on the elements near by, so the last few are remembered.
std::uint32_t CompiledTree::expansionFor(std::string_view raw, int id) {
    for (const Recent& recent : recent_)
        if (recent.id == id && sameShortText(recent.raw, raw) && recent.expansion < expansions_.size())
            return recent.expansion;
    auto at = std::uint32_t(expansions_.size());
    expansions_.emplace_back().id = id;
    recent_[nextRecent_++ % std::size(recent_)] = {raw, id, at};
    return at;
}

// Likewise the same image, whose frame is then looked up once.
std::uint32_t CompiledTree::frameFor(std::string_view raw) {
    for (const RecentFrame& recent : recentFrames_)
        if (sameShortText(recent.raw, raw) && recent.frame < frames_.size()) return recent.frame;
    auto at = std::uint32_t(frames_.size());
    frames_.emplace_back();
    recentFrames_[nextRecentFrame_++ % std::size(recentFrames_)] = {raw, at};
    return at;
}

IObject* CompiledTree::creatorOf(std::string_view type) const {
    Factory& factory = Factory::shared();
    if (creatorsGeneration_ != factory.generation()) {
        creators_.clear();
        creatorsGeneration_ = factory.generation();
    }
    for (const auto& [name, creator] : creators_)
        if (sameShortText(name, type)) return creator;
    IObject* creator = factory.creatorOf(type);
    creators_.emplace_back(type, creator);
    return creator;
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
template <class Source>
void CompiledTree::compileChildren(std::uint32_t part, Source element, bool nodesOnly, int lists) {
    if (lists > xmlLoader::kMaxTreeDepth) return;
    std::uint32_t count = 0;
    for (Source child = element.firstChild(); child; child = child.nextSibling())
        if (!nodesOnly || child.isNode()) ++count;
    auto first = std::uint32_t(elements_.size());
    // Copies of one blank element: clearing each anew costs more.
    static const CompiledElement blank;
    elements_.insert(elements_.end(), count, blank);
    parts_[part].firstChild = first;
    parts_[part].childCount = count;
    std::uint32_t at = first;
    for (Source child = element.firstChild(); child; child = child.nextSibling())
        if (!nodesOnly || child.isNode()) compileElement(at++, child, lists);
    if (nodesOnly) markDistinct(part);
}

// No child has a path or a name with macros, and no two share a name.
void CompiledTree::markDistinct(std::uint32_t part) {
    const std::uint32_t first = parts_[part].firstChild, count = parts_[part].childCount;
    bool distinct = true;
    scratch_.clear();
    for (std::uint32_t i = first; i < first + count && distinct; ++i) {
        const CompiledElement& child = elements_[i];
        distinct = !child.path.present && !child.name.macro;
        if (child.name.size != 0) scratch_.push_back({hashOf(child.name.raw()), i});
    }
    if (distinct && scratch_.size() > 1) {
        // Sorted by hash, so that only names of equal hash are compared.
        std::sort(scratch_.begin(), scratch_.end());
        for (std::size_t i = 1; i < scratch_.size() && distinct; ++i)
            distinct =
                scratch_[i].first != scratch_[i - 1].first ||
                elements_[scratch_[i].second].name.raw() != elements_[scratch_[i - 1].second].name.raw();
    }
    parts_[part].distinctNames = distinct;
}

// Inlined into both compilers: it runs for every attribute.
[[gnu::always_inline]] inline void CompiledTree::addAttribute(PropertyRegistry& properties,
                                                              CompiledElement& compiled,
                                                              std::string_view name, std::string_view raw,
                                                              bool macro) {
    // The first letter first: most names are neither.
    if (name.starts_with('t') && name == "template") {
        compiled.templatePath = {raw.data(), std::uint32_t(raw.size()), true, macro};
        return;
    }
    if (name.starts_with('m') && name == "macroses") {
        ParamCollection pairs(raw);
        for (const auto& [macroName, value] : pairs) macroses_.emplace_back(macroName, value);
        return;
    }
    CompiledAttribute& a = attributes_.emplace_back();
    texts_.push_back({name.data(), raw.data()});
    a.id = properties.idOf(name);
    const CompiledValue written{raw.data(), std::uint32_t(raw.size()), true, macro};
    if (a.id == xmlLoader::kType) {
        compiled.type = written;
        // Found while the text is at hand; a build finds it again after a type is booked.
        if (!macro) {
            compiled.creator = creatorOf(raw);
            compiled.creatorGeneration = Factory::shared().generation();
        }
    } else if (a.id == xmlLoader::kName)
        compiled.name = written;
    else if (name.starts_with('p') && name == "path")
        compiled.path = written;
    using Ready = ConvertedValue::Ready;
    if (macro) {
        a.value.ready = Ready::Macro;
        a.value.memo = expansionFor(raw, a.id);
    } else {
        a.value.prepare(a.id, raw);
        if (a.value.ready == Ready::No && namesImage(a.id)) {
            a.value.ready = Ready::Image;
            a.value.memo = frameFor(raw);
            a.value.size = std::uint32_t(raw.size());
        }
    }
}

template <class Source>
void CompiledTree::compileElement(std::uint32_t at, Source element, int lists) {
    PropertyRegistry& properties = PropertyRegistry::shared();
    // Filled in place: nothing adds elements until its lists are compiled below.
    CompiledElement& compiled = elements_[at];
    compiled.tree = this;
    element.place(compiled);
    compiled.firstAttribute = std::uint32_t(attributes_.size());
    compiled.firstMacro = std::uint32_t(macroses_.size());
    element.eachAttribute([&](std::string_view name, std::string_view raw, bool macro) {
        addAttribute(properties, compiled, name, raw, macro);
    });
    compiled.attributeCount = std::uint32_t(attributes_.size()) - compiled.firstAttribute;
    compiled.macroCount = std::uint32_t(macroses_.size()) - compiled.firstMacro;

    // The parts are placed first, then their lists compiled (which adds parts of their own).
    using Kind = CompiledElement::PartKind;
    compiled.firstPart = std::uint32_t(parts_.size());
    for (Source child = element.firstChild(); child; child = child.nextSibling()) {
        CompiledElement::Part& part = parts_.emplace_back();
        part.tree = this;
        part.kind = partKindOf(child.tag());
        child.place(part);
        if (part.kind == Kind::Macroses) {
            part.firstMacro = std::uint32_t(partMacros_.size());
            for (Source macro = child.firstChild(); macro; macro = macro.nextSibling())
                partMacros_.emplace_back(macro.attribute("name"), macro.attribute("value"));
            part.macroCount = std::uint32_t(partMacros_.size()) - part.firstMacro;
        }
    }
    compiled.partCount = std::uint32_t(parts_.size()) - compiled.firstPart;
    std::uint32_t p = compiled.firstPart;
    for (Source child = element.firstChild(); child; child = child.nextSibling(), ++p) {
        Kind kind = parts_[p].kind;
        if (kind == Kind::Children || kind == Kind::Items || kind == Kind::Nonscissor)
            compileChildren(p, child, kind != Kind::Items, lists + 1);
    }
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
        // Plain text is compiled as it is read; the rest is parsed first.
        if (!description->tree_.scan(description->text_)) {
            description->tree_.reserve(description->text_);
            if (!description->document_.load_buffer_inplace(description->text_.data(),
                                                            description->text_.size()) ||
                !description->document_.document_element())
                return failed(path, true);
            description->tree_.compile(description->document_.document_element());
        }
        description->modified_ = modified;
        description->size_ = size;
        description->generation_ = generation;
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
