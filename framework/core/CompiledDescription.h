#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "app/core/IntrusivePtr.h"
#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

// A description element read once into the form the loader applies: attribute identifiers
// looked up, values without macros converted where their property is one every node takes, child
// elements sorted by what the loader does with them. Values that hold macros stay as written and
// are expanded at each build, as the macros may change between builds. Nothing here changes the
// document it was read from.
// The texts view the document the element was read from, which outlives every use.
struct CompiledValue {
    std::string_view raw;  // as written
    bool present = false;
    bool macro = false;  // holds "##"
};

struct CompiledAttribute {
    // The value converted once, for the properties every node takes.
    enum class Ready : std::uint8_t {
        No,
        Number,
        Point,
        ScaleXY,
        Size,
        Integer,
        Bool,
        Colour,
        Name,
        Ignored
    };

    // The expansion of a value with macros, kept while no macro changes.
    struct Expansion {
        std::string text;
        std::uint64_t generation = ~std::uint64_t(0);
    };

    std::string_view name;
    std::string_view raw;
    int id = 0;
    bool macro = false;
    bool isPath = false;
    // Small, as a description has thousands: the expansion lives apart, for the few with macros.
    mutable Ready ready = Ready::No;
    mutable bool flag = false;
    mutable engine::Color3B colour;
    mutable int integer = 0;
    mutable float x = 0, y = 0;  // a number, a point or a size
    mutable std::unique_ptr<Expansion> expansion;

    // Converts `value` (the value as written, or its expansion) where it is ready.
    void prepare(std::string_view value) const;
};

class IObject;

struct CompiledElement {
    enum class PartKind : std::uint8_t { Children, Items, Nonscissor, Actions, Events, Macroses, Entity };
    struct Part {
        PartKind kind;
        pugi::xml_node element;
        std::vector<CompiledElement> children;                              // Children, Items, Nonscissor
        std::vector<std::pair<std::string_view, std::string_view>> macros;  // Macroses
        // No child has a path or a name with macros, and no two share a name: in a parent with
        // no other children, no child can find another.
        bool distinctNames = false;
    };

    pugi::xml_node source;
    CompiledValue type, name, path, templatePath;
    // The pairs of the `macroses` attribute, defined (as written) before anything else.
    std::vector<std::pair<std::string, std::string>> macroses;
    // In document order, without `template` and `macroses`.
    std::vector<CompiledAttribute> attributes;
    std::vector<Part> parts;
    // The factory's creator of the type, kept while no type is booked anew.
    mutable IObject* creator = nullptr;
    mutable std::uint64_t creatorGeneration = ~std::uint64_t(0);

    // The attribute of that name; null when the element has none.
    const CompiledAttribute* attribute(std::string_view attributeName) const;

    // Reads an element and everything below it; the element's document must outlive the result.
    static CompiledElement compile(pugi::xml_node element);
    // `lists`: the child lists the element sits in.
    static void compileInto(CompiledElement& compiled, pugi::xml_node element, int lists);
};

// A description file compiled once, kept by full path while the file stays as it is. The document
// stays alive beside its compiled form: events, actions and the elements extended nodes read
// themselves are handed over as parsed.
class CompiledDescription : public engine::Ref {
public:
    // The compiled file; null when it is missing or does not parse (told to a content checker).
    // A file that changed since it was compiled (its modification time or size) is compiled
    // again, as is every file after a property or type was booked.
    static IntrusivePtr<CompiledDescription> find(std::string_view path);
    // Forgets every compiled file.
    static void purge();

    const CompiledElement& root() const { return root_; }

private:
    friend class DescriptionCache;
    std::string text_;  // the document's strings point into it
    pugi::xml_document document_;
    CompiledElement root_;
    std::int64_t modified_ = 0;
    std::int64_t size_ = 0;
    std::uint64_t generation_ = 0;
};
