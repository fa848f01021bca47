#pragma once

#include <functional>
#include <vector>

#include "battle/units/UnitDesant.h"

class UnitActiveSkill;

// A player's hero: it walks where the player taps (past the creeps on the way), fights what it
// meets once it stands, regenerates while standing, carries aimed skills, and after its death
// either comes back when paid for or leaves and gives its card back.
class Hero : public UnitDesant {
public:
    enum HeroEventId : int { event_live = 100 };
    using ActiveSkills = std::vector<IntrusivePtr<UnitActiveSkill>>;
    // Told true when an active skill starts and false when it stops.
    using SkillExecutionObserver = ObServer<Hero, std::function<void(bool)>>;

    static Hero* create();
    static void bookProperties();
    Hero();
    ~Hero() override;
    bool init() override;

    bool setProperty(int id, const std::string& value) override;
    bool setProperty(const std::string& name, const std::string& value) override;
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    virtual void loadXmlActiveSkills(const pugi::xml_node& element);
    virtual void loadXmlActiveSkill(const pugi::xml_node& element);

    void update(float dt) override;
    // False in death or when the grid has no path there.
    bool moveTo(const engine::Vec2& point);
    void skillExecution(bool started);
    virtual void resurrect();
    void initSkills(const std::vector<unsigned>& levels, int level) {}
    void removeActiveSkill(UnitActiveSkill* skill);
    virtual void applyExtraRegenaration(float dt);
    virtual const std::string& getSkill() const { return skill_; }

    const ActiveSkills& getActiveSkills() const { return activeSkills_; }
    SkillExecutionObserver& observerSkillExecution() { return skillExecutionObserver_; }
    bool stopOnFindTarget() const override { return !movingByCommand_; }
    bool isMovingByCommand() const { return movingByCommand_; }
    bool isResurrectPending() const { return resurrectPending_; }
    float getRegeneration() const { return regeneration_; }
    float getExtraRegenerationValue() const { return extraRegenerationValue_; }
    float getExtraRegenerationTime() const { return extraRegenerationTime_; }
    float getDeathTimer() const { return deathTimer_; }

    void on_stop() override;
    void on_movefinish() override;
    void on_die() override;
    void on_die_finish() override;
    void stop_update(float dt) override;
    void die_update(float dt) override;

protected:
    float fullHealth() const { return getDefaultHealth() * getRate(); }

private:
    bool applyHeroKey(int key, const std::string& value);

    float deathTimer_ = 0;
    float regeneration_ = 0;
    float extraRegenerationValue_ = 0;
    float extraRegenerationTime_ = 0;
    std::string skill_;
    ActiveSkills activeSkills_;
    SkillExecutionObserver skillExecutionObserver_;
    bool movingByCommand_ = false;
    bool resurrectPending_ = false;
};
