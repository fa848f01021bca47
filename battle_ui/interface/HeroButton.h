#pragma once

#include "app/core/IntrusivePtr.h"
#include "engine/scene/ProgressTimer.h"
#include "framework/menus/mlMenuItem.h"

#include "battle/units/Unit.h"

// A hero's button in the battle's heroes menu: selects its hero while alive, offers the
// resurrection while dead, and shows the hero's health around itself.
class HeroButton : public mlMenuItem {
public:
    static HeroButton* create();
    bool init() override;
    void onLoaded() override;

    void setHero(Unit* hero);
    Unit* getHero() const { return hero_.get(); }
    bool isDead() const { return dead_; }
    void onSpawn();
    void onDie();
    void onAlive();
    void onHeroDestroy();
    // Current over maximum health, in percent; 0 when the maximum is 0 (or no hero).
    static float healthProgress(const Unit* hero);
    engine::ProgressTimer* getHealthProgress() const { return progress_.get(); }

    void update(float dt) override;

private:
    IntrusivePtr<Unit> hero_;
    bool dead_ = false;
    IntrusivePtr<engine::ProgressTimer> progress_;
    float shownProgress_ = -1;
};
