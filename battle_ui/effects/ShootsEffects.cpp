/*
 * Turns the text that describes a shot into the nodes that draw it. ShootsEffectsCreate parses the
 * description, picks a branch by its "type" and collects whatever nodes could be made. Timing and
 * artwork come mainly from the description, while points and scales tuned per target come from
 * that unit's own parameters. Ice also keeps state between shots: its shards stay registered under
 * the shooter, so a later shot can prolong them and return an empty list. ShootsEffectsClear drops
 * that registry.
 */
#include "battle_ui/effects/ShootsEffects.h"

#include <cmath>

#include "app/core/ParamCollection.h"
#include "app/core/conversions.h"
#include "app/services/ImageManager.h"
#include "battle/units/Unit.h"
#include "battle_ui/effects/ShootsEffectHealing.h"
#include "battle_ui/effects/ShootsEffectLaser.h"
#include "battle_ui/effects/ShootsEffectsBullet.h"
#include "battle_ui/effects/ShootsEffectsElectro.h"
#include "battle_ui/effects/ShootsEffectsFire.h"
#include "battle_ui/effects/ShootsEffectsFreezing.h"
#include "battle_ui/effects/ShootsEffectsIce.h"
#include "battle_ui/effects/ShootsEffectsLighting.h"
#include "battle_ui/effects/effect_helpers.h"
#include "battle_ui/layer/MapDrawOrder.h"
#include "framework/core/xmlLoader.h"

namespace {

using Nodes = std::vector<IntrusivePtr<engine::Node>>;

// The list holds its own reference, so a fresh node stays alive until the caller adds it to a
// parent. Null, the result of a failed create, is dropped here, which lets callers pass a create
// call straight in.
void push(Nodes& out, engine::Node* node) {
    if (node) out.emplace_back(node);
}

// The point of a unit that a bolt ends at: its "body" (else "head"), spread by "random_bullet".
engine::Vec2 boltEnd(const Unit& target) {
    engine::Vec2 end = effects::unitPoint(target, effects::unitHas(target, "body") ? "body" : "head");
    if (effects::unitHas(target, "random_bullet")) {
        engine::Vec2 spread = effects::unitPoint(target, "random_bullet");
        // The two draws are independent, so the end falls in a box centred on the point: a spread
        // of 20 by 10 moves it at most 10 sideways and 5 up or down.
        end += engine::Vec2{effects::randomSigned() * spread.x / 2, effects::randomSigned() * spread.y / 2};
    }
    return end;
}

// Makes two nodes with separate lifetimes: a bolt that ends after "lifetime" seconds and a spark
// that stays on the target while its electro channel runs, so the spark may outlast the bolt.
void lighting(Nodes& out, Unit* shooter, Unit* target, const ParamCollection& description) {
    std::string facing = "offset" + std::to_string(shooter->getLastAngle());
    // An offset for the exact facing wins over the general one: at angle 135 the key "offset135"
    // is tried first, then plain "offset".
    engine::Vec2 from = strToPoint(description.get(description.isExist(facing) ? facing : "offset"));
    float lifetime = strToFloat(description.get("lifetime", "0.5f"));
    // With all six frames present, one pass takes 6 * 0.1 = 0.6 s, slightly longer than the
    // default lifetime of 0.5 s.
    IntrusivePtr<engine::Animation> bolt = effects::frames("lighting::lighting", 1, 6, 4, ".png", 0.1f);
    IntrusivePtr<engine::Action> animation = effects::animationOr(description.get("animatepath"), bolt.get());
    push(out,
         ShootsEffectsLighting::create(shooter, target, from, boltEnd(*target), lifetime, animation.get()));

    IntrusivePtr<engine::Animation> spark = effects::frames("electro::electro_man_", 1, 4, 4, ".png", 0.1f);
    IntrusivePtr<engine::Action> sparking =
        effects::animationOr(description.get("animatesparkpath"), spark.get());
    ShootsEffectsElectro* electro =
        ShootsEffectsElectro::create(target, effects::unitPoint(*target, "body"), sparking.get());
    // ShootsEffectsElectro::create sets no scale, unlike the fire and freezing ones, so it is
    // applied here, after the null test.
    if (electro) electro->setScale(effects::unitFloat(*target, "electro_scale", 1));
    push(out, electro);
}

void fire(Nodes& out, Unit* target, const ParamCollection& description) {
    IntrusivePtr<engine::Animation> flames = effects::frames("fire2::fire2_", 1, 10, 4, ".png", 0.1f);
    IntrusivePtr<engine::Action> animation =
        effects::animationOr(description.get("animatepath"), flames.get());
    push(out, ShootsEffectsFire::create(target, animation.get()));
}

void freezing(Nodes& out, Unit* target, const ParamCollection& description) {
    ShootsEffectsFreezing::Params params;
    params.z = strToInt(description.get("z", "2"));
    params.hideUnit = strToBool(description.get("hideunit", "yes"));
    // Without "center" the default anchor of Params stands: the middle of the bottom edge.
    if (description.isExist("center")) params.anchor = strToPoint(description.get("center"));
    push(out, ShootsEffectsFreezing::create(target, params));
}

// Points on rings 30 apart around the shooter, within its radius, squeezed to the isometric view.
std::vector<engine::Vec2> icePoints(const Unit& shooter) {
    constexpr float kSpacing = 30;
    std::vector<engine::Vec2> points;
    // A radius of 70 gives rings at 30 and 60; a radius below 30 gives no ring and so no shards.
    for (float r = kSpacing; r <= shooter.getRadius(); r += kSpacing) {
        // The count grows with the circumference, which keeps neighbours about 30 apart before the
        // squeeze: 6.28 becomes 6 points at r = 30, and 12.57 becomes 12 at r = 60.
        int count = int(2 * float(M_PI) * r / kSpacing);
        // One random turn per ring, so that the rings do not line up and two shots do not look
        // alike.
        float phase = effects::randomSigned() * float(M_PI);
        for (int i = 0; i < count; ++i) {
            float a = phase + 2 * float(M_PI) * float(i) / float(count);
            // Halving y alone turns the circle into an ellipse twice as wide as it is high.
            points.push_back(shooter.getPosition() + engine::Vec2{r * std::cos(a), r * std::sin(a) * 0.5f});
        }
    }
    return points;
}

// Shards that something else took off the map are of no use: their shooter gets new ones.
bool allOnMap(const std::vector<IntrusivePtr<ShootsEffectsIce>>& shards) {
    for (const IntrusivePtr<ShootsEffectsIce>& shard : shards)
        if (!shard->getParent()) return false;
    return true;
}

// A shard from the battle's "units" atlas when it is loaded, so that shards batch with the unit
// skins they are y-sorted among; the file otherwise.
const char* shardImage(int index) {
    // Both tables share one index, which must be 0 to 2; entry n names the same picture in each.
    static const char* const kFrames[] = {"units::ice1.png", "units::ice2.png", "units::ice3.png"};
    static const char* const kFiles[] = {"images/effects/ice1.png", "images/effects/ice2.png",
                                         "images/effects/ice3.png"};
    return ImageManager::shared().spriteFrame(kFrames[index]) ? kFrames[index] : kFiles[index];
}

// Either prolongs the shooter's existing shards or lays a new set. The target plays no part: the
// ring surrounds the shooter and lasts as long as the shooter's own ice channel.
void ice(Nodes& out, Unit* shooter) {
    float duration = shooter->getEffect().channel(BattleEffect::ice).time;
    if (duration <= 0) return;
    if (const auto* shards = ShootsEffectsIce::registered(shooter); shards && allOnMap(*shards)) {
        // resetDuration changes only the shard's end time and leaves the registry alone, so the
        // list does not change under this loop.
        for (const IntrusivePtr<ShootsEffectsIce>& shard : *shards) shard->resetDuration(duration);
        // The prolonged shards are on the map already, so none are returned for adding again.
        return;
    }
    for (engine::Vec2 point : icePoints(*shooter)) {
        ShootsEffectsIce* shard = ShootsEffectsIce::create(shardImage(effects::randomInt(0, 2)), duration);
        if (!shard) continue;
        shard->setPosition(point);
        // A lower point gets a higher z and is drawn in front: y = 80 gives -80, which is above
        // the -120 of y = 120.
        shard->setLocalZOrder(int(-point.y));
        // The registry takes its own reference, so a shard is held both there and in the returned
        // list.
        ShootsEffectsIce::add(shooter, shard);
        push(out, shard);
    }
}

void custom(Nodes& out, Unit* target, const ParamCollection& description) {
    IntrusivePtr<engine::Node> node = xmlLoader::load_node(description.get("effect"));
    if (!node) return;
    // The position is taken once, so the node stays where the target stood at the shot. Nothing
    // here schedules its removal; the loaded description has to end it.
    node->setPosition(target->getPosition());
    MapDrawOrder::set(node.get(), MapDrawOrder::custom);
    out.push_back(node);
}

}  // namespace

Nodes ShootsEffectsCreate(Unit* shooter, Unit* target, const std::string& description) {
    Nodes out;
    // The branches below dereference both units without a test of their own, so this check has to
    // come first.
    if (!shooter || !target || description.empty()) return out;
    ParamCollection params(description);
    std::string type = params.get("type");
    if (type == "bullet") {
        push(out, ShootsEffectsBullet::create(target->getPosition()));
    } else if (type == "laser") {
        push(out, ShootsEffectLaser::create(shooter, target, params));
    } else if (type == "lighting") {
        lighting(out, shooter, target, params);
    } else if (type == "fire") {
        fire(out, target, params);
    } else if (type == "ice") {
        ice(out, shooter);
    } else if (type == "medic") {
        push(out, ShootsEffectHealing::create(target, params.get("image"), params.get("animation")));
    } else if (type == "custom") {
        custom(out, target, params);
    } else if (type == "freezing") {
        freezing(out, target, params);
    }
    return out;
}

// Only the registry's references go. A shard still on the map runs on until its time is over, but
// later shots no longer find it to prolong it.
void ShootsEffectsClear() {
    ShootsEffectsIce::clearRegistry();
}
