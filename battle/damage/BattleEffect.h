#pragma once

#include <array>
#include <string_view>

#include <pugixml.hpp>

class Unit;

// One unit's attack and defence numbers, its five elemental channels and the elemental effects
// running on it. The unit's current armour lives here.
class BattleEffect {
public:
    enum Channel : int { ice, fire, poison, electro, velocity, kChannelCount };

    // An elemental effect running on the unit.
    struct Running {
        float time = 0;
        float value = 0;
        float accumulated = 0;
    };

    struct Positive {
        // What a channel does when this unit inflicts it, and how much of it this unit ignores.
        struct TimedDamage {
            bool isDamage = false;
            float time = 0;
            float rateLow = 0;
            float rateHigh = 0;
            float resist = 0;
        };
    };

    BattleEffect();

    // The "effects" element: reads its child "positive".
    void load(const pugi::xml_node& element);
    // A value "low-high" sets a range; without "-" both ends take the whole value. False for keys
    // that are not the effect's.
    bool setProperty(std::string_view key, std::string_view value);

    // low + u × (high − low), u from lrand48.
    static float getDamage(float low, float high);

    // Ends the running effects; the parameters stay.
    void clear();
    // The parameters of another effect; the running effects stay.
    void copyFrom(const BattleEffect& other);
    void update(float dt);
    float computeMoveVelocityRate() const;
    float computeExtendedDamage(float dt) const;
    // On the receiving unit's effect, with the attacker's parameters.
    void applyEffects(const BattleEffect& attacker, int colour);
    // text becomes "reflection" (damage and absorbed negated) or "dexterity" (damage 0) or stays.
    void computeDamage(const BattleEffect& attacker, std::string_view& text, float& damage,
                       float& absorbed) const;

    int getLastColour() const { return lastColour_; }
    const Running& running(Channel channel) const { return running_[channel]; }
    const Positive::TimedDamage& channel(Channel channel) const { return channels_[channel]; }
    Positive::TimedDamage& channel(Channel channel) { return channels_[channel]; }
    float getDamageLow() const { return damageLow_; }
    float getDamageHigh() const { return damageHigh_; }
    void setDamage(float low, float high) {
        damageLow_ = low;
        damageHigh_ = high;
    }
    float getArmor() const { return armor_; }
    void setArmor(float armor) { armor_ = armor; }
    float getArmorPenetrate() const { return armorPenetrate_; }
    void setArmorPenetrate(float chance) { armorPenetrate_ = chance; }
    float getReflection() const { return reflection_; }
    void setReflection(float chance) { reflection_ = chance; }
    float getDexterity() const { return dexterity_; }
    void setDexterity(float chance) { dexterity_ = chance; }
    bool getIsCanStoppedMove() const { return isCanStoppedMove_; }
    Unit* getOwner() const { return owner_; }
    void setOwner(Unit* owner) { owner_ = owner; }

private:
    int lastColour_ = 0;
    float timer_ = 0;
    std::array<Running, kChannelCount> running_{};
    float damageLow_ = 0;
    float damageHigh_ = 0;
    float armor_ = 0;
    float armorPenetrate_ = 0;
    float reflection_ = 0;
    float dexterity_ = 0;
    bool isCanStoppedMove_ = false;
    std::array<Positive::TimedDamage, kChannelCount> channels_{};
    Unit* owner_ = nullptr;
};
