#include "framework/core/CompiledDescription.h"

#include <sys/stat.h>

#include <unordered_map>
#include <unordered_set>

#include "app/core/ParamCollection.h"
#include "app/core/conversions.h"
#include "engine/resources/FileUtils.h"
#include "framework/core/LoaderProblems.h"
#include "framework/core/PropertyRegistry.h"
#include "framework/core/PropertyTable.h"
#include "framework/core/xmlLoader.h"

namespace {

bool hasMacro(std::string_view text) {
    for (std::size_t i = text.find('#'); i != std::string_view::npos && i + 1 < text.size();
         i = text.find('#', i + 1))
        if (text[i + 1] == '#') return true;
    return false;
}

bool is(const char* name, std::string_view literal) {
    return literal == name;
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

void setPoint(const CompiledAttribute& a, engine::Vec2 point, CompiledAttribute::Ready ready) {
    a.x = point.x;
    a.y = point.y;
    a.ready = ready;
}

// Converted once where the property is one every node takes and its text is plain.
}  // namespace

void CompiledAttribute::prepare(std::string_view v) const {
    using L = xmlLoader;
    const CompiledAttribute& a = *this;
    a.ready = Ready::No;
    switch (a.id) {
        case L::kPos:
        case L::kCenter:
            if (plainNumbers(v, true)) setPoint(a, strToPoint(v), Ready::Point);
            break;
        case L::kX:
        case L::kY:
        case L::kRotation:
            if (plainNumbers(v, false)) a.x = strToFloat(v), a.ready = Ready::Number;
            break;
        case L::kScale:
            if (!plainNumbers(v, true)) break;
            if (v.find('x') != std::string_view::npos)
                setPoint(a, strToPoint(v), Ready::ScaleXY);
            else
                a.x = strToFloat(v), a.ready = Ready::Number;
            break;
        case L::kSize:
            if (plainNumbers(v, true)) {
                engine::Size size = strToSize(v);
                setPoint(a, {size.width, size.height}, Ready::Size);
            }
            break;
        case L::kZ:
        case L::kGlobalZOrder:
        case L::kTag:
        case L::kOpacity:
            if (plainInteger(v)) a.integer = strToInt(v), a.ready = Ready::Integer;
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

// Lists nested deeper than the loader builds are left empty, so that no depth of nesting
// exhausts the stack here; the loader tells of them when it reaches them.
std::vector<CompiledElement> compileAll(pugi::xml_node element, bool nodesOnly, int lists) {
    std::vector<CompiledElement> children;
    if (lists > xmlLoader::kMaxTreeDepth) return children;
    std::size_t count = 0;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) ++count;
    children.reserve(count);
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (nodesOnly && !is(child.name(), "node")) continue;
        CompiledElement::compileInto(children.emplace_back(), child, lists);
    }
    return children;
}

bool distinctNames(const std::vector<CompiledElement>& children) {
    for (const CompiledElement& child : children)
        if (child.path.present || child.name.macro) return false;
    // Short lists, the common ones, are compared pair by pair.
    if (children.size() <= 16) {
        for (std::size_t i = 0; i < children.size(); ++i)
            for (std::size_t j = i + 1; j < children.size(); ++j)
                if (!children[i].name.raw.empty() && children[i].name.raw == children[j].name.raw)
                    return false;
        return true;
    }
    std::unordered_set<std::string_view> names;
    names.reserve(children.size());
    for (const CompiledElement& child : children)
        if (!child.name.raw.empty() && !names.insert(child.name.raw).second) return false;
    return true;
}

std::int64_t nanoseconds(const struct timespec& time) {
    return std::int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace

const CompiledAttribute* CompiledElement::attribute(std::string_view attributeName) const {
    for (const CompiledAttribute& a : attributes)
        if (a.name == attributeName) return &a;
    return nullptr;
}

CompiledElement CompiledElement::compile(pugi::xml_node element) {
    CompiledElement compiled;
    compileInto(compiled, element, 0);
    return compiled;
}

void CompiledElement::compileInto(CompiledElement& compiled, pugi::xml_node element, int lists) {
    compiled.source = element;
    PropertyRegistry& properties = PropertyRegistry::shared();
    std::size_t count = 0;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
         attribute = attribute.next_attribute())
        ++count;
    compiled.attributes.reserve(count);
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        // Each text is measured once: the loader reads thousands of attributes.
        std::string_view name = attribute.name();
        std::string_view raw = attribute.value();
        if (name == "template") {
            compiled.templatePath = {raw, true, hasMacro(raw)};
            continue;
        }
        if (name == "macroses") {
            ParamCollection pairs(raw);
            for (const auto& [macro, value] : pairs) compiled.macroses.emplace_back(macro, value);
            continue;
        }
        CompiledAttribute& a = compiled.attributes.emplace_back();
        a.name = name;
        a.raw = raw;
        a.id = properties.idOf(name);
        a.macro = hasMacro(raw);
        a.isPath = name == "path";
        if (a.id == xmlLoader::kType)
            compiled.type = {raw, true, a.macro};
        else if (a.id == xmlLoader::kName)
            compiled.name = {raw, true, a.macro};
        else if (a.isPath)
            compiled.path = {raw, true, a.macro};
        if (!a.macro) a.prepare(a.raw);
    }

    using Kind = PartKind;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        std::string_view tag = child.name();
        Part part{Kind::Entity, child, {}, {}};
        if (tag == "children") {
            part.kind = Kind::Children;
            part.children = compileAll(child, true, lists + 1);
            part.distinctNames = distinctNames(part.children);
        } else if (tag == "items") {
            part.kind = Kind::Items;
            part.children = compileAll(child, false, lists + 1);
        } else if (tag == "children_nonscissor") {
            part.kind = Kind::Nonscissor;
            part.children = compileAll(child, true, lists + 1);
            part.distinctNames = distinctNames(part.children);
        } else if (tag == "actions") {
            part.kind = Kind::Actions;
        } else if (tag == "events") {
            part.kind = Kind::Events;
        } else if (tag == "macroses") {
            part.kind = Kind::Macroses;
            for (pugi::xml_node macro : child.children())
                if (macro.type() == pugi::node_element)
                    part.macros.emplace_back(macro.attribute("name").value(),
                                             macro.attribute("value").value());
        }
        compiled.parts.push_back(std::move(part));
    }
}

// The compiled files by full path.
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
        if (found != compiled_.end() && found->second->modified_ == modified &&
            found->second->size_ == size && found->second->generation_ == generation)
            return found->second;

        auto description = make_intrusive<CompiledDescription>();
        description->text_ = files.readText(full);
        if (description->text_.empty()) return failed(path, false);
        if (!description->document_.load_buffer_inplace(description->text_.data(),
                                                        description->text_.size()) ||
            !description->document_.document_element())
            return failed(path, true);
        description->modified_ = modified;
        description->size_ = size;
        description->generation_ = generation;
        CompiledElement::compileInto(description->root_, description->document_.document_element(), 0);
        compiled_.insert_or_assign(std::move(full), description);
        return description;
    }

    void purge() { compiled_.clear(); }

private:
    static IntrusivePtr<CompiledDescription> failed(std::string_view path, bool read) {
        if (LoaderProblems::active())
            LoaderProblems::report(
                std::string(read ? "the description does not parse: " : "cannot read the description ") +
                "\"" + std::string(path) + "\"");
        return nullptr;
    }

    std::unordered_map<std::string, IntrusivePtr<CompiledDescription>> compiled_;
};

IntrusivePtr<CompiledDescription> CompiledDescription::find(std::string_view path) {
    return DescriptionCache::shared().find(path);
}

void CompiledDescription::purge() {
    DescriptionCache::shared().purge();
}
