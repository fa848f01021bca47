/*
 * Implements a battle unit: a scene node that joins the state machine, a mover for its route, a
 * battle effect for damage and armour, skills and card upgrades. Loading fills the properties by
 * key, then onLoaded() applies the card levels on top. Each frame the board's skills may claim the
 * update; otherwise the unit turns, the machine runs and calls the on_ hooks, and the effect sets
 * the speed and the lasting damage for the frame. Shots go from on_shoot() to bullets or straight
 * to applyDamage(), which changes armour and health and reports kills to the board. The hooks also
 * run named events, through which the unit's description plays its animations.
 */
#include "battle/units/Unit.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <unordered_map>

#include "app/core/Macros.h"
#include "app/core/conversions.h"
#include "app/core/split.h"
#include "app/services/AudioEngine.h"
#include "battle/board/GameBoard.h"
#include "battle/board/IGameLayer.h"
#include "battle/skills/UnitSkill.h"
#include "battle/skills/UnitSkillCounter.h"
#include "battle/units/Bullet.h"
#include "battle/units/HealthIndicator.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/RepeatForever.h"
#include "engine/core/Random.h"
#include "framework/core/loader_services.h"
#include "framework/core/xmlLoader.h"

namespace {

// The unit's own keys, in the order of their identifiers.
enum Key : int {
    // Each constant is both an index into kKeyNames and an offset from kUnitKeyBase. A new key
    // needs the same place in both lists and must stand before kKeyCount.
    kRadius,
    kMulRadius,
    kAddRadius,
    kHealthKey,
    kVelocity,
    kUnitType,
    kTargetTypes,
    kEffectOnShoot,
    kMaxLevel,
    kDamageBySector,
    kSectorAngle,
    kMaxTargets,
    kUnitLayerKey,
    kSoundOnMove,
    kLifeCost,
    kDamageColor,
    kAllowTargets,
    kAdditionalZorder,
    kExp,
    kBullet,
    kBulletParams,
    kBulletParams0,
    kCriticalProbability,
    kCriticalMultiplier,
    kFireDelay,
    kMulFireDelay,
    kAddFireDelay,
    kFireVolume,
    kCharging,
    kAllowMenu,
    kTurnOnAttack,
    kPhisicsDamping,
    kPhisicsBodyRadius,
    kCardName,
    kGenerateGearsCount,
    kAddGenerateGearsCount,
    kGenerateGears,
    kRandomTarget,
    kKeyCount
};

// A name left out would shift the later keys and leave a null entry at the end, which keyOf() and
// bookProperties() cannot turn into a string.
constexpr const char* kKeyNames[kKeyCount] = {
    "radius",
    "mulradius",
    "addradius",
    "health",
    "velocity",
    "unittype",
    "targettypes",
    "effect_on_shoot",
    "maxlevel",
    "damagebysector",
    "sectorangle",
    "maxtargets",
    "unitlayer",
    "sound_onmove",
    "lifecost",
    "damagecolor",
    "allowtargets",
    "additionalzorder",
    "exp",
    "bullet",
    "bullet_params",
    "bullet_params0",
    "critical_probability",
    "critical_multiplier",
    "firedelay",
    "mulfiredelay",
    "addfiredelay",
    "firevolume",
    "charging",
    "allowmenu",
    "turnonattack",
    "phisics_damping",
    "phisics_bodyradius",
    "cardname",
    "generate_gears_count",
    "addgenerate_gears_count",
    "generate_gears",
    "randomtarget",
};

// The effect's keys: the plain ones, then the channel ones, each also with "add" in front.
std::vector<std::string> effectKeyNames() {
    // The position in this list is the key's offset from kEffectKeyBase: damage is 0, adddamage 1,
    // and after the ten plain names iceRate is 10 and addiceRate 11. Reordering changes the booked
    // identifiers.
    std::vector<std::string> names;
    for (const char* base : {"damage", "armor", "armorPenetrate", "reflection", "dexterity"}) {
        names.emplace_back(base);
        names.push_back(std::string("add") + base);
    }
    for (const char* channel : {"ice", "fire", "poison", "electro", "velocity"})
        for (const char* suffix : {"Rate", "Time", "Resist"}) {
            names.push_back(std::string(channel) + suffix);
            names.push_back(std::string("add") + channel + suffix);
        }
    return names;
}

const std::vector<std::string>& effectKeys() {
    // Built once, on first use, so booking and lookup share one order and the references handed
    // out stay valid.
    static const std::vector<std::string> names = effectKeyNames();
    return names;
}

// Identifiers booked with the scene loader: unit keys from 1000, effect keys from 1100.
constexpr int kUnitKeyBase = 1000;
// The 38 unit keys take 1000 to 1037 and the 40 effect keys 1100 to 1139. The unit keys must stay
// below 100 in number, or setProperty() would take effect identifiers for unit keys.
constexpr int kEffectKeyBase = 1100;

int keyOf(std::string_view name) {
    // The views may outlive the call because they point at string literals in kKeyNames. Lookup is
    // case-sensitive, and an unknown name gives -1.
    static const std::unordered_map<std::string_view, int> keys = [] {
        std::unordered_map<std::string_view, int> map;
        for (int i = 0; i < kKeyCount; ++i) map.emplace(kKeyNames[i], i);
        return map;
    }();
    auto found = keys.find(name);
    return found == keys.end() ? -1 : found->second;
}

// Combines a comma-separated list into one mask by parsing each item and joining the bits with OR,
// so order and repeats do not matter.
unsigned parseBits(std::string_view list, unsigned (*parse)(std::string_view)) {
    std::vector<std::string> items;
    split(items, list, ',');
    unsigned bits = 0;
    for (const std::string& item : items) bits |= parse(item);
    return bits;
}

// Stretches one run of an animation action to the given time; an animation without frames keeps
// its timing.
IntrusivePtr<engine::Action> retimed(engine::Action* action, float seconds) {
    // A looping animation is unwrapped to reach its frames and wrapped again at the end. Any other
    // kind of action gives null, which tells the caller to keep the one it has.
    auto* forever = dynamic_cast<engine::RepeatForever*>(action);
    auto* animate = dynamic_cast<engine::Animate*>(forever ? forever->getInner() : action);
    if (!animate || !animate->getAnimation()) return nullptr;
    std::size_t frames = animate->getAnimation()->getFrames().size();
    if (frames == 0) return nullptr;
    // The animation may be shared with other units: this unit gets its own copy.
    engine::Animation* copy = animate->getAnimation()->clone();
    // The time is shared evenly between the frames: 0.6 seconds over 12 frames gives 0.05 each.
    copy->setDelayPerUnit(seconds / float(frames));
    engine::Animate* stretched = engine::Animate::create(copy);
    if (forever) return IntrusivePtr<engine::Action>(engine::RepeatForever::create(stretched));
    return IntrusivePtr<engine::Action>(stretched);
}

int nextUnitId() {
    // Counts through the whole run, starting at 1, and does not reuse the number of a destroyed
    // unit. The plain counter expects units to be created on one thread.
    static int counter = 0;
    return ++counter;
}

}  // namespace

Unit* Unit::create() {
    auto unit = make_intrusive<Unit>();
    // The caller gets an autoreleased unit and must retain it to keep it; a failed init() gives
    // null.
    return unit->init() ? engine::autoreleased(std::move(unit)) : nullptr;
}

Unit::Unit() : id_(nextUnitId()) {}

Unit::~Unit() {
    // The move sound loops, so it would go on playing after the unit is gone.
    stopMoveSound();
}

bool Unit::init() {
    if (!engine::Node::init() || !NodeExt::init()) return false;
    // The states must exist before loading, because restart() and the machine's description refer
    // to them.
    MachineUnit::init();
    effect_.setOwner(this);
    // The callbacks capture this without holding it. That works because the mover is a member and
    // goes away with the unit.
    mover_.setOnChangePosition([this](const engine::Vec2& position, const engine::Vec2& direction) {
        on_mover(position, direction);
    });
    mover_.setOnFinish([this] { on_movefinish(); });
    return true;
}

void Unit::bookProperties() {
    // The identifiers booked here are the ones setProperty(int) takes apart, so both must use the
    // same bases.
    for (int i = 0; i < kKeyCount; ++i) xmlLoader::bookProperty(kKeyNames[i], kUnitKeyBase + i);
    const std::vector<std::string>& effect = effectKeys();
    for (std::size_t i = 0; i < effect.size(); ++i)
        xmlLoader::bookProperty(effect[i], kEffectKeyBase + int(i));
}

// --- Loading

void Unit::load(const pugi::xml_node& element) {
    NodeExt::load(element);
    // Entering the state again after loading runs its activation with the loaded durations; the
    // timer would otherwise keep a value set before they were known.
    restart();
}

void Unit::onLoaded() {
    NodeExt::onLoaded();
    MachineExt::onLoaded();
    if (engine::Node* indicator = getChildByName("health_indicator")) {
        healthIndicator_ = indicator;
        // The child may be a plain node; then healthBars_ is null and only the visibility follows
        // the health.
        healthBars_ = dynamic_cast<HealthIndicator*>(indicator);
        indicator->setVisible(false);
    }
    // The card levels may change the armour, so they come before defaultArmor_ is taken as the
    // full value for the armour bar. "on_create" runs last and finds the unit complete.
    applyCardLevels();
    defaultArmor_ = effect_.getArmor();
    runEvent("on_create");
}

bool Unit::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag == "machine_unit") {
        MachineExt::load(element);
    } else if (tag == "effects") {
        effect_.load(element);
    } else if (tag == "mover") {
        mover_.load(element);
    } else if (tag == "extraproperties") {
        showMessageBox("extra properties for units not use.\nPlease remove xmlNode with tag: extraproperties",
                       "load xml");
    } else if (tag == "skills") {
        loadXmlSkills(element);
    } else if (tag == "upgrades" || tag == "cardlevels") {
        // Read by the card upgrade data.
    } else if (tag == "bullets") {
        loadXmlBullets(element);
    } else {
        // Tags that belong to no part of the unit go to the base class, whose result tells whether
        // the tag was known.
        return NodeExt::loadXmlEntity(tag, element);
    }
    return true;
}

void Unit::loadXmlBullets(const pugi::xml_node& element) {
    // A missing attribute reads as an empty string, which makes on_shoot() hit without
    // projectiles.
    bulletFile_ = element.attribute("filename").value();
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_element) parseBulletParams(child.attribute("params").value());
}

void Unit::loadXmlSkills(const pugi::xml_node& element) {
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_element) loadXmlSkill(child);
}

void Unit::loadXmlSkill(const pugi::xml_node& element) {
    // A description for which no skill can be made is passed over, so the list holds no null
    // entries.
    if (IntrusivePtr<UnitSkill> skill = UnitSkill::create(element, this)) skills_.push_back(skill);
}

// --- Skills

void Unit::addSkill(UnitSkill* skill) {
    if (skill) skills_.emplace_back(skill);
}

void Unit::removeSkill(UnitSkill* skill) {
    // Compares by pointer, so another skill of the same type stays. Erasing drops the list's
    // reference and may destroy the skill, so a caller that still uses it must hold its own.
    auto found = std::find_if(skills_.begin(), skills_.end(),
                              [skill](const IntrusivePtr<UnitSkill>& own) { return own.get() == skill; });
    if (found != skills_.end()) skills_.erase(found);
}

void Unit::skillActivated(UnitSkill* skill) {
    // Only counter skills of the types "shield" and "rage" change the rates; the others pass
    // without effect.
    auto* counter = dynamic_cast<UnitSkillCounter*>(skill);
    if (!counter) return;
    if (counter->getType() == "shield") {
        // The rate is assigned, not multiplied in: a value of 0.5 halves the damage taken however
        // often the skill is activated, and deactivation can simply return it to 1.
        damageTakenRate_ = counter->getValue();
        runEvent("skill_activated_shield");
    } else if (counter->getType() == "rage") {
        damageRate_ = counter->getValue();
        runEvent("skill_activated_rage");
    }
}

void Unit::skillDeactivated(UnitSkill* skill) {
    auto* counter = dynamic_cast<UnitSkillCounter*>(skill);
    if (!counter) return;
    if (counter->getType() == "shield") {
        damageTakenRate_ = 1;
        runEvent("skill_deactivated_shield");
    } else if (counter->getType() == "rage") {
        damageRate_ = 1;
        runEvent("skill_deactivated_rage");
    }
}

bool Unit::setProperty(int id, const std::string& value) {
    // Takes an identifier apart by range: 1004 gives key 4, the velocity, and 1110 gives effect
    // name 10, iceRate. An identifier outside both ranges belongs to the base class.
    if (id >= kUnitKeyBase && id < kUnitKeyBase + kKeyCount) return applyKey(id - kUnitKeyBase, value);
    const std::vector<std::string>& effect = effectKeys();
    if (id >= kEffectKeyBase && id < kEffectKeyBase + int(effect.size()))
        return effect_.setProperty(effect[std::size_t(id - kEffectKeyBase)], value);
    return NodeExt::setProperty(id, value);
}

bool Unit::setProperty(const std::string& name, const std::string& value) {
    // The unit's own names are tried first, then the effect's, then the base class's, so a name
    // known to two of them reaches the earlier one.
    int key = keyOf(name);
    if (key >= 0) return applyKey(key, value);
    if (effect_.setProperty(name, value)) return true;
    return NodeExt::setProperty(name, value);
}

bool Unit::applyKey(int key, const std::string& value) {
    switch (Key(key)) {
        case kRadius:
            radius_ = strToFloat(value);
            break;
        case kMulRadius:
            // The relative keys work on the present value, so their order counts: 100 multiplied
            // by 1.5 and then raised by 20 gives 170, the other way round 180.
            radius_ *= strToFloat(value);
            break;
        case kAddRadius:
            radius_ += strToFloat(value);
            break;
        case kHealthKey:
            // Sets the base, the full and the current health together, so applying this key also
            // heals the unit completely.
            defaultHealth_ = health_ = strToFloat(value);
            setCurrentHealth(health_);
            break;
        case kVelocity:
            mover_.setVelocity(strToFloat(value));
            // The default must follow, because update() computes the speed from it every frame and
            // would otherwise bring the old speed back.
            mover_.setDefaultVelocity(mover_.getVelocity());
            break;
        case kUnitType:
            type_ = strToUnitType(value);
            break;
        case kTargetTypes:
            // The bits join those already set, whereas "allowtargets" below replaces its mask.
            targetTypes_ |= parseBits(value, strToUnitType);
            break;
        case kEffectOnShoot:
            effectOnShoot_ = value;
            break;
        case kMaxLevel:
            maxLevel_ = strTo<std::uint32_t>(value);
            break;
        case kDamageBySector:
            damageBySector_ = strToBool(value);
            break;
        case kSectorAngle:
            damageBySectorAngle_ = strToFloat(value);
            break;
        case kMaxTargets:
            maxTargets_ = strToInt(value);
            break;
        case kUnitLayerKey:
            unitLayer_ = value.empty() ? UnitLayer::any : strToUnitLayer(value);
            break;
        case kSoundOnMove:
            soundMove_ = Macros::parse(value);
            break;
        case kLifeCost:
            lifeCost_ = strToInt(value);
            break;
        case kDamageColor:
            damageColor_ = strToInt(value);
            break;
        case kAllowTargets:
            allowTargets_ = parseBits(value, strToUnitLayer);
            break;
        case kAdditionalZorder:
            additionalZorder_ = strToInt(value);
            break;
        case kExp:
            exp_ = strToFloat(value);
            break;
        case kBullet:
            bulletFile_ = value;
            break;
        case kBulletParams:
            parseBulletParams(value);
            break;
        case kBulletParams0:
            showMessageBox("use new style", "Unit xml loading");
            break;
        case kCriticalProbability:
            criticalProbability_ = strToFloat(value);
            break;
        case kCriticalMultiplier:
            criticalMultiplier_ = strToFloat(value);
            break;
        case kFireDelay:
            // Goes through setFireDelay() so that the firing animations are stretched to the new
            // delay as well.
            setFireDelay(strToFloat(value));
            break;
        // The multiplier acts on the rate of fire, so it divides the delay: 0.8 seconds with a
        // multiplier of 2 becomes 0.4.
        case kMulFireDelay:
            // A multiplier of 0 would make the delay infinite.
            if (float multiplier = strToFloat(value); multiplier != 0)
                setFireDelay(getReadyfireDelay() / multiplier);
            break;
        case kAddFireDelay:
            break;
        case kFireVolume:
            // Also fills the current burst, even in the middle of firing.
            setChargeVolume(strToInt(value));
            break;
        case kCharging:
            setChargingDuration(strToFloat(value));
            break;
        case kAllowMenu:
            getParamCollection().set("showmenu", value);
            break;
        case kTurnOnAttack:
            turnOnAttack_ = strToBool(value);
            break;
        case kPhisicsDamping:
            phisicsDamping_ = strToFloat(value);
            break;
        case kPhisicsBodyRadius:
            phisicsBodyRadius_ = strToFloat(value);
            break;
        case kCardName:
            cardName_ = value;
            break;
        case kGenerateGearsCount:
            generateGears_ = strToInt(value);
            break;
        case kAddGenerateGearsCount:
            generateGears_ += strToInt(value);
            break;
        case kGenerateGears:
            // This key is a command: it pays out the gears at once and ignores its value. The
            // count must therefore be set before it.
            generateGears();
            break;
        case kRandomTarget:
            isRandomTarget_ = strToBool(value);
            break;
        // Not a key but the size of the enum; the range checks in front of applyKey() keep it from
        // arriving here.
        case kKeyCount:
            return false;
    }
    return true;
}

// The text holds entries split by "|", each with angle, rotation and offset split by commas. The
// offset reaches strToPoint() as a single field, so it cannot contain a comma itself.
void Unit::parseBulletParams(std::string_view text) {
    std::vector<std::string> items;
    split(items, text, '|');
    for (const std::string& item : items) {
        if (item.empty()) continue;
        std::vector<std::string> fields;
        split(fields, item, ',');
        // Fills missing fields with empty strings and drops extra ones, so the three reads below
        // stay in range.
        fields.resize(3);
        BulletParams params;
        int angle = strToInt(fields[0]);
        params.angle = float(angle);
        params.rotation = float(strToInt(fields[1]));
        params.offset = strToPoint(fields[2]);
        // Entries are appended, so two with the angle 45 both stay under 45 in the order read, and
        // loading more text adds to the earlier entries.
        bulletParams_[angle].push_back(params);
    }
}

NodeExt::Callback Unit::get_callback_by_description(const std::string& description) {
    static constexpr std::string_view kPush = "push_event:";
    // Only "push_event:" descriptions are served; "push_event:die" looks up the event "die".
    // Another prefix, or an event with a negative id, gives an empty callback.
    if (description.compare(0, kPush.size(), kPush) != 0) return {};
    FiniteState::Event& event = MachineExt::event(std::string_view(description).substr(kPush.size()));
    int id = event.get_name();
    if (id < 0) return {};
    // The callback only queues the event, which takes effect at the next process(). It does not
    // hold the unit, so it must not be called after the unit is destroyed.
    return [this, id](engine::Ref*) { push_event(id); };
}

// --- Per frame

void Unit::update(float dt) {
    // A skill run by the board may take over the whole frame; then the machine, the effects and
    // the lasting damage all stand still.
    if (gameBoard_ && gameBoard_->updateUnitSkills(this, dt)) return;
    int state = current_state_id();
    // Turning comes before the machine, so a shot fired in this frame already uses the new angle.
    // While moving, the direction belongs to the mover, and a dying or entering unit does not aim.
    if (turnOnAttack_ && state != state_move && state != state_death && state != state_enter) turn();
    MachineUnit::update(dt);
    if (!isComputeDamage_) return;
    effect_.update(dt);
    // Computed from the default speed, not the present one, so a slowdown does not pile up: 100 at
    // a rate of 0.5 stays 50 on every frame. The machine has already moved the unit, so the new
    // speed counts from the next frame.
    mover_.setVelocity(mover_.getDefaultVelocity() * effect_.computeMoveVelocityRate());
    applyTimedDamage(dt);
}

void Unit::turn() {
    if (targets_.empty()) return;
    engine::Vec2 direction = (targets_.front()->getPosition() - getPosition()).normalized();
    mover_.setDirection(direction);
    // Setting a direction alone does not show it; this call runs the rotation event with the
    // position unchanged.
    on_mover(getPosition(), direction);
}

void Unit::setPosition(const engine::Vec2& position) {
    engine::Node::setPosition(position);
    // The mover keeps its own location, and without this the next step would start from the old
    // place. on_mover() sets the node's position directly, since there the mover is the source.
    mover_.setLocation(position, false);
}

// --- Targets

void Unit::capture_targets(const Targets& targets) {
    // The caller may pass the unit's own list, which needs no copy. The first entry is the one the
    // machine and turn() work with; an empty list counts as losing the target.
    if (&targets != &targets_) targets_ = targets;
    capture_target(targets_.empty() ? nullptr : targets_.front().get());
}

void Unit::clear() {
    targets_.clear();
    forgetTarget();
    currentDamager_ = nullptr;
    skills_.clear();
    healthIndicator_ = nullptr;
    healthBars_ = nullptr;
    // Comes last, so the sleep callbacks run on a unit that has already let go of its targets,
    // skills and indicator.
    start(state_sleep);
}

void Unit::releaseUnits() {
    // The list holds its units by counted pointers, so two units aiming at each other would keep
    // each other alive. Unlike clear(), this leaves the indicator and the machine's state alone.
    targets_.clear();
    forgetTarget();
    currentDamager_ = nullptr;
    // A skill may hold a unit too (a sniper its target).
    skills_.clear();
}

void Unit::inheritUnit(Unit* other) {
    if (other) inheritMachine(*other);
}

// --- Movement

void Unit::moveByRoute(const RoutePoints& points) {
    // The route starts where the unit stands, so it does not jump to the first point of the road.
    RoutePoints route{getPosition()};
    float best = 99999;
    std::size_t nearest = points.size();
    for (std::size_t i = 0; i < points.size(); ++i) {
        float distance = points[i].distance(getPosition());
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    // The nearest point itself is skipped, so the unit does not turn back to it: at x 90 on points
    // 0, 100 and 200 the route is 90, 200. With no points, or with the last one nearest, only the
    // unit's own position remains.
    if (nearest < points.size()) route.insert(route.end(), points.begin() + long(nearest) + 1, points.end());
    mover_.setRoute(route);
}

void Unit::on_mover(const engine::Vec2& position, const engine::Vec2&) {
    engine::Node::setPosition(position);
    int angle = int(mover_.getCurrentAngle());
    bool standingCreep = type_ == UnitType::creep && mover_.getVelocity() <= 0;
    // Events run only when the whole-number angle changes, so the animation is not restarted on
    // each step. A creep without speed keeps the look it has.
    if (angle != lastAngle_ && !standingCreep) {
        lastAngle_ = angle;
        int state = current_state_id();
        bool turning = state == state_readyfire || state == state_stop;
        // A firing or standing unit tries its "turn_" event first and falls back to "on_rotate"
        // when that one is not handled.
        if (!turning || !runEventNamed("turn_%d", angle)) runEventNamed("on_rotate%d", angle);
    }
    // A lower y gives a higher order, so a unit at y 100 is drawn over one at y 300. Flying units
    // get a fixed order instead of one that follows y.
    int z = unitLayer_ == UnitLayer::sky ? 9000 : int(-position.y);
    setLocalZOrder(z + additionalZorder_);
}

void Unit::on_movefinish() {
    // Only queued: the mover calls this from inside the machine's own update, and the state
    // changes at the next one.
    stop();
    moveFinished_ = true;
}

void Unit::move_update(float dt) {
    mover_.update(dt);
}

// --- Damage

void Unit::setCurrentHealth(float value) {
    // The value is neither limited nor tested for death; the callers compare it before and after
    // to report a kill. Observers get the scaled full health along with it.
    currentHealth_ = value;
    if (!observerHealth_.empty()) observerHealth_.pushevent(currentHealth_, defaultHealth_ * rate_);
    updateHealthIndicator();
}

void Unit::setCurrentArmor(float value) {
    // Damage may take off more than is left, so the armour ends at zero.
    effect_.setArmor(std::max(value, 0.f));
    updateHealthIndicator();
}

void Unit::updateHealthIndicator() {
    if (!healthIndicator_) return;
    float armor = effect_.getArmor();
    float full = defaultHealth_ * rate_;
    // Shown only while armour or health is partly used up: at a full health of 100, 60 shows it,
    // while 100 or 0 hides it unless the armour is damaged.
    bool visible = (armor > 0 && armor < defaultArmor_) || (currentHealth_ > 0 && currentHealth_ < full);
    healthIndicator_->setVisible(visible);
    if (!healthBars_) return;
    // A full value of zero is replaced by 1, here and for the armour, to avoid dividing by zero.
    healthBars_->setProgressHealth(currentHealth_ / (health_ != 0 ? health_ : 1.f));
    healthBars_->displayArmor(armor > 0);
    if (armor > 0) healthBars_->setProgressArmor(armor / (defaultArmor_ != 0 ? defaultArmor_ : 1.f));
}

void Unit::on_damage(float amount, int colour) {
    if (!observerDamage_.empty()) observerDamage_.pushevent(amount, colour);
}

void Unit::applyDamage(Unit* attacker, int colour, float factor, bool critical) {
    if (!attacker) return;
    // Both may leave the board's lists inside this hit.
    IntrusivePtr<Unit> holdTarget(this), holdAttacker(attacker);
    currentDamager_ = attacker;
    std::string_view text;
    float damage = 0, absorbed = 0;
    effect_.computeDamage(attacker->effect_, text, damage, absorbed);
    // All factors multiply: a distance factor of 0.5, a rage of 2 and a critical multiplier of 3
    // turn 10 damage into 30. Armour loss scales with it.
    float m = factor * attacker->damageRate_ * (critical ? attacker->criticalMultiplier_ : 1.f);
    damage *= m;
    absorbed *= m;
    // Reflection is told by its text: a reflected hit that armour took whole has no sign to show it.
    if (text == "reflection") {
        // Reflected amounts arrive negative; turned positive, they are taken from the attacker
        // below.
        damage = -damage;
        absorbed = -absorbed;
        // Noted before the hit so that only the one that takes health to zero reports a kill;
        // later hits on a dead unit would count it again.
        bool wasAlive = attacker->currentHealth_ > 0;
        attacker->effect_.applyEffects(effect_, colour);
        attacker->setCurrentArmor(attacker->getCurrentArmor() - absorbed);
        attacker->setCurrentHealth(attacker->currentHealth_ - damage);
        attacker->on_damage(damage, colour);
        if (gameBoard_ && wasAlive && attacker->currentHealth_ <= 0) gameBoard_->onKill(this, attacker);
    } else {
        // Spreads the damage by up to a tenth either way, so 50 becomes 45 to 55. Amounts up to 1
        // stay exact, and the armour loss is not varied.
        if (damage > 1) damage = float(engine::Random::rangeInt(90, 110)) * damage / 100;
        bool wasAlive = currentHealth_ > 0;
        effect_.applyEffects(attacker->effect_, colour);
        // The shield rate is applied after the spread and to both parts, so at 0.5 a hit of 50
        // costs 25.
        damage *= damageTakenRate_;
        absorbed *= damageTakenRate_;
        setCurrentArmor(getCurrentArmor() - absorbed);
        setCurrentHealth(currentHealth_ - damage);
        on_damage(damage, colour);
        if (gameBoard_) {
            // A skill may let go of itself while it counts the hit: walk a copy.
            if (!skills_.empty()) {
                Skills skills = skills_;
                for (const IntrusivePtr<UnitSkill>& skill : skills) skill->onDamage(damage, colour);
            }
            // Health is read again after the skills have run, so a skill that restores it in
            // onDamage() prevents the kill.
            if (wasAlive && currentHealth_ <= 0) gameBoard_->onKill(attacker, this);
        }
    }
    // The text is a view without a guaranteed end mark, so its length is passed with it. The event
    // runs on the unit that was hit, even when the hit was reflected.
    if (!text.empty()) runEventNamed("show_%.*s", int(text.size()), text.data());
}

void Unit::applyDamageToTarget(Unit* target, int colour) {
    if (damageBySector_) {
        // In sector mode the board finds the units that are hit, so the given target is not used
        // and may be null.
        if (gameBoard_) gameBoard_->applyDamageBySector(this, colour, false);
        return;
    }
    if (!target) return;
    target->applyDamage(this, colour, 1, false);
    if (gameBoard_ && gameBoard_->getGameLayer())
        gameBoard_->getGameLayer()->createShootEffect(this, target, effectOnShoot_);
}

void Unit::applyTimedDamage(float dt) {
    // update() has already advanced the effect for this frame, so only the damage is taken here;
    // applyDamageExtended() advances it itself. Using both in one frame would count the time
    // twice.
    float e = effect_.computeExtendedDamage(dt) * damageTakenRate_;
    if (e == 0) return;
    setCurrentHealth(currentHealth_ - e);
    on_damage(e, effect_.getLastColour());
}

void Unit::applyDamageExtended(float dt, int colour) {
    effect_.update(dt);
    float e = effect_.computeExtendedDamage(dt) * damageTakenRate_;
    if (e == 0) return;
    setCurrentHealth(currentHealth_ - e);
    on_damage(e, colour);
}

void Unit::forceShoot(Unit* target, const BattleEffect& effect) {
    // The unit borrows another effect and a single target for one shot. The copies keep its own
    // until the end and also hold the old targets alive while on_shoot() runs.
    Targets saved = targets_;
    BattleEffect own = effect_;
    effect_.copyFrom(effect);
    targets_.assign(1, IntrusivePtr<Unit>(target));
    on_shoot(0);
    effect_.copyFrom(own);
    targets_ = std::move(saved);
}

// --- Levels and upgrades

void Unit::applyCardLevels() {
    UnitCardSource* source = UnitCardSource::installed();
    std::string card = getCardName();
    // Without a card source, or for a card it does not know, the values from the unit's own
    // description stay untouched.
    if (!source || !source->knows(card)) return;
    source->reload();
    unsigned level = source->highestLevel(card);
    upgrades_.clear();
    for (UnitCardSource::Track& data : source->tracks(card)) {
        UpgradeTrack track;
        track.data = std::move(data);
        // Counts the steps the player's card level opens: with required levels 1, 3 and 6 and a
        // card level of 4, two are available.
        for (unsigned cardLevel : track.data.stepCardLevels) track.available += cardLevel <= level;
        upgrades_.push_back(std::move(track));
    }
    applyUpgrade();
}

void Unit::applyUpgrade() {
    // Cleared first, since the values are applied anew on each upgrade and the effect's "add" keys
    // would otherwise pile up.
    effect_.clear();
    UnitCardSource* source = UnitCardSource::installed();
    std::string card = getCardName();
    if (source && source->knows(card)) {
        // At least 1, because the levels are stored from index 0 and level - 1 must not fall below
        // it.
        unsigned level = std::max(source->highestLevel(card), 1u);
        const std::vector<UnitCardSource::KeyValues>* levels = source->cardLevels(card);
        if (levels && levels->size() >= level)
            for (const auto& [key, value] : (*levels)[level - 1]) setProperty(key, value);
    }
    // The steps come after the card level, so where both set the same key the step wins; a later
    // track likewise wins over an earlier one.
    for (const UpgradeTrack& track : upgrades_)
        if (track.current < track.data.steps.size())
            for (const auto& [key, value] : track.data.steps[track.current]) setProperty(key, value);
}

void Unit::upgrade(unsigned index) {
    if (index >= upgrades_.size()) return;
    UpgradeTrack& track = upgrades_[index];
    // The last step is the limit: with four steps current stops at 3. Whether the card level
    // allows the step is not tested here; isUpgradeAvailabled() answers that.
    if (track.current + 1 >= track.data.steps.size()) return;
    ++track.current;
    applyUpgrade();
}

unsigned Unit::getCurrentUpgradeLevel(unsigned index) const {
    return index < upgrades_.size() ? upgrades_[index].current : 0;
}

unsigned Unit::getMaxUpgradeLevel(unsigned index) const {
    // An empty list is handled apart, as size() - 1 would wrap around to a huge number.
    if (index >= upgrades_.size() || upgrades_[index].data.steps.empty()) return 0;
    return unsigned(upgrades_[index].data.steps.size() - 1);
}

bool Unit::isUpgradeAvailabled(unsigned index) const {
    // With two steps available the answer is true at step 0 and false at step 1, even if the track
    // has more steps.
    return index < upgrades_.size() && upgrades_[index].current + 1 < upgrades_[index].available;
}

bool Unit::isCanUpgrade(unsigned index) const {
    if (index >= upgrades_.size()) return false;
    const UpgradeTrack& track = upgrades_[index];
    return !track.data.steps.empty() && track.current + 1 < track.data.steps.size();
}

std::string Unit::getUpgradeParameter(unsigned index, unsigned step, const std::string& key) const {
    // An unknown track, step or key gives an empty string, so the caller cannot tell it from an
    // empty value.
    if (index >= upgrades_.size() || step >= upgrades_[index].data.steps.size()) return {};
    for (const auto& [name, value] : upgrades_[index].data.steps[step])
        if (name == key) return value;
    return {};
}

void Unit::generateGears() {
    if (gameBoard_) gameBoard_->addLevelScore(generateGears_);
    // Publishes the amount as a macro, so texts and events can show what was paid. This happens
    // even without a board.
    Macros::set("generate_gears_count", intToStr(generateGears_));
}

std::string Unit::getCardName() const {
    return cardName_.empty() ? getName() : cardName_;
}

void Unit::setFireDelay(float seconds) {
    setReadyfireDelay(seconds);
    // Each of the four diagonal firing animations is stretched to last one delay. A missing
    // action, or one that cannot be stretched, stays as it is.
    for (const char* name : {"animate_fire045", "animate_fire135", "animate_fire225", "animate_fire315"})
        if (engine::Action* action = getAction(name).get())
            if (IntrusivePtr<engine::Action> stretched = retimed(action, seconds)) setAction(name, stretched);
}

void Unit::setChargingDuration(float seconds) {
    setChargingDurationValue(seconds);
    // The idle animations are matched to the reload time in the same way as the firing ones to the
    // delay.
    for (const char* name : {"animate_idle045", "animate_idle135", "animate_idle225", "animate_idle315"})
        if (engine::Action* action = getAction(name).get())
            if (IntrusivePtr<engine::Action> stretched = retimed(action, seconds)) setAction(name, stretched);
}

void Unit::setRate(float rate) {
    rate_ = rate;
    // Starts from the base health, so repeated calls do not compound: 100 at a rate of 1.5 gives
    // 150 each time. The unit is also healed to that value.
    health_ = defaultHealth_ * rate;
    setCurrentHealth(health_);
}

// --- Machine hooks

bool Unit::runEventNamed(const char* format, ...) {
    char name[96];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(name, sizeof name, format, args);
    va_end(args);
    if (length < 0) return false;
    // vsnprintf returns the length the full name would have had, so it is cut to the 95 characters
    // that fit. The result tells whether the event was handled, which on_mover() uses for its
    // fallback.
    return runEvent(std::string_view(name, std::min<std::size_t>(std::size_t(length), sizeof name - 1)));
}

void Unit::on_shoot(unsigned index) {
    // A critical shot lands at once, projectiles or not.
    if (engine::Random::unit() < criticalProbability_) {
        runEvent("on_shoot_critical");
        // The angle is the last one shown by on_mover(), so the effect matches the picture. The
        // critical hit goes to the whole sector, even for a unit that otherwise hits single
        // targets.
        runEventNamed("on_shoot_critical_byangle%d", lastAngle_);
        if (gameBoard_) gameBoard_->applyDamageBySector(this, damageColor_, true);
        return;
    }
    runEvent("on_shoot");
    // Events go out from general to specific, so a description can react to any of them: shot 1 at
    // 45 degrees also runs "on_shoot1", "on_shoot1_byangle45" and "on_shoot_byangle45".
    runEventNamed("on_shoot%u", index);
    runEventNamed("on_shoot%u_byangle%d", index, lastAngle_);
    runEventNamed("on_shoot_byangle%d", lastAngle_);
    if (bulletFile_.empty())
        shootInstantly();
    else
        shootBullets(index);
}

void Unit::shootBullets(unsigned index) {
    // The board may take a target off while the bullets join it: walk a copy.
    Targets targets = targets_;
    for (const IntrusivePtr<Unit>& target : targets) {
        // Each target gets its own bullet for this shot. The board takes it in like a unit, and a
        // bullet that could not be made is passed over.
        IntrusivePtr<Bullet> bullet = Bullet::fire(this, target.get(), index);
        if (bullet && gameBoard_) gameBoard_->addUnit(bullet.get());
    }
}

void Unit::shootInstantly() {
    if (damageBySector_) {
        // One call covers the sector, however many targets are captured; looping over them would
        // repeat the hit.
        if (gameBoard_) gameBoard_->applyDamageBySector(this, damageColor_, false);
        return;
    }
    // A hit may end a target's place on the board: walk a copy.
    Targets targets = targets_;
    for (const IntrusivePtr<Unit>& target : targets) applyDamageToTarget(target.get(), damageColor_);
}

void Unit::on_sleep() {
    runEvent("on_sleep");
}

void Unit::on_cocking() {
    runEvent("on_cocking");
}

void Unit::on_relaxation() {
    runEvent("on_relaxation");
}

void Unit::on_readyfire(float) {
    runEvent("on_readyfire");
}

void Unit::on_charging() {
    runEvent("on_charging");
    runEventNamed("on_charging_%u", mover_.getCurrentAngle());
}

void Unit::on_waittarget() {
    runEvent("on_waittarget");
    runEventNamed("on_waittarget_%u", mover_.getRandomAngle());
}

void Unit::on_waittarget_finish() {
    runEvent("on_waittarget_finish");
    runEventNamed("on_waittarget_finish_%u", mover_.getRandomAngle());
    // Asks the machine to move on once waiting ends; a unit without a route then stops itself in
    // on_move().
    move();
}

void Unit::on_move() {
    if (mover_.getRoute().empty()) {
        // Without a route the mover would never report its end, so the unit asks for the stop
        // itself.
        stop();
        return;
    }
    // No real angle equals -1, so the first step of the mover runs the rotation event even if the
    // direction is unchanged.
    lastAngle_ = -1;
    if (currentHealth_ > 0) {
        if (!isMoving_) runEvent("on_move");
        moveFinished_ = false;
        // A negative handle means that no loop is playing; the test keeps a second one from
        // starting when the state is entered again.
        if (!soundMove_.empty() && moveSound_ < 0)
            moveSound_ = AudioEngine::shared().playEffect(soundMove_, true);
    }
}

void Unit::on_stop() {
    // A dead unit does not play its standing event, but its sound is stopped and its angle reset
    // all the same.
    if (currentHealth_ > 0 && !isMoving_) runEvent("on_stop");
    stopMoveSound();
    lastAngle_ = -1;
}

void Unit::on_die() {
    push_event(event_notarget);
    runEvent("on_die");
    runEventNamed("on_die%u", mover_.getCurrentAngle());
    // Written directly, not through setCurrentHealth(), so neither the health observers nor the
    // indicator are told.
    currentHealth_ = 0;
    stopMoveSound();
    // A skill may remove itself on its holder's death, so the loop walks a copy.
    Skills skills = skills_;
    for (const IntrusivePtr<UnitSkill>& skill : skills) skill->onHolderDeath();
}

void Unit::on_die_finish() {
    // The board may drop the last reference in death(), and the unit must outlive the callback it
    // is still running.
    IntrusivePtr<Unit> hold(this);
    runEvent("on_die_finish");
    if (gameBoard_) gameBoard_->death(this);
}

void Unit::on_enter() {
    runEvent("on_enter");
}

void Unit::stopMoveSound() {
    // Can be called at any time: the handle returns to -1 after the first stop, so stopping, dying
    // and destruction may follow each other.
    if (moveSound_ < 0) return;
    AudioEngine::shared().stopEffect(moveSound_);
    moveSound_ = -1;
}
