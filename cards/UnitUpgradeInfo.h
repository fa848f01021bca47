#pragma once

#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/Ref.h"

// What one card changes as it grows: the parameters of each card level (from the card file) and
// the upgrade tracks of its unit (from the unit file), which the towers' menus buy step by step.
class UnitUpgradeInfo : public engine::Ref {
public:
    // Attribute name -> text, in file order; the first of repeated names wins.
    using Parameters = std::vector<std::pair<std::string, std::string>>;
    struct Info {
        std::vector<Parameters> steps;
        int currentStep = 0;
        // The "cardlevel" of the track's last step; 0 when it has none.
        int cardLevel = 0;
        unsigned availableSteps = 0;
    };

    // Entry i holds the parameters of card level i + 1.
    std::vector<Parameters> cardLevels;
    std::vector<Info> upgradeTracks;

    // Every child is one card level, appended.
    void loadCardLevels(pugi::xml_node node);
    // Every child is a track and each of its children a step; a step's "desc" has its "@name"
    // references replaced by the step's own values.
    void loadUnitUpgrades(pugi::xml_node node);

    // "@name", ended by one of " .,;\n\t'@" or the end, becomes the value of "name" in the step
    // ("" for an unknown name); the ending character stays.
    static std::string expandDescription(const std::string& text, const Parameters& step);
};
