/*
 * Builds projectiles from a shooter's description, flies them and delivers their hit. fire() loads
 * the node first, because setParams() needs the loaded trajectory and body part to work out the
 * aim. In flight each readyfire_update() refreshes the target point, computes the next position,
 * turns and then moves. Arrival calls die() from inside that computation, and on_die() applies the
 * damage and may hang the bullet on its target. Shooter and target are held by reference until the
 * hit lets them go.
 */
#include "battle/units/Bullet.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "app/core/conversions.h"
#include "battle/board/GameBoard.h"
#include "battle/routes/RouteGeometry.h"
#include "framework/core/xmlLoader.h"

namespace {

enum Key : int { kTrajectory, kParabolicHeight, kSteering, kBodyPart, kParabolicDuration, kStuck, kKeyCount };

// The order must match Key: an index here is both the key and the offset from kBulletKeyBase.
constexpr const char* kKeyNames[kKeyCount] = {
    "trajectory", "parabolicheight", "steering", "bodypart", "parabolic_duration", "stuck",
};

// Booked with the scene loader after the unit's and the effect's keys.
constexpr int kBulletKeyBase = 1200;

// Within this distance of its target point a parabolic bullet keeps its rotation.
constexpr float kParabolicTurnDistance = 20;

int keyOf(std::string_view name) {
    for (int i = 0; i < kKeyCount; ++i)
        if (name == kKeyNames[i]) return i;
    return -1;
}

// Uniform in [−1, 1), from the C library's 48-bit generator.
float spread() {
    return float(lrand48()) / 2147483648.f * 2 - 1;
}

}  // namespace

Bullet* Bullet::create() {
    auto bullet = make_intrusive<Bullet>();
    return bullet->init() ? engine::autoreleased(std::move(bullet)) : nullptr;
}

// Gives a flight time between 0.3 and 0.7, so bullets without a duration of their own do not all
// land together.
Bullet::Bullet() : parabolicDuration_(std::max(0.5f + 0.2f * spread(), kMinParabolicDuration)) {}

void Bullet::bookProperties() {
    for (int i = 0; i < kKeyCount; ++i) xmlLoader::bookProperty(kKeyNames[i], kBulletKeyBase + i);
}

IntrusivePtr<Bullet> Bullet::fire(Unit* shooter, Unit* target, unsigned index) {
    BulletParams entry;
    const auto& byAngle = shooter->getBulletParams();
    // The angle is cut to a whole number to serve as the map key, so 44.9 looks up 44. A shot
    // index past the end of the list falls back to its first entry, and an angle with no entry
    // leaves the default rotation and offset.
    auto found = byAngle.find(int(shooter->getMover().getCurrentAngle()));
    if (found != byAngle.end() && !found->second.empty())
        entry = index < found->second.size() ? found->second[index] : found->second.front();
    IntrusivePtr<Bullet> bullet = xmlLoader::load_node<Bullet>(shooter->getBulletFile());
    if (!bullet) return nullptr;
    bullet->setGameBoard(shooter->getGameBoard());
    bullet->damageColour_ = shooter->getDamageColor();
    bullet->setParams(shooter, target, entry.rotation, shooter->getPosition() + entry.offset);
    bullet->setType(UnitType::skill);
    bullet->getEffect().copyFrom(shooter->getEffect());
    return bullet;
}

bool Bullet::setProperty(int id, const std::string& value) {
    if (id >= kBulletKeyBase && id < kBulletKeyBase + kKeyCount)
        return applyBulletKey(id - kBulletKeyBase, value);
    return Unit::setProperty(id, value);
}

bool Bullet::setProperty(const std::string& name, const std::string& value) {
    int key = keyOf(name);
    if (key >= 0) return applyBulletKey(key, value);
    return Unit::setProperty(name, value);
}

bool Bullet::applyBulletKey(int key, const std::string& value) {
    switch (Key(key)) {
        case kTrajectory:
            // An unknown name leaves the trajectory as it was.
            if (value == "line") trajectory_ = line;
            if (value == "parabolic") trajectory_ = parabolic;
            break;
        case kParabolicHeight:
            parabolicHeight_ = strToFloat(value);
            break;
        case kSteering:
            steering_ = strToBool(value);
            break;
        case kBodyPart:
            bodyPart_ = value;
            break;
        // The loaded value varies by up to 0.2 either way: 0.1 can come out as -0.1, which is then
        // raised to 0.01.
        case kParabolicDuration:
            // A duration of 0 or below would never let the bullet land.
            parabolicDuration_ = std::max(strToFloat(value) + 0.2f * spread(), kMinParabolicDuration);
            break;
        case kStuck:
            stuck_ = strToBool(value);
            break;
        case kKeyCount:
            return false;
    }
    return true;
}

// The order matters: the aim offset must be known before updateTargetPoint() uses it, and the
// start point before the first parabolic step.
void Bullet::setParams(Unit* shooter, Unit* target, float rotation, const engine::Vec2& point) {
    shooter_ = shooter;
    target_ = target;
    if (shooter) {
        setDamageBySector(shooter->getDamageBySector());
        setAllowTargets(shooter->getAllowTargets());
    }
    setType(UnitType::skill);
    aimOffset_ = bodyPartOffset(target);
    if (target) {
        std::string random = target->getParamCollection().get("random_bullet");
        if (!random.empty()) {
            // The point gives the full width and height of the scatter: (40, 20) shifts the aim by
            // up to 20 sideways and 10 up or down.
            engine::Vec2 v = strToPoint(random);
            float r1 = spread();
            float r2 = spread();
            aimOffset_ = aimOffset_ + engine::Vec2{r1 * v.x * 0.5f, r2 * v.y * 0.5f};
        }
    }
    startPoint_ = point;
    updateTargetPoint();
    prepare();
    moveTo(point);
    setRotation(rotation);
}

void Bullet::prepare() {
    // A height of 0 counts as not given, so a parabola cannot be made flat by setting 0.
    if (trajectory_ == parabolic && parabolicHeight_ == 0) parabolicHeight_ = 200;
    elapsed_ = 0;
}

void Bullet::updateTargetPoint() {
    // The point (0, 0) stands for "not set yet". A bullet that does not steer keeps the first
    // point it gets, while a steering one follows its target on each call; without a target the
    // last point stays.
    bool unset = targetPoint_.x == 0 && targetPoint_.y == 0;
    if ((target_ && unset) || (steering_ && target_)) targetPoint_ = target_->getPosition() + aimOffset_;
}

engine::Vec2 Bullet::bodyPartOffset(Unit* target) const {
    if (!target || bodyPart_.empty()) return {};
    return strToPoint(target->getParamCollection().get(bodyPart_));
}

// --- Flight

void Bullet::readyfire_update(float dt) {
    engine::Vec2 position = computePosition(dt);
    // The step may have ended in die(), and a stuck bullet then has a position in its new parent's
    // space. Moving it on would overwrite that position.
    if (isState(state_death)) return;
    turn(position);
    moveTo(position);
}

engine::Vec2 Bullet::computePosition(float dt) {
    updateTargetPoint();
    switch (trajectory_) {
        case line:
            return computePositionLine(dt);
        case parabolic:
            return computePositionParabolic(dt);
        default:
            return getPosition();
    }
}

engine::Vec2 Bullet::computePositionLine(float dt) {
    engine::Vec2 d = targetPoint_ - getPosition();
    float length = d.length();
    // With a velocity of 300 and dt of 0.02 the step is 6, so a bullet 4 away lands on the point.
    // A length of 0 takes the same branch, which keeps the division below from dividing by zero.
    float step = dt * getMover().getVelocity();
    // A full step lands on the point itself, so a bullet with no hit distance still arrives.
    engine::Vec2 position = step >= length ? targetPoint_ : getPosition() + d * (step / length);
    if (GameBoard::checkRadiusByEllipse(position, targetPoint_, getRadius())) {
        // The bullet moves before it dies because hit() measures the distance from its current
        // position.
        moveTo(position);
        die();
    }
    return position;
}

engine::Vec2 Bullet::computePositionParabolic(float dt) {
    elapsed_ += dt;
    float t = std::min(elapsed_ / parabolicDuration_, 1.f);
    // The arc is 0 at both ends and 1 halfway. At t = 0.25 it is 1 - 0.25 = 0.75, which lifts a
    // bullet of height 200 by 150 above the straight line.
    float arc = 1 - (2 * t - 1) * (2 * t - 1);
    engine::Vec2 position{startPoint_.x + (targetPoint_.x - startPoint_.x) * t,
                          startPoint_.y + (targetPoint_.y - startPoint_.y) * t + arc * parabolicHeight_};
    if (t >= 1) {
        moveTo(position);
        die();
    }
    return position;
}

void Bullet::turn(const engine::Vec2& position) {
    if (!target_) return;
    if (trajectory_ == line) {
        setRotation(getDirectionByVector(target_->getPosition() - position));
    } else if (trajectory_ == parabolic) {
        // Called before moveTo(), so getPosition() is still the old place and the difference is
        // this frame's movement.
        if (position.distance(targetPoint_) > kParabolicTurnDistance)
            setRotation(getDirectionByVector(position - getPosition()));
    }
}

void Bullet::moveTo(const engine::Vec2& position) {
    Unit::setPosition(position);
    // A smaller y gets a higher order and is drawn in front: y = 50 gives -50, y = 100 gives -100.
    // Bullets in the sky layer start from 9000 instead.
    int z = getUnitLayer() == UnitLayer::sky ? 9000 : int(-position.y);
    setLocalZOrder(z + getAdditionalZorder());
}

// --- The hit

void Bullet::on_die() {
    hit();
    Unit::on_die();
}

void Bullet::hit() {
    // Both references are cleared at the end, so a second call does nothing.
    if (!shooter_ || !target_) return;
    IntrusivePtr<Bullet> hold(this);
    IntrusivePtr<Unit> target = target_;
    // Measured to where the target is now, not to the point aimed at, so a target that has walked
    // out of the radius escapes unless damage goes by sector.
    float dist = getPosition().distance(target->getPosition() + bodyPartOffset(target.get()));
    // Taken again at the hit, so a change in the shooter's effect during the flight counts.
    getEffect().copyFrom(shooter_->getEffect());
    if (dist < getRadius() || getDamageBySector()) applyDamageToTarget(target.get(), damageColour_);
    if (stuck_) stickInto(target.get());
    shooter_ = nullptr;
    target_ = nullptr;
}

void Bullet::stickInto(Unit* target) {
    engine::Node* holder = target->getChildByName("bullet_node");
    if (!holder) holder = target;
    engine::Node* parent = getParent();
    // The world position must be read while the old parent is still there to convert it.
    engine::Vec2 world = parent ? parent->convertToWorldSpace(getPosition()) : getPosition();
    // Leaving the parent drops its reference, which could be the last one.
    IntrusivePtr<Bullet> hold(this);
    if (parent) removeFromParent(false);
    holder->addChild(this, -10);
    // Bypasses moveTo(), which would replace the order of -10 just given.
    engine::Node::setPosition(holder->convertToNodeSpace(world));
}
