/*
 * Creates unit skills from their descriptions and supplies the reading code they share. create()
 * picks a class by the element's name, and made() constructs it and runs its init. A skill's init
 * can read its own attributes and then finish with UnitSkill::init, which stores the holder and
 * reports success. The static helpers convert attributes, build event lists and test the unit's
 * state.
 */
#include "battle/skills/UnitSkill.h"

#include <algorithm>
#include <string_view>

#include "app/core/conversions.h"

#include "battle/skills/UnitSkillCounter.h"
#include "battle/skills/UnitSkillMedic.h"
#include "battle/skills/UnitSkillRage.h"
#include "battle/skills/UnitSkillRateParameter.h"
#include "battle/skills/UnitSkillRunTasksByTime.h"
#include "battle/skills/UnitSniper.h"
#include "battle/units/Unit.h"
#include "framework/core/xmlLoader.h"

namespace {

// Success is decided by init rather than by construction, so a skill that cannot work reaches the
// caller as null, just like an unknown kind.
template <class Skill>
IntrusivePtr<UnitSkill> made(const pugi::xml_node& element, Unit* holder) {
    auto skill = make_intrusive<Skill>();
    if (!skill->init(element, holder)) return nullptr;
    return IntrusivePtr<UnitSkill>(skill.get());
}

}  // namespace

IntrusivePtr<UnitSkill> UnitSkill::create(const pugi::xml_node& element, Unit* holder) {
    // The view makes the comparisons below compare text; the raw character pointers would compare
    // addresses. Matching is exact, including case.
    std::string_view kind = element.name();
    if (kind == "medic") return made<UnitSkillMedic>(element, holder);
    if (kind == "runeventsbytime") return made<UnitSkillRunTasksByTime>(element, holder);
    if (kind == "skillcounter") return made<UnitSkillCounter>(element, holder);
    if (kind == "rateparameter") return made<UnitSkillRateParameter>(element, holder);
    if (kind == "sniper") return made<UnitSniper>(element, holder);
    if (kind == "rage") return made<UnitSkillRage>(element, holder);
    return nullptr;
}

bool UnitSkill::init(const pugi::xml_node& element, Unit* holder) {
    // A plain pointer, so the skill does not keep its holder alive.
    holder_ = holder;
    onlyState_ = element.attribute("onlystate").as_string();
    needUnitSkill_ = element.attribute("unitskill").as_string();
    needUnitSkillLevel_ = intOf(element, "unitskilllevel", 0);
    return holder != nullptr;
}

float UnitSkill::floatOf(const pugi::xml_node& element, const char* name, float fallback) {
    pugi::xml_attribute attribute = element.attribute(name);
    // The fallback covers only an absent attribute; one that is present but empty still goes
    // through the conversion.
    return attribute ? strToFloat(attribute.value()) : fallback;
}

int UnitSkill::intOf(const pugi::xml_node& element, const char* name, int fallback) {
    pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? strToInt(attribute.value()) : fallback;
}

bool UnitSkill::boolOf(const pugi::xml_node& element, const char* name, bool fallback) {
    pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? strToBool(attribute.value()) : fallback;
}

// Text and comments between the elements are skipped, and so is an element that loads as null, so
// the list holds no null events. A missing list element has no children and gives an empty list.
EventsList UnitSkill::eventsOf(const pugi::xml_node& element) {
    EventsList list;
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_element)
            if (IntrusivePtr<EventBase> event = xmlLoader::load_event(child)) list.push_back(event);
    return list;
}

bool UnitSkill::inStates(const std::vector<std::string>& states, Unit* unit) {
    if (states.empty()) return true;
    // A unit may have no current state; a non-empty list then refuses it.
    FiniteState::State* state = unit->current_state();
    return state && std::find(states.begin(), states.end(), state->get_string_name()) != states.end();
}
