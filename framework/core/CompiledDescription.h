#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "app/core/IntrusivePtr.h"
#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "framework/core/ShortText.h"

// A description element read once into the form the loader applies: attribute identifiers
// looked up, values without macros converted where their property is one every node takes, child
// elements sorted by what the loader does with them. Values that hold macros stay as written and
// are expanded at each build, as the macros may change between builds. Nothing here changes the
// document it was read from.
// The texts view the document the element was read from, which outlives every use. A whole tree
// lies in a few arrays (CompiledTree), so that compiling allocates little and a build reads
// memory in order.
struct CompiledValue {
    const char* text = nullptr;  // as written
    std::uint32_t size = 0;
    bool present = false;
    bool macro = false;  // holds "##"

    std::string_view raw() const { return {text, size}; }
};

// A value converted once, for the properties every node takes. Twelve bytes: a tree holds one
// for each attribute, and a build reads them all.
struct ConvertedValue {
    // What is applied as converted comes after Image.
    enum class Ready : std::uint8_t {
        No,
        // Holds macros: expanded at each build; `memo` is its place in the tree's expansions.
        Macro,
        // Names an image, without macros: `memo` is the place of its kept frame in the tree.
        Image,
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
    Ready ready = Ready::No;
    std::uint8_t r = 0, g = 0, b = 0;  // a colour's
    union {
        float x = 0;  // a number, or the first of a point or a size
        int integer;
        bool flag;
        std::uint32_t memo;
    };
    union {
        float y = 0;
        std::uint32_t size;  // an image's: the length of its name, read at every build
    };

    // Converts `value` for the property `id` where it is plain enough to convert once.
    void prepare(int id, std::string_view value);
    // Whether it is applied as converted (no text to read).
    bool converted() const { return ready > Ready::Image; }
    engine::Color3B colour() const { return {r, g, b}; }
};

namespace engine {
class SpriteFrame;
}

// The frame an image value named, kept while neither frame registry changes (their generations).
struct FrameMemo {
    engine::SpriteFrame* frame = nullptr;
    std::uint64_t images = ~std::uint64_t(0);
    std::uint64_t frames = ~std::uint64_t(0);
};

class CompiledTree;
class PropertyRegistry;

struct CompiledAttribute {
    // The expansion of a value with macros, kept (and converted) while no macro changes. The
    // attributes near each other that read the same text for the same property share one.
    struct Expansion {
        std::string text;
        ConvertedValue value;
        FrameMemo frame;
        int id = 0;
        std::uint64_t generation = ~std::uint64_t(0);
    };

    // What every build reads lies here; the texts lie beside it in the tree (CompiledText), so
    // that a build streams through less memory.
    int id = 0;
    ConvertedValue value;

    bool macro() const { return value.ready == ConvertedValue::Ready::Macro; }
    // Names an image without macros: its frame is kept in the tree.
    bool image() const { return value.ready == ConvertedValue::Ready::Image; }
};

// An attribute's texts, read only where a value is not converted or a name is needed. Both end
// with a zero byte, as the document's texts do.
struct CompiledText {
    const char* name;
    const char* value;
};

class IObject;

struct CompiledElement {
    enum class PartKind : std::uint8_t { Children, Items, Nonscissor, Actions, Events, Macroses, Entity };
    struct Part {
        const CompiledTree* tree = nullptr;
        PartKind kind = PartKind::Entity;
        // No child has a path or a name with macros, and no two share a name: in a parent with
        // no other children, no child can find another.
        bool distinctNames = false;
        std::uint32_t firstChild = 0, childCount = 0;  // Children, Items, Nonscissor
        std::uint32_t firstMacro = 0, macroCount = 0;  // Macroses
        // Where it is written, as for the element below.
        std::uint32_t offset = kNoOffset;
        mutable pugi::xml_node parsed;

        // The element as parsed: a tree read from text parses its document the first time.
        pugi::xml_node element() const;
        std::span<const CompiledElement> children() const;
        std::span<const std::pair<std::string_view, std::string_view>> macros() const;
    };

    static constexpr std::uint32_t kNoOffset = ~std::uint32_t(0);

    const CompiledTree* tree = nullptr;
    // Where the element is written: its node once its document is parsed, and for a tree read
    // from text the place of its tag in that text (as a parser tells it, `offset` below), which
    // problems report.
    mutable pugi::xml_node parsed;
    CompiledValue type, name, path, templatePath;
    std::uint32_t firstAttribute = 0,
                  attributeCount = 0;  // in document order, without `template` and `macroses`
    std::uint32_t firstPart = 0, partCount = 0;
    std::uint32_t firstMacro = 0, macroCount = 0;  // the pairs of the `macroses` attribute
    // The factory's creator of the type, kept while no type is booked anew.
    mutable IObject* creator = nullptr;
    mutable std::uint64_t creatorGeneration = ~std::uint64_t(0);
    // The node kinds of the class last built or found for the element, by its type.
    mutable const std::type_info* lastClass = nullptr;
    mutable unsigned lastKinds = 0;
    std::uint32_t offset = kNoOffset;

    // The element as parsed: a tree read from text parses its document the first time.
    pugi::xml_node source() const;
    // Its place in its text for problems to report; -1 when it is known by its node only.
    std::ptrdiff_t textOffset() const { return offset == kNoOffset ? -1 : std::ptrdiff_t(offset); }
    std::span<const CompiledAttribute> attributes() const;
    // The texts of one of its attributes.
    const char* nameOf(const CompiledAttribute& attribute) const;
    std::string_view rawOf(const CompiledAttribute& attribute) const;
    // The same for an image attribute, without measuring it.
    std::string_view imageOf(const CompiledAttribute& attribute) const;
    std::span<const Part> parts() const;
    // Defined (as written) before anything else.
    std::span<const std::pair<std::string, std::string>> macroses() const;
    // The attribute of that name; null when the element has none.
    const CompiledAttribute* attribute(std::string_view attributeName) const;
};

// A compiled element and everything below it, in arrays. Elements of one child list lie side by
// side. The element's document must outlive the tree.
class CompiledTree {
public:
    CompiledTree();
    ~CompiledTree();
    CompiledTree(const CompiledTree&) = delete;
    CompiledTree& operator=(const CompiledTree&) = delete;

    // Makes room for the elements and attributes of a document of that text.
    void reserve(std::string_view text);
    // Reads an element and everything below it.
    void compile(pugi::xml_node element);
    // Reads a document's root element straight from its text, without parsing a document, when
    // the text is of the plain form nearly every description has (see DescriptionScanner); the
    // document is parsed when an element is first asked for as parsed. The tree's texts view
    // the text, which must outlive it, unmoved. False, with the text as it was and the tree
    // empty, for any other text: it is then parsed and compiled.
    bool scan(std::string& text);
    // The element of a scanned text whose tag starts there; null for none.
    pugi::xml_node nodeAt(std::uint32_t offset) const;
    // Reads the child elements of `element` as one list of that kind (no root element).
    void compileList(CompiledElement::PartKind kind, pugi::xml_node element);

    const CompiledElement& root() const { return elements_[0]; }
    const CompiledElement::Part& list() const { return parts_[0]; }
    // The current expansion of an attribute with macros.
    CompiledAttribute::Expansion& expansionOf(const CompiledAttribute& attribute) const {
        return expansions_[attribute.value.memo];
    }
    // The factory's creator of a type the tree names (null for none), kept while no type is
    // booked anew.
    IObject* creatorOf(std::string_view type) const;
    // The kept frame of an image attribute without macros.
    FrameMemo& frameOf(const CompiledAttribute& attribute) const { return frames_[attribute.value.memo]; }
    // What the tree holds, in bytes, for the cache's bound.
    std::size_t footprint() const;

private:
    friend struct CompiledElement;
    // The same for a parsed element and a scanned one (the two sources in the source file).
    template <class Source>
    void compileElement(std::uint32_t at, Source element, int lists);
    template <class Source>
    void compileChildren(std::uint32_t part, Source element, bool nodesOnly, int lists);
    void addAttribute(PropertyRegistry& properties, CompiledElement& compiled, std::string_view name,
                      std::string_view raw, bool macro);
    void markDistinct(std::uint32_t part);
    std::uint32_t expansionFor(std::string_view raw, int id);
    std::uint32_t frameFor(std::string_view raw);

    // A scanned tree's text (the scanner's zero bytes in it), and the document parsed from it
    // when first needed.
    const std::string* scanned_ = nullptr;
    struct Parsed;
    mutable std::unique_ptr<Parsed> parsed_;

    std::vector<CompiledElement> elements_;
    std::vector<CompiledAttribute> attributes_;
    std::vector<CompiledText> texts_;  // one for each attribute
    std::vector<CompiledElement::Part> parts_;
    std::vector<std::pair<std::string, std::string>> macroses_;
    std::vector<std::pair<std::string_view, std::string_view>> partMacros_;
    mutable std::vector<CompiledAttribute::Expansion> expansions_;
    mutable std::vector<FrameMemo> frames_;
    // While compiling: names by hash, and the expansions made last.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> scratch_;
    struct Recent {
        std::string_view raw;
        int id = 0;
        std::uint32_t expansion = ~std::uint32_t(0);
    };
    Recent recent_[8];
    std::uint32_t nextRecent_ = 0;
    struct RecentFrame {
        std::string_view raw;
        std::uint32_t frame = ~std::uint32_t(0);
    };
    RecentFrame recentFrames_[4];
    std::uint32_t nextRecentFrame_ = 0;
    // The factory's creators of the types the tree names, while no type is booked anew.
    mutable std::vector<std::pair<std::string_view, IObject*>> creators_;
    mutable std::uint64_t creatorsGeneration_ = ~std::uint64_t(0);
};

inline std::span<const CompiledElement> CompiledElement::Part::children() const {
    return {tree->elements_.data() + firstChild, childCount};
}
inline std::span<const std::pair<std::string_view, std::string_view>> CompiledElement::Part::macros() const {
    return {tree->partMacros_.data() + firstMacro, macroCount};
}
inline std::span<const CompiledAttribute> CompiledElement::attributes() const {
    return {tree->attributes_.data() + firstAttribute, attributeCount};
}
inline const char* CompiledElement::nameOf(const CompiledAttribute& attribute) const {
    return tree->texts_[std::size_t(&attribute - tree->attributes_.data())].name;
}
inline std::string_view CompiledElement::rawOf(const CompiledAttribute& attribute) const {
    const char* value = tree->texts_[std::size_t(&attribute - tree->attributes_.data())].value;
    return {value, shortTextLength(value)};
}
inline std::string_view CompiledElement::imageOf(const CompiledAttribute& attribute) const {
    return {tree->texts_[std::size_t(&attribute - tree->attributes_.data())].value, attribute.value.size};
}
inline std::span<const CompiledElement::Part> CompiledElement::parts() const {
    return {tree->parts_.data() + firstPart, partCount};
}
inline std::span<const std::pair<std::string, std::string>> CompiledElement::macroses() const {
    return {tree->macroses_.data() + firstMacro, macroCount};
}

// A description file compiled once, kept by full path while the file stays as it is. Plain text
// is compiled straight from the text, and its document parsed only when an element is first
// asked for as parsed (events, actions and the elements extended nodes read themselves are handed
// over so); other text is parsed first, and its document stays alive beside its compiled form. The cache
// keeps the files used most recently, up to a bound on the bytes they hold (see setCacheLimit).
class CompiledDescription : public engine::Ref {
public:
    static constexpr std::size_t kDefaultCacheBytes = 32u << 20;

    // The compiled file; null when it is missing or does not parse (told to a content checker).
    // A file that changed since it was compiled (its modification time or size) is compiled
    // again, as is every file after a property or type was booked.
    static IntrusivePtr<CompiledDescription> find(std::string_view path);
    // Forgets every compiled file.
    static void purge();
    // Past `bytes` held, the files used least recently are forgotten (a description being built
    // stays alive while it builds). The file used last is always kept.
    static void setCacheLimit(std::size_t bytes);
    static std::size_t cacheLimit();
    // What the cache holds now: files and bytes.
    static std::size_t cachedFiles();
    static std::size_t cachedBytes();

    const CompiledElement& root() const { return tree_.root(); }

private:
    friend class DescriptionCache;
    std::string text_;  // the document's strings point into it
    pugi::xml_document document_;
    CompiledTree tree_;
    std::int64_t modified_ = 0;
    std::int64_t size_ = 0;
    std::uint64_t generation_ = 0;
    std::size_t bytes_ = 0;
};
