#pragma once

// A compiled tree written out as text, element by element, so that two trees compiled from the
// same description in different ways can be compared whole: what the loader reads of each
// element, attribute and part, and where each element is written.
#include <string>

#include "framework/core/CompiledDescription.h"

namespace test_support {

inline void dumpValue(std::string& out, const char* what, const CompiledValue& value) {
    if (!value.present) return;
    out += what;
    out += '=';
    out.append(value.raw());
    out += value.macro ? "(macro) " : " ";
}

// Offsets as a parser tells them: a scanned element's own, else its node's.
inline long offsetOf(const CompiledElement& element) {
    if (element.textOffset() >= 0) return long(element.textOffset());
    return element.parsed ? long(element.parsed.offset_debug()) : -1;
}

inline void dumpElement(std::string& out, const CompiledElement& element, int depth) {
    out.append(std::size_t(depth) * 2, ' ');
    out += "@" + std::to_string(offsetOf(element)) + " ";
    dumpValue(out, "type", element.type);
    dumpValue(out, "name", element.name);
    dumpValue(out, "path", element.path);
    dumpValue(out, "template", element.templatePath);
    for (const auto& [macro, value] : element.macroses()) out += "macros:" + macro + "=" + value + " ";
    out += '\n';
    for (const CompiledAttribute& a : element.attributes()) {
        out.append(std::size_t(depth) * 2 + 1, ' ');
        out +=
            std::string(element.nameOf(a)) + "#" + std::to_string(a.id) + "=" + std::string(element.rawOf(a));
        using Ready = ConvertedValue::Ready;
        const ConvertedValue& v = a.value;
        out += " ready" + std::to_string(int(v.ready));
        switch (v.ready) {
            case Ready::Number:
            case Ready::Point:
            case Ready::ScaleXY:
            case Ready::Size:
                out += " " + std::to_string(v.x) + "," + std::to_string(v.y);
                break;
            case Ready::Integer:
                out += " " + std::to_string(v.integer);
                break;
            case Ready::Bool:
                out += v.flag ? " yes" : " no";
                break;
            case Ready::Colour:
                out += " " + std::to_string(v.r) + "." + std::to_string(v.g) + "." + std::to_string(v.b);
                break;
            default:
                break;
        }
        out += '\n';
    }
    for (const CompiledElement::Part& part : element.parts()) {
        out.append(std::size_t(depth) * 2 + 1, ' ');
        out += "part" + std::to_string(int(part.kind)) + (part.distinctNames ? " distinct" : "") + " of " +
               std::to_string(part.childCount) + "\n";
        for (const auto& [macro, value] : part.macros())
            out += "  macro " + std::string(macro) + "=" + std::string(value) + "\n";
        for (const CompiledElement& child : part.children()) dumpElement(out, child, depth + 1);
    }
}

inline std::string dumpTree(const CompiledTree& tree) {
    std::string out;
    dumpElement(out, tree.root(), 0);
    return out;
}

}  // namespace test_support
