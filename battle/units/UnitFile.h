#pragma once

#include <string>

#include <pugixml.hpp>

#include "app/core/IntrusivePtr.h"

class Unit;

// A unit kind's description: the first element under the root of "ini/units/" + name + ".xml",
// with the attributes of its chain of templates filled in (its own win). The chain stops at a file
// seen before and after 32 files, so templates that name each other still load.
class UnitFile {
public:
    static constexpr int kMaxTemplateDepth = 32;

    // False for a name that is not plain, or a file that is missing or does not parse.
    bool load(const std::string& name);
    pugi::xml_node element() const { return element_; }

    // The unit the kind's description builds; null when the file or its type fails.
    static IntrusivePtr<Unit> build(const std::string& name);

private:
    pugi::xml_document document_;
    pugi::xml_node element_;
};
