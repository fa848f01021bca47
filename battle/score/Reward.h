#pragma once

#include <pugixml.hpp>

#include "app/core/IntrusivePtr.h"
#include "engine/core/Ref.h"

// Something a level grants: a number of crystals, fuel or tickets (`RewardScore`), or cards. Built
// from a reward description, whose "type" names the factory type ("rewardscore", ...).
class Reward : public engine::Ref {
public:
    enum Type : int { score = 0, card = 1 };

    // Null when "type" names no reward type.
    static IntrusivePtr<Reward> loadReward(pugi::xml_node element);

    bool init() { return true; }
    virtual int type() const = 0;
    virtual void obtain() = 0;
    virtual void load(pugi::xml_node element) = 0;
    // Resolves random choices.
    virtual void checkGenerate() {}
};
