/*
 * Turns attack and defence numbers into the outcome of a hit and into effects that run on over
 * time. Parameters come from load, setProperty or copyFrom; applyEffects on the receiver mixes the
 * attacker's channel rates with the receiver's resistances into running_. From there
 * computeExtendedDamage and computeMoveVelocityRate read the damage and slowdown, while update
 * lets the time run out. For one time step, computeExtendedDamage has to come before update, which
 * takes that step off the time it reads. computeDamage handles the direct hit and changes neither
 * effect, so its caller applies the result.
 */
#include "battle/damage/BattleEffect.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/core/conversions.h"

namespace {

// The order must match the Channel enum, as both are indexed by the same number. The names also
// form the attribute and property keys, such as "iceRate".
constexpr std::string_view kChannelNames[BattleEffect::kChannelCount] = {"ice", "fire", "poison", "electro",
                                                                         "velocity"};

struct Range {
    float low;
    float high;
};

Range parseRange(std::string_view value) {
    // A leading minus is a sign, not the separator, so the search then starts at 1: "-5" gives -5
    // for both ends, "-5-10" gives -5 and 10, and "3-7" gives 3 and 7.
    std::size_t dash = value.find('-', value.empty() || value.front() != '-' ? 0 : 1);
    if (dash == std::string_view::npos) {
        float whole = strToFloat(value);
        return {whole, whole};
    }
    return {strToFloat(value.substr(0, dash)), strToFloat(value.substr(dash + 1))};
}

// The attribute, else the fallback attribute, else 0.
float attributeOr(const pugi::xml_node& node, const std::string& name, const std::string& fallback) {
    if (pugi::xml_attribute attribute = node.attribute(name.c_str())) return strToFloat(attribute.value());
    return strToFloat(node.attribute(fallback.c_str()).value());
}

bool chance(float probability) {
    // A probability of 0 or less fails without drawing a random number; 0.25 succeeds for about a
    // quarter of the draws.
    return probability > 0 && BattleEffect::getDamage(0, 1) < probability;
}

}  // namespace

BattleEffect::BattleEffect() {
    // The velocity channel holds a slowdown, so it must stay out of the damage sum in
    // computeExtendedDamage.
    for (int i = 0; i < kChannelCount; ++i) channels_[i].isDamage = i != velocity;
}

void BattleEffect::load(const pugi::xml_node& element) {
    pugi::xml_node positive = element.child("positive");
    // Without "positive" all the present values stay; with it, an attribute that is absent sets
    // its field to 0.
    if (!positive) return;
    damageLow_ = attributeOr(positive, "damage_l", "damage");
    damageHigh_ = attributeOr(positive, "damage_r", "damage");
    armor_ = strToFloat(positive.attribute("armor").value());
    armorPenetrate_ = strToFloat(positive.attribute("armorPenetrate").value());
    reflection_ = strToFloat(positive.attribute("reflection").value());
    dexterity_ = strToFloat(positive.attribute("dexterity").value());
    isCanStoppedMove_ = strToBool(positive.attribute("isCanStoppedMove").value());
    for (int i = 0; i < kChannelCount; ++i) {
        std::string name(kChannelNames[i]);
        Positive::TimedDamage& channel = channels_[i];
        channel.rateLow = attributeOr(positive, name + "Rate_l", name + "Rate");
        channel.rateHigh = attributeOr(positive, name + "Rate_r", name + "Rate");
        channel.time = strToFloat(positive.attribute((name + "Time").c_str()).value());
        channel.resist = strToFloat(positive.attribute((name + "Resist").c_str()).value());
    }
}

bool BattleEffect::setProperty(std::string_view key, std::string_view value) {
    Range range = parseRange(value);
    // A prefix "add" raises the present value instead of replacing it: "adddamage" with "2-5"
    // turns 10 to 20 into 12 to 25.
    bool add = key.substr(0, 3) == "add";
    std::string_view base = add ? key.substr(3) : key;
    // Fields with a single value take the low end of the range and ignore the high one.
    auto assign = [&](float& field) {
        field = add ? field + range.low : range.low;
        return true;
    };
    if (base == "damage") {
        damageLow_ = add ? damageLow_ + range.low : range.low;
        damageHigh_ = add ? damageHigh_ + range.high : range.high;
        return true;
    }
    if (base == "armor") return assign(armor_);
    if (base == "armorPenetrate") return assign(armorPenetrate_);
    if (base == "reflection") return assign(reflection_);
    if (base == "dexterity") return assign(dexterity_);
    for (int i = 0; i < kChannelCount; ++i) {
        std::string_view name = kChannelNames[i];
        // No channel name begins another, so the first match settles the channel and an unknown
        // suffix can end the search with false.
        if (base.substr(0, name.size()) != name) continue;
        std::string_view suffix = base.substr(name.size());
        Positive::TimedDamage& channel = channels_[i];
        if (suffix == "Rate") {
            channel.rateLow = add ? channel.rateLow + range.low : range.low;
            channel.rateHigh = range.high;
            return true;
        }
        if (suffix == "Time") return assign(channel.time);
        if (suffix == "Resist") return assign(channel.resist);
        return false;
    }
    return false;
}

float BattleEffect::getDamage(float low, float high) {
    // lrand48 gives 0 to 2^31 - 1, so the division brings it to the span from 0 to 1. Equal ends
    // return that value but still use up one number of the shared sequence.
    float u = float(double(lrand48()) / 2147483648.0);
    return low + u * (high - low);
}

void BattleEffect::clear() {
    lastColour_ = 0;
    timer_ = 0;
    running_ = {};
}

// owner_ and lastColour_ are left alone as well, so the receiver keeps its own identity.
void BattleEffect::copyFrom(const BattleEffect& other) {
    damageLow_ = other.damageLow_;
    damageHigh_ = other.damageHigh_;
    armor_ = other.armor_;
    armorPenetrate_ = other.armorPenetrate_;
    reflection_ = other.reflection_;
    dexterity_ = other.dexterity_;
    isCanStoppedMove_ = other.isCanStoppedMove_;
    channels_ = other.channels_;
}

void BattleEffect::update(float dt) {
    for (Running& running : running_) {
        // Stopping at exactly 0 makes the comparison below reliable; the slowdown gathered so far
        // ends together with the time.
        running.time = std::max(running.time - dt, 0.f);
        if (running.time == 0) running.accumulated = 0;
    }
    timer_ = std::max(timer_ - dt, 0.f);
}

float BattleEffect::computeMoveVelocityRate() const {
    const Running& slow = running_[velocity];
    // Two slowdowns of 0.3 leave a rate of 0.4. The floor of 0 halts the unit rather than sending
    // it backwards.
    return slow.time > 0 ? std::max(1 - slow.accumulated, 0.f) : 1.f;
}

float BattleEffect::computeExtendedDamage(float dt) const {
    float sum = 0;
    // Only the part of dt in which the effect still runs counts: with 0.2 s left, a step of 0.5 s
    // and a value of 10, the channel adds 2.
    for (int i = 0; i < kChannelCount; ++i)
        if (channels_[i].isDamage) sum += std::max(std::min(running_[i].time, dt), 0.f) * running_[i].value;
    return std::max(sum, 0.f);
}

void BattleEffect::applyEffects(const BattleEffect& attacker, int colour) {
    for (int i = 0; i < kChannelCount; ++i) {
        const Positive::TimedDamage& inflicted = attacker.channels_[i];
        Running& running = running_[i];
        // The receiver's resistance scales the rolled rate: 8 against a resistance of 0.25 gives
        // 6, and a resistance of 1 or more gives 0.
        float strength =
            getDamage(inflicted.rateLow, inflicted.rateHigh) * std::max(1 - channels_[i].resist, 0.f);
        // Time and value keep the larger of old and new and do not add up: 3 s left and a new hit
        // of 2 s stay 3 s. What does add up is accumulated, by the value kept here.
        running.time = std::max({running.time, inflicted.time, 0.f});
        running.value = std::max({running.value, strength, 0.f});
        if (running.value > 0) running.accumulated += running.value;
        lastColour_ = colour;
    }
}

void BattleEffect::computeDamage(const BattleEffect& attacker, std::string_view& text, float& damage,
                                 float& absorbed) const {
    // Penetration belongs to the attacker, while armour, reflection and dexterity are those of
    // this unit.
    bool penetrate = chance(attacker.armorPenetrate_);
    float dealt = getDamage(attacker.damageLow_, attacker.damageHigh_);
    if (penetrate) {
        // The armour is passed over and absorbed is not written, so the caller must have set it
        // beforehand.
        damage = std::max(dealt, 0.f);
    } else {
        // With armour 4, a roll of 10 gives damage 6 and absorbed 4; a roll of 3 gives damage 0
        // and absorbed 3.
        damage = std::max(dealt - armor_, 0.f);
        absorbed = std::min(dealt, armor_);
    }
    // Reflection is rolled first and returns, so a hit cannot be both reflected and dodged. The
    // negative sign tells the caller that the damage goes back.
    if (chance(reflection_)) {
        text = "reflection";
        damage = -damage;
        absorbed = -absorbed;
        return;
    }
    if (chance(dexterity_)) {
        text = "dexterity";
        damage = 0;
    }
}
