#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/core/ParamCollection.h"
#include "battle/units/Hero.h"

// One piece of equipment the robot can wear: its pictures with their drawing orders, whether it is
// worn when no hangar card chooses another part for its slot, and that slot.
struct RobatPart {
    std::vector<std::string> paths;
    std::vector<int> orders;
    bool stock = false;
    // The second "_"-separated piece of the part's name; empty for a name without one.
    std::string slot;
};

// A hero assembled from the parts the player's hangar cards choose, whose health may be the
// level's health, and which fires card-driven skills: a skill card dragged prepares it, dropped
// activates it at a point (a unit, or a rocket flying there), and cancelled resets it.
class UnitRobot : public Hero {
public:
    enum RobotStateId : int { state_preparing_skill = 200, state_activation_skill = 201 };
    enum RobotEventId : int {
        event_prepare_skill = 200,
        event_activate_skill = 201,
        event_reset_skill = 202
    };
    using PrepareObserver = ObServer<UnitRobot, std::function<void(const std::string& skill, float radius)>>;
    using SkillObserver = ObServer<UnitRobot, std::function<void(const std::string& skill)>>;

    static UnitRobot* create();
    bool init() override;

    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    void loadParts(const pugi::xml_node& element);
    void loadSkillParameters(const pugi::xml_node& element);
    // The slot of a part named prefix "_" slot.
    static std::string slotOf(const std::string& partName);

    void update(float dt) override;
    void setGameBoard(GameBoard* board) override;
    void setCurrentHealth(float value) override;
    void on_die_finish() override;

    void prepareSkill(const std::string& name);
    void activateSkill(const engine::Vec2& point);
    void resetSkill(const std::string& name);
    bool isCanActivateSkill(const engine::Vec2& point) const;
    // Empty for a skill the description does not list.
    const ParamCollection& getSkillParameter(const std::string& name) const;
    const std::string& getPrepareSkill() const { return prepareSkill_; }
    const engine::Vec2& getSkillTargetPoint() const { return skillTargetPoint_; }

    // Wears the parts of the deck's hangar cards, and stock parts for the slots they leave.
    void buildDetails();
    // The deck's hangar cards at their levels raise the robot's values.
    void applyDetailParameters();
    void setUseAsLevelHealth(bool use) { useAsLevelHealth_ = use; }
    bool getUseAsLevelHealth() const { return useAsLevelHealth_; }
    const std::map<std::string, RobatPart>& getParts() const { return parts_; }
    // The parts buildDetails put on, in order.
    const std::vector<std::string>& getWornParts() const { return wornParts_; }

    PrepareObserver& observerSkillPrepare() { return skillPrepare_; }
    SkillObserver& observerSkillActivated() { return skillActivated_; }
    SkillObserver& observerSkillCancelled() { return skillCancelled_; }

protected:
    virtual void on_skill_prepare();
    virtual void on_skill_prepare_deactivated();
    virtual void on_skill_activated();

private:
    bool createSkill();
    float skillFloat(const char* key) const;
    // Tells the cancelled observers when aiming ended other than by an activation.
    void checkLeftPreparing();

    SkillObserver skillActivated_;
    SkillObserver skillCancelled_;
    PrepareObserver skillPrepare_;
    std::map<std::string, RobatPart> parts_;
    std::vector<std::string> wornParts_;
    std::map<std::string, ParamCollection, std::less<>> skillParameters_;
    std::string prepareSkill_;
    engine::Vec2 skillTargetPoint_;
    bool useAsLevelHealth_ = false;
    int levelHealthAtStart_ = 0;
    int lastLevelHealth_ = 0;
    bool leftPreparing_ = false;
};
