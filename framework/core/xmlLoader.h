#pragma once

#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "app/core/IntrusivePtr.h"
#include "app/core/Macros.h"
#include "engine/actions/Action.h"
#include "engine/scene/Node.h"
#include "framework/core/PropertyTable.h"

class EventBase;
class NodeExt;
class ParamCollection;

// Builds node trees from XML scene descriptions. An element names its node's class by `type`
// (a factory name), may apply another description first (`template`), defines macros
// (`macroses`), and sets properties by its other attributes, in document order. Child elements
// hold children, menu items, named actions and events, macros, and elements the node reads itself.
//
// A file, found through the engine's file lookup, is compiled once (CompiledDescription) and built
// from that form again while it stays unchanged; macros are expanded at every build. The loader
// leaves the elements it reads as they were. Main thread only.
class xmlLoader {
public:
    using macros = Macros;

    // Identifiers of the loader's own properties (see PropertyTable.h); other parts of the game
    // book theirs in their ranges (PropertyIdRanges.h).
    enum PropertyId : int {
#define DECKGUARD_PROPERTY_ID(constant, name, id, value, kinds) k##constant = id,
        DECKGUARD_LOADER_PROPERTIES(DECKGUARD_PROPERTY_ID)
#undef DECKGUARD_PROPERTY_ID
    };

    // Template files nest at most this deep (a template may name itself); a deeper load gives null.
    static constexpr int kMaxTemplateDepth = 32;
    // Child elements nest at most this deep; deeper children are skipped.
    static constexpr int kMaxTreeDepth = 128;

    // Null when the file is missing or malformed, or its type is unknown.
    static IntrusivePtr<engine::Node> load_node(std::string_view path, std::string_view type = {},
                                                int depth = 0);
    // A non-empty type overrides the element's `type`.
    static IntrusivePtr<engine::Node> load_node(pugi::xml_node element, std::string_view type = {},
                                                int depth = 0);
    // Null as well when the node is not a T.
    template <class T>
    static IntrusivePtr<T> load_node(std::string_view path) {
        IntrusivePtr<engine::Node> node = load_node(path, {}, 0);
        return IntrusivePtr<T>(dynamic_cast<T*>(node.get()));
    }

    // Applies a description to an existing node.
    static void load(engine::Node* node, std::string_view path, int depth = 0);
    static void load(engine::Node* node, pugi::xml_node element, int depth = 0);

    // The child an element describes: found by `path` or `name`, else built.
    static IntrusivePtr<engine::Node> getorbuild_node(engine::Node* parent, pugi::xml_node element,
                                                      int depth);
    static void load_children(engine::Node* parent, pugi::xml_node element, int depth);
    // Scroll menus only; other nodes ignore these lists.
    static void load_nonscissor_children(engine::Node* menu, pugi::xml_node element, int depth);
    static void load_scrollmenu_items(engine::Node* menu, pugi::xml_node element, int depth);

    // Each child element is an entry: key = `name` or the element name, value = `value` or the
    // element's text, macro-expanded.
    static void load_paramcollection(ParamCollection& collection, std::string_view path);
    static void load_paramcollection(ParamCollection& collection, pugi::xml_node element);

    // The action language (see ActionLanguage).
    static IntrusivePtr<engine::Action> load_action(std::string_view text);
    // The description in the element's `value` attribute.
    static IntrusivePtr<engine::Action> load_action(pugi::xml_node element);
    // The `value` attribute of the file's root element.
    static IntrusivePtr<engine::Action> load_action_from_file(std::string_view path);

    // One event of an event list: the element name is its type, each attribute (macro-expanded)
    // a parameter in document order, each child element offered to the event. Null for an
    // unknown type.
    static IntrusivePtr<EventBase> load_event(pugi::xml_node element);

    static void setProperty(engine::Node* node, std::string_view name, std::string_view value);
    // True when the property was handled.
    static bool setProperty(engine::Node* node, int id, std::string_view value);

    // The property registry: names to identifiers. Looking up an unknown name books it as 0.
    // False (and an abort in a debug build) when another name holds the identifier.
    static bool bookProperty(std::string_view name, int id);
    static int strToPropertyType(std::string_view name);
    // "" for an identifier nobody booked.
    static std::string propertyTypeToStr(int id);

    // The loading stack: extended nodes being loaded, innermost last, each holding one extra
    // reference while on it. Callback descriptions are resolved through it.
    static void bookDirectory(NodeExt* node);
    static void unbookDirectory(NodeExt* node);
};
