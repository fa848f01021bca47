#pragma once

#include <map>
#include <string>
#include <string_view>

#include "app/core/IntrusivePtr.h"
#include "app/core/Singlton.h"
#include "cards/UnitUpgradeInfo.h"

// The upgrade data of every card: for each tower, hero and ability card of the catalogue the
// tracks of its unit file ("ini/units/" + name + ".xml", the element "upgrades" of its unit), and
// for every card of the card file its "cardlevels". Read on creation and again by reload; missing
// files or elements add nothing.
class UnitUpgrader : public Singlton<UnitUpgrader> {
public:
    void reload();
    bool isExist(std::string_view name) const;
    // Throws std::out_of_range when the card has no entry.
    UnitUpgradeInfo& getInfo(std::string_view name);

protected:
    void onCreate() override { reload(); }

private:
    UnitUpgradeInfo& entry(const std::string& name);

    std::map<std::string, IntrusivePtr<UnitUpgradeInfo>, std::less<>> infos_;
};
