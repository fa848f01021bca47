#pragma once

#include <map>
#include <string>
#include <string_view>

#include "app/core/Singlton.h"

// A summary of each unit kind, read from its description without building a unit.
class UnitInfo : public Singlton<UnitInfo> {
public:
    struct Info {
        unsigned layer = 1;
        unsigned type = 0;
        float radius = 0;
        float damage = 0;
        float health = 0;
        float armor = 0;
        float velocity = 0;
    };

    // Fetched on first use; a kind whose file cannot be read gives the default Info.
    const Info& info(const std::string& name);
    // Cached, or its file exists (it is fetched then).
    bool isUnitExist(const std::string& name);
    // Reads the kind's file with its templates; false when the kind's own file is missing.
    bool fetch(const std::string& name);
    void clear() { cache_.clear(); }

private:
    std::map<std::string, Info, std::less<>> cache_;
};
