/*
 * Keeps a small table of unit values by kind name, so callers can ask for a radius or a health
 * without building the unit. A lookup that misses the cache goes through fetch, which loads the
 * merged description and stores one record.
 */
#include "battle/units/UnitInfo.h"

#include "app/core/conversions.h"
#include "battle/units/UnitFile.h"
#include "battle/units/UnitNames.h"
#include "battle/units/UnitType.h"
#include "engine/resources/FileUtils.h"

const UnitInfo::Info& UnitInfo::info(const std::string& name) {
    // Static, since the caller gets a reference. A failed fetch stores nothing, so the file is
    // tried again at the next call.
    static const Info kDefault;
    auto found = cache_.find(name);
    if (found == cache_.end()) {
        if (!fetch(name)) return kDefault;
        found = cache_.find(name);
    }
    return found->second;
}

bool UnitInfo::isUnitExist(const std::string& name) {
    if (cache_.count(name)) return true;
    std::string path = unitFilePath(name);
    if (path.empty() || !engine::FileUtils::shared().exists(path)) return false;
    return fetch(name);
}

bool UnitInfo::fetch(const std::string& name) {
    UnitFile file;
    if (!file.load(name)) return false;
    pugi::xml_node element = file.element();
    Info info;
    info.layer = strToUnitLayer(element.attribute("unitlayer").value());
    // Without the attribute the type stays 0; a text that is present but unknown becomes
    // UnitType::other.
    if (pugi::xml_attribute type = element.attribute("unittype")) info.type = strToUnitType(type.value());
    info.radius = strToFloat(element.attribute("radius").value());
    info.velocity = strToFloat(element.attribute("velocity").value());
    info.health = strToFloat(element.attribute("health").value());
    pugi::xml_node positive = element.child("effects").child("positive");
    info.damage = strToFloat(positive.attribute("damage").value());
    info.armor = strToFloat(positive.attribute("armor").value());
    cache_.insert_or_assign(name, info);
    return true;
}
