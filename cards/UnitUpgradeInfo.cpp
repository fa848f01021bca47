/*
 * Turns XML elements into lists of attribute names and texts, one list for each card level or
 * upgrade step. A track's descriptions are filled in after its steps are read, so a description
 * can use values written before or after it.
 */
#include "cards/UnitUpgradeInfo.h"

#include <algorithm>
#include <cstring>

namespace {

UnitUpgradeInfo::Parameters attributesOf(pugi::xml_node node) {
    UnitUpgradeInfo::Parameters parameters;
    for (pugi::xml_attribute attribute : node.attributes()) {
        std::string name = attribute.name();
        bool seen = std::any_of(parameters.begin(), parameters.end(),
                                [&](const auto& parameter) { return parameter.first == name; });
        if (!seen) parameters.emplace_back(std::move(name), attribute.value());
    }
    return parameters;
}

// The pointer leads into the given list and lasts only until that list changes.
const std::string* valueOf(const UnitUpgradeInfo::Parameters& parameters, std::string_view name) {
    for (const auto& [key, value] : parameters)
        if (key == name) return &value;
    return nullptr;
}

}  // namespace

void UnitUpgradeInfo::loadCardLevels(pugi::xml_node node) {
    for (pugi::xml_node level : node.children())
        if (level.type() == pugi::node_element) cardLevels.push_back(attributesOf(level));
}

void UnitUpgradeInfo::loadUnitUpgrades(pugi::xml_node node) {
    for (pugi::xml_node trackNode : node.children()) {
        if (trackNode.type() != pugi::node_element) continue;
        Info track;
        for (pugi::xml_node stepNode : trackNode.children()) {
            if (stepNode.type() != pugi::node_element) continue;
            track.steps.push_back(attributesOf(stepNode));
            // Each step overwrites the last: steps with 1 and 3 leave 3, and a final step without
            // the attribute leaves 0.
            track.cardLevel = stepNode.attribute("cardlevel").as_int(0);
        }
        for (Parameters& step : track.steps)
            for (auto& [key, value] : step)
                if (key == "desc") value = expandDescription(value, step);
        upgradeTracks.push_back(std::move(track));
    }
}

std::string UnitUpgradeInfo::expandDescription(const std::string& text, const Parameters& step) {
    static constexpr const char* kEnds = " .,;\n\t'@";
    std::string out = text;
    std::size_t at = out.find('@');
    while (at != std::string::npos) {
        // In "Deals @damage." the "@" is at 6 and the end at 13, so the name is the six letters
        // between and seven characters are replaced. With damage "12" the text becomes "Deals 12."
        std::size_t end = out.find_first_of(kEnds, at + 1);
        std::string name = out.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        const std::string* value = valueOf(step, name);
        std::string replacement = value ? *value : std::string();
        // The character that ends the name stays: "@damage." reads "12.", not "12".
        std::size_t length = end == std::string::npos ? out.size() - at : end - at;
        out.replace(at, length, replacement);
        at = out.find('@', at + 1);
    }
    return out;
}
