#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "app/core/IntrusivePtr.h"
#include "app/core/ObServer.h"
#include "battle/damage/BattleEffect.h"
#include "battle/routes/Mover.h"
#include "battle/units/MachineUnit.h"
#include "battle/units/UnitCardSource.h"
#include "battle/units/UnitType.h"
#include "engine/scene/Node.h"
#include "framework/core/NodeExt.h"

class GameBoard;
class HealthIndicator;
class UnitSkill;

// Everything that takes part in a battle: a scene node, an extended node with named actions,
// events and properties, and a unit state machine at once. What makes one kind differ from another
// is its description under "ini/units/".
class Unit : public engine::Node, public NodeExt, public MachineUnit {
public:
    // One spawn point of a projectile, for one mover angle.
    struct BulletParams {
        float angle = 0;
        float rotation = 0;
        engine::Vec2 offset;
    };
    // A card's upgrade track and how far the unit has gone along it.
    struct UpgradeTrack {
        UnitCardSource::Track data;
        unsigned current = 0;
        unsigned available = 0;
    };
    using HealthObserver = ObServer<Unit, std::function<void(float current, float full)>>;
    using DamageObserver = ObServer<Unit, std::function<void(float amount, int colour)>>;
    using Targets = std::vector<IntrusivePtr<Unit>>;
    using Skills = std::vector<IntrusivePtr<UnitSkill>>;

    static Unit* create();
    Unit();
    ~Unit() override;

    bool init() override;
    engine::Node* as_node_pointer() override { return this; }
    // Names the property keys of units and their effects to the scene loader. Safe to call again.
    static void bookProperties();

    // --- Loading
    void load(const pugi::xml_node& element) override;
    using NodeExt::load;
    void onLoaded() override;
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    virtual void loadXmlBullets(const pugi::xml_node& element);
    virtual void loadXmlSkills(const pugi::xml_node& element);
    virtual void loadXmlSkill(const pugi::xml_node& element);
    bool setProperty(int id, const std::string& value) override;
    bool setProperty(const std::string& name, const std::string& value) override;
    // Items "angle,rotation,offset" joined by "|"; missing fields read as empty, empty items skipped.
    void parseBulletParams(std::string_view text);
    Callback get_callback_by_description(const std::string& description) override;

    // --- Per frame
    // Skills, turning, the machine, then the elemental effects.
    void update(float dt) override;
    void turn();
    // Moves the node and the mover, without notification.
    void setPosition(const engine::Vec2& position) override;
    using engine::Node::setPosition;

    // --- Targets
    virtual bool checkTargetByDistance(Unit* target) { return true; }
    virtual void capture_targets(const Targets& targets);
    virtual void get_targets(Targets& out) const { out = targets_; }
    const Targets& getTargets() const { return targets_; }
    virtual void clear();
    // Lets go of the units this one holds (targets, damager), so that none keeps another alive.
    void releaseUnits();
    void inheritUnit(Unit* other);

    // --- Skills
    const Skills& getSkills() const { return skills_; }
    void addSkill(UnitSkill* skill);
    void removeSkill(UnitSkill* skill);
    // Shield and rage counters switch the damage-taken and damage rates.
    virtual void skillActivated(UnitSkill* skill);
    virtual void skillDeactivated(UnitSkill* skill);

    // --- Movement
    // From the waypoint nearest the unit on, with the unit's own position in front; does not start moving.
    virtual void moveByRoute(const RoutePoints& points);
    Mover& getMover() { return mover_; }
    const Mover& getMover() const { return mover_; }

    // --- Damage
    virtual void setCurrentHealth(float value);
    float getCurrentHealth() const { return currentHealth_; }
    void setCurrentArmor(float value);
    float getCurrentArmor() const { return effect_.getArmor(); }
    BattleEffect& getEffect() { return effect_; }
    const BattleEffect& getEffect() const { return effect_; }
    void applyDamage(Unit* attacker, int colour, float factor, bool critical);
    void applyDamageToTarget(Unit* target, int colour);
    void applyTimedDamage(float dt);
    void applyDamageExtended(float dt, int colour);
    // One shot at target alone with the given effect parameters; targets and effect restored after.
    void forceShoot(Unit* target, const BattleEffect& effect);
    float getDamageRate() const { return damageRate_; }
    void setDamageRate(float rate) { damageRate_ = rate; }
    float getDamageTakenRate() const { return damageTakenRate_; }
    void setDamageTakenRate(float rate) { damageTakenRate_ = rate; }
    float getCriticalProbability() const { return criticalProbability_; }
    float getCriticalMultiplier() const { return criticalMultiplier_; }
    int getDamageColor() const { return damageColor_; }
    HealthObserver& observerHealth() { return observerHealth_; }
    DamageObserver& observerDamage() { return observerDamage_; }

    // --- Levels and upgrades
    void applyUpgrade();
    // Out-of-range tracks and steps are ignored.
    void upgrade(unsigned index);
    unsigned getCountUpgrades() const { return unsigned(upgrades_.size()); }
    // 0 past the last track.
    unsigned getCurrentUpgradeLevel(unsigned index) const;
    unsigned getMaxUpgradeLevel(unsigned index) const;
    bool isUpgradeAvailabled(unsigned index) const;
    bool isCanUpgrade(unsigned index) const;
    // "" past the last track or step, or for a key the step lacks.
    std::string getUpgradeParameter(unsigned index, unsigned step, const std::string& key) const;
    void generateGears();
    std::string getCardName() const;
    void setFireDelay(float seconds);
    void setChargingDuration(float seconds);

    // --- Accessors
    virtual GameBoard* getGameBoard() const { return gameBoard_; }
    virtual void setGameBoard(GameBoard* board) { gameBoard_ = board; }
    virtual Unit* getCurrentDamager() const { return currentDamager_.get(); }
    virtual void setCurrentDamager(Unit* unit) { currentDamager_ = unit; }
    virtual float getRate() const { return rate_; }
    virtual void setRate(float rate);
    virtual const std::string& getEffectOnShoot() const { return effectOnShoot_; }
    virtual unsigned getLevel() const { return level_; }
    virtual void setLevel(unsigned level) { level_ = level; }
    virtual unsigned getMaxLevel() const { return maxLevel_; }
    virtual void setMaxLevel(unsigned level) { maxLevel_ = level; }
    virtual unsigned getMaxLevelForLevel() const { return maxLevelForLevel_; }
    virtual void setMaxLevelForLevel(unsigned level) { maxLevelForLevel_ = level; }
    virtual unsigned getCost() const { return cost_; }
    virtual void setCost(unsigned cost) { cost_ = cost; }
    virtual float getRadius() const { return radius_; }
    virtual void setRadius(float radius) { radius_ = radius; }
    virtual BodyType getBodyType() const { return bodyType_; }
    virtual void setBodyType(BodyType type) { bodyType_ = type; }
    virtual float getDefaultHealth() const { return defaultHealth_; }
    virtual void setDefaultHealth(float health) { defaultHealth_ = health; }
    virtual float getDefaultArmor() const { return defaultArmor_; }
    virtual float getHealth() const { return health_; }
    virtual void setHealth(float health) { health_ = health; }
    virtual bool getMoveFinished() const { return moveFinished_; }
    virtual bool getIsMoving() const { return isMoving_; }
    virtual bool getDamageBySector() const { return damageBySector_; }
    virtual void setDamageBySector(bool value) { damageBySector_ = value; }
    virtual float getDamageBySectorAngle() const { return damageBySectorAngle_; }
    virtual void setDamageBySectorAngle(float degrees) { damageBySectorAngle_ = degrees; }
    virtual unsigned getUnitLayer() const { return unitLayer_; }
    virtual void setUnitLayer(unsigned layer) { unitLayer_ = layer; }
    virtual unsigned getAllowTargets() const { return allowTargets_; }
    virtual void setAllowTargets(unsigned layers) { allowTargets_ = layers; }
    virtual int getMaxTargets() const { return maxTargets_; }
    virtual unsigned getType() const { return type_; }
    virtual void setType(unsigned type) { type_ = type; }
    virtual unsigned getTargetTypes() const { return targetTypes_; }
    virtual void setTargetTypes(unsigned types) { targetTypes_ = types; }
    virtual const std::string& getSoundMove() const { return soundMove_; }
    virtual int getLifeCost() const { return lifeCost_; }
    virtual void setLifeCost(int cost) { lifeCost_ = cost; }
    virtual float getExp() const { return exp_; }
    virtual float getPhisicsBodyRadius() const { return phisicsBodyRadius_; }
    virtual void setPhisicsBodyRadius(float radius) { phisicsBodyRadius_ = radius; }
    virtual float getPhisicsDamping() const { return phisicsDamping_; }
    virtual void setPhisicsDamping(float damping) { phisicsDamping_ = damping; }
    virtual int getAdditionalZorder() const { return additionalZorder_; }
    virtual int getGenerateGears() const { return generateGears_; }
    virtual int getId() const { return id_; }
    virtual void setId(int id) { id_ = id; }
    virtual RouteSubType getRouteSubType() const { return routeSubType_; }
    virtual void setRouteSubType(RouteSubType subType) { routeSubType_ = subType; }
    virtual unsigned getRouteIndex() const { return routeIndex_; }
    virtual void setRouteIndex(unsigned index) { routeIndex_ = index; }
    virtual bool getIsComputeDamage() const { return isComputeDamage_; }
    virtual void setIsComputeDamage(bool value) { isComputeDamage_ = value; }
    virtual bool getIsRandomTarget() const { return isRandomTarget_; }
    virtual void setIsRandomTarget(bool value) { isRandomTarget_ = value; }
    bool getTurnOnAttack() const { return turnOnAttack_; }
    const std::string& getBulletFile() const { return bulletFile_; }
    const std::map<int, std::vector<BulletParams>>& getBulletParams() const { return bulletParams_; }
    int getLastAngle() const { return lastAngle_; }
    engine::Node* getHealthIndicator() const { return healthIndicator_; }

    // --- Machine hooks
    void on_shoot(unsigned index) override;
    void on_sleep() override;
    void on_cocking() override;
    void on_relaxation() override;
    void on_readyfire(float delay) override;
    void on_charging() override;
    void on_waittarget() override;
    void on_waittarget_finish() override;
    void on_move() override;
    void on_stop() override;
    void on_die() override;
    void on_die_finish() override;
    void on_enter() override;
    void move_update(float dt) override;
    void stop_update(float dt) override {}
    virtual void on_mover(const engine::Vec2& position, const engine::Vec2& direction);
    virtual void on_movefinish();
    virtual void on_damage(float amount, int colour);

protected:
    // Runs the event whose name the parts make, without allocating for it.
    bool runEventNamed(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The hits of a normal shot of a unit without projectile.
    void shootInstantly();
    // One projectile from the bullet file for every current target.
    void shootBullets(unsigned index);
    void applyCardLevels();
    void updateHealthIndicator();
    void stopMoveSound();
    bool applyKey(int key, const std::string& value);
    // The target list itself, for kinds that choose their own targets without telling the machine.
    Targets& targetList() { return targets_; }

private:
    GameBoard* gameBoard_ = nullptr;
    int id_;
    unsigned type_ = 0;
    unsigned targetTypes_ = 0;
    unsigned unitLayer_ = UnitLayer::earth;
    unsigned allowTargets_ = UnitLayer::any;
    int maxTargets_ = 1;
    float radius_ = 0;
    bool damageBySector_ = false;
    float damageBySectorAngle_ = 0;
    float defaultHealth_ = 1;
    float health_ = 1;
    float currentHealth_ = 1;
    float defaultArmor_ = 0;
    float rate_ = 1;
    float damageRate_ = 1;
    float damageTakenRate_ = 1;
    float criticalProbability_ = -1;
    float criticalMultiplier_ = 1;
    int damageColor_ = 0;
    unsigned cost_ = 0;
    unsigned level_ = 1;
    unsigned maxLevel_ = 1;
    unsigned maxLevelForLevel_ = ~0u;
    int lifeCost_ = 0;
    float exp_ = 0;
    BodyType bodyType_ = BodyType::equipment;
    float phisicsBodyRadius_ = 10;
    float phisicsDamping_ = 0;
    int additionalZorder_ = 0;
    int generateGears_ = 0;
    RouteSubType routeSubType_ = RouteSubType::main;
    unsigned routeIndex_ = 0;
    bool isComputeDamage_ = true;
    bool isRandomTarget_ = false;
    bool turnOnAttack_ = true;
    std::string effectOnShoot_;
    std::string soundMove_;
    int moveSound_ = -1;
    std::string bulletFile_;
    std::map<int, std::vector<BulletParams>> bulletParams_;
    std::string cardName_;
    Targets targets_;
    IntrusivePtr<Unit> currentDamager_;
    Skills skills_;
    std::vector<UpgradeTrack> upgrades_;
    engine::Node* healthIndicator_ = nullptr;
    HealthIndicator* healthBars_ = nullptr;  // the same node, when it draws bars
    int lastAngle_ = -1;
    bool moveFinished_ = false;
    bool isMoving_ = false;
    BattleEffect effect_;
    Mover mover_;
    HealthObserver observerHealth_;
    DamageObserver observerDamage_;
};
