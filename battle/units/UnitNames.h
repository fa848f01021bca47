#pragma once

#include <set>
#include <string>
#include <string_view>

// Unit kinds are files under "ini/units/". A kind's name is made of [A-Za-z0-9_] only, so no name
// can leave that folder or expand a macro.
bool isPlainUnitName(std::string_view name);
// "ini/units/" + name + ".xml", or "" for a name that is not plain.
std::string unitFilePath(std::string_view name);

// The unit kinds that names from the peer, the server or a bot script may ask for: the creeps the
// level's waves and units list, the ability cards of the catalogue, the entries of the bonus items.
// Anything else is refused before a file is looked at, and logged once.
class UnitNameCheck {
public:
    enum class Sort { creep, skill, bonusitem };

    void addKind(Sort sort, const std::string& name);
    void clear();
    bool accept(Sort sort, std::string_view name) const;

private:
    std::set<std::string, std::less<>> creeps_;
    std::set<std::string, std::less<>> skills_;
    std::set<std::string, std::less<>> bonusItems_;
};
