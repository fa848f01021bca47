/*
 * Keeps a hero's menu button in step with its unit. setHero binds the unit, the life-cycle methods
 * set the dead flag and run the matching layout event, and update copies the unit's health to the
 * ring. The ring is looked up in onLoaded, and without it or a unit update leaves the display
 * alone.
 */
#include "battle_ui/interface/HeroButton.h"

#include "battle/units/Unit.h"

HeroButton* HeroButton::create() {
    auto button = make_intrusive<HeroButton>();
    return button->init() ? engine::autoreleased(std::move(button)) : nullptr;
}

bool HeroButton::init() {
    if (!mlMenuItem::init()) return false;
    scheduleUpdate();
    return true;
}

void HeroButton::onLoaded() {
    mlMenuItem::onLoaded();
    progress_ = dynamic_cast<engine::ProgressTimer*>(
        getChildByPath(getParamCollection().get("path_progress_health")));
}

void HeroButton::setHero(Unit* hero) {
    hero_ = hero;
    // -1 matches no normal percentage, so the next update redraws even if the new hero's health
    // equals the old one's.
    shownProgress_ = -1;
}

void HeroButton::onSpawn() {
    dead_ = false;
    runEvent("on_spawn");
}

void HeroButton::onDie() {
    dead_ = true;
    runEvent("on_die");
}

void HeroButton::onAlive() {
    dead_ = false;
    runEvent("on_alive");
}

void HeroButton::onHeroDestroy() {
    dead_ = false;
    hero_ = nullptr;
    runEvent("on_herodestroy");
}

float HeroButton::healthProgress(const Unit* hero) {
    if (!hero) return 0;
    float maximum = hero->getHealth();
    // For example, 150 of 200 gives 75.
    return maximum > 0 ? hero->getCurrentHealth() / maximum * 100 : 0;
}

void HeroButton::update(float dt) {
    mlMenuItem::update(dt);
    if (!hero_ || !progress_) return;
    float value = healthProgress(hero_.get());
    if (value == shownProgress_) return;
    shownProgress_ = value;
    progress_->setPercentage(value);
}
