/*
 * Runs a unit's skills for one frame and reports whether one was already executing.
 */
#include "battle/board/GameBoard.h"
#include "battle/skills/UnitSkill.h"

bool GameBoard::updateUnitSkills(Unit* unit, float dt) {
    if (unit->isState(MachineUnit::state_death) || unit->getSkills().empty()) return false;
    const Unit::Skills& skills = unit->getSkills();
    bool blocked = false;
    for (const IntrusivePtr<UnitSkill>& skill : skills) blocked = blocked || skill->execution();
    // A skill may change the list while it runs: walk a copy.
    Unit::Skills walked = skills;
    FiniteState::State* state = unit->current_state();
    for (const IntrusivePtr<UnitSkill>& skill : walked) {
        // Idle skills wait while another executes. blocked is fixed before the walk, so a skill
        // starting now holds others back only from the next call.
        if (blocked && !skill->execution()) continue;
        const std::string& only = skill->getOnlyState();
        if (only.empty() || (state && only == state->get_string_name())) skill->update(dt, unit);
    }
    return blocked;
}
