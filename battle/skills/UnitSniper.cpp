/*
 * Drives a skill round three states with one timer, which goes back to 0 at each change of state.
 * The target is picked while aiming and held by reference until cooling ends, so the mark, the
 * shot and execution() refer to the same unit. The mark is a single node, hung on one target after
 * another.
 */
#include "battle/skills/UnitSniper.h"

#include "battle/board/GameBoard.h"
#include "battle/units/Unit.h"
#include "framework/core/xmlLoader.h"

UnitSniper::~UnitSniper() {
    if (aim_) aim_->removeFromParent();
}

bool UnitSniper::init(const pugi::xml_node& element, Unit* holder) {
    delay_ = floatOf(element, "delay", 10);
    prepare_ = floatOf(element, "prepare", 2);
    colling_ = floatOf(element, "colling", 0.5f);
    radius_ = floatOf(element, "radius", 0);
    if (pugi::xml_node aim = element.child("aim")) aim_ = xmlLoader::load_node(aim);
    if (pugi::xml_node action = element.child("aim_action")) aimAction_ = xmlLoader::load_action(action);
    effect_.setOwner(holder);
    effect_.load(element.child("effects"));
    return UnitSkill::init(element, holder);
}

void UnitSniper::update(float dt, Unit* unit) {
    switch (state_) {
        case waiting:
            timer_ += dt;
            if (timer_ < delay_) return;
            timer_ = 0;
            state_ = aiming;
            return;
        case aiming:
            // A walking holder neither looks for a target nor adds aiming time. Once it stands,
            // time counts from the update after the capture.
            if (unit->isState(MachineUnit::state_move)) return;
            if (!target_)
                captureTarget();
            else
                timer_ += dt;
            if (timer_ < prepare_) return;
            timer_ = 0;
            shoot();
            state_ = cooling;
            return;
        case cooling:
            timer_ += dt;
            if (timer_ < colling_) return;
            timer_ = 0;
            releaseTarget();
            state_ = waiting;
            return;
    }
}

void UnitSniper::captureTarget() {
    GameBoard* board = holder_->getGameBoard();
    if (!board) return;
    GameBoard::Units around;
    board->getTargetsByRadius(around, holder_->getPosition(), radius_);
    // Each match overwrites the one before, so the last creep in the list becomes the target.
    for (const IntrusivePtr<Unit>& unit : around)
        if (unit.get() != holder_ && unit->getType() == UnitType::creep) target_ = unit;
    if (!target_ || !aim_) return;
    // A node can have only one parent, so the mark leaves its old one before it is added again.
    aim_->removeFromParent();
    target_->addChild(aim_.get(), 999);
    // Running a clone keeps the loaded action unused for the next target.
    if (aimAction_) aim_->runAction(aimAction_->clone());
}

void UnitSniper::shoot() {
    if (target_) holder_->forceShoot(target_.get(), effect_);
}

void UnitSniper::releaseTarget() {
    if (aim_) aim_->removeFromParent();
    target_ = nullptr;
}
