/*
 * Builds the reward object that an element's type names and lets it read its own attributes from
 * that same element.
 */
#include "battle/score/Reward.h"

#include "framework/core/Factory.h"

IntrusivePtr<Reward> Reward::loadReward(pugi::xml_node element) {
    IntrusivePtr<Reward> reward = Factory::shared().build<Reward>(element.attribute("type").as_string());
    if (reward) reward->load(element);
    return reward;
}
