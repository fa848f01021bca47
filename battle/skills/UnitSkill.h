#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/core/IntrusivePtr.h"
#include "engine/core/Ref.h"
#include "framework/core/EventsList.h"

class Unit;

// A small behaviour that runs beside its unit's state machine, updated by the board every frame
// before the unit's own update. A skill that reports execution() holds its unit still.
class UnitSkill : public engine::Ref {
public:
    // The element's kind names the class; null for an unknown kind or a failed initialisation.
    static IntrusivePtr<UnitSkill> create(const pugi::xml_node& element, Unit* holder);

    // Reads the attributes every skill shares; false when the skill cannot work.
    virtual bool init(const pugi::xml_node& element, Unit* holder);
    virtual void update(float dt, Unit* unit) {}
    virtual void onDamage(float amount, int colour) {}
    virtual bool execution() const { return false; }
    virtual void onHolderDeath() {}
    virtual const std::string& getOnlyState() const { return onlyState_; }
    virtual const std::string& getNeedUnitSkill() const { return needUnitSkill_; }
    virtual int getNeedUnitSkillLevel() const { return needUnitSkillLevel_; }

    Unit* getHolder() const { return holder_; }

protected:
    // The attribute through the game's own conversions, or the fallback when it is absent.
    static float floatOf(const pugi::xml_node& element, const char* name, float fallback);
    static int intOf(const pugi::xml_node& element, const char* name, int fallback);
    static bool boolOf(const pugi::xml_node& element, const char* name, bool fallback);
    static EventsList eventsOf(const pugi::xml_node& element);
    // Whether the unit's current state is one of `states`; an empty list allows every state.
    static bool inStates(const std::vector<std::string>& states, Unit* unit);

    Unit* holder_ = nullptr;

private:
    std::string onlyState_;
    std::string needUnitSkill_;
    int needUnitSkillLevel_ = 0;
};
