#include "battle/routes/Mover.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "app/core/conversions.h"
#include "app/core/split.h"
#include "battle/routes/RouteGeometry.h"

namespace {

// Whether d lies strictly inside the arc (a − t, a + t), taken around the circle.
bool insideArc(float d, float a, float t) {
    float diff = std::fmod(std::fabs(d - a), 360.f);
    if (diff > 180) diff = 360 - diff;
    return diff < t;
}

}  // namespace

void Mover::load(const pugi::xml_node& element) {
    pugi::xml_node params = element.child("params");
    if (pugi::xml_node angles = params.child("allowangles")) {
        std::vector<std::string> items;
        split(items, angles.attribute("value").value(), ',');
        allowAngles_.clear();
        for (const std::string& item : items) allowAngles_.push_back(unsigned(strToInt(item)));
    }
    if (pugi::xml_node threshold = params.child("thresold"))
        angleThreshold_ = unsigned(strToFloat(threshold.attribute("value").value()));
    if (!allowAngles_.empty()) currentAngle_ = allowAngles_.front();
}

void Mover::setRoute(const RoutePoints& points) {
    route_ = points;
    currentSegment_ = 0;
    steadySegment_ = kNoSegment;
    if (route_.empty()) {
        onFinish();
        return;
    }
    engine::Vec2 heading = route_.size() > 1 ? (route_[1] - route_[0]).normalized() : engine::Vec2{1, 0};
    setDirection(heading);
    setLocation(route_[0], true);
}

void Mover::setLocation(const engine::Vec2& point, bool notify) {
    steadySegment_ = kNoSegment;
    engine::Vec2 heading = (point - position_).normalized();
    position_ = point;
    chooseDirection(heading);
    if (notify && onChangePosition_) onChangePosition_(position_, direction_);
}

void Mover::setDirection(const engine::Vec2& heading) {
    steadySegment_ = kNoSegment;
    chooseDirection(heading);
}

unsigned Mover::nearestAllowedAngle(float d) const {
    while (d < 0) d += 360;
    float best = 1e9f;
    unsigned nearest = currentAngle_;
    for (unsigned angle : allowAngles_) {
        float a = float(angle);
        float diff = std::min(std::fabs(a - d), std::fabs(a - (d + 360)));
        if (diff <= best) {
            best = diff;
            nearest = angle;
        }
    }
    return nearest;
}

void Mover::chooseDirection(const engine::Vec2& heading) {
    if (allowAngles_.empty()) return;
    if (angleThreshold_ == 0) {
        currentAngle_ = nearestAllowedAngle(getDirectionByVector(heading));
        return;
    }
    if (heading.x == 0 && heading.y == 0) return;
    float d = getDirectionByVector(heading);
    while (d < 0) d += 360;
    for (unsigned angle : allowAngles_) {
        if (insideArc(d, float(angle), float(angleThreshold_))) {
            currentAngle_ = angle;
            return;
        }
    }
}

// Walking one segment, the heading wavers only by the rounding of the positions, which turns it
// by far less than the margin below (a bound on that rounding many times over, for positions as
// large as the segment's ends and steps as short as this one, plus a twentieth of a degree). Once
// the heading's angle lies that far inside the range of one drawing direction, every later step of
// the segment that is no shorter would choose the same direction, and the angle is not worked out
// again.
void Mover::stepTo(const engine::Vec2& point, float stepLength) {
    if (steadySegment_ == currentSegment_ && stepLength >= steadyStep_) {
        position_ = point;
        if (onChangePosition_) onChangePosition_(position_, direction_);
        return;
    }
    steadySegment_ = kNoSegment;
    engine::Vec2 heading = (point - position_).normalized();
    position_ = point;
    chooseDirection(heading);
    if (angleThreshold_ == 0 && !allowAngles_.empty() && currentSegment_ < route_.size()) {
        const engine::Vec2& end = route_[currentSegment_];
        float size = std::max(std::fabs(point.x) + std::fabs(point.y), std::fabs(end.x) + std::fabs(end.y));
        float rounding = 16 * std::numeric_limits<float>::epsilon() * (size + 1) / stepLength;
        float margin = 0.05f + float(rounding * 180 / M_PI);
        float d = getDirectionByVector(heading);
        if (std::isfinite(margin) && nearestAllowedAngle(d - margin) == currentAngle_ &&
            nearestAllowedAngle(d + margin) == currentAngle_) {
            steadySegment_ = currentSegment_;
            steadyStep_ = stepLength;
        }
    }
    if (onChangePosition_) onChangePosition_(position_, direction_);
}

void Mover::update(float dt) {
    if (currentSegment_ >= route_.size() || velocity_ <= 0) return;
    float step = velocity_ * dt;
    engine::Vec2 delta;
    while (currentSegment_ < route_.size()) {
        delta = route_[currentSegment_] - position_;
        // Waypoints closer than one step are passed within this frame.
        if (delta.length() >= step) break;
        ++currentSegment_;
    }
    float length = delta.length();
    if (length > 0) {
        delta = delta / length;
        float k = (std::fabs(delta.x) + 1) / 2;
        stepTo(position_ + delta * step * k, step * k);
    }
    if (currentSegment_ == route_.size()) onFinish();
}

void Mover::onFinish() {
    if (onFinish_) onFinish_();
}

unsigned Mover::getRandomAngle() const {
    if (allowAngles_.empty()) return 0;
    return allowAngles_[std::size_t(lrand48()) % allowAngles_.size()];
}

void Mover::setRouteCurrentSegmentPercent(float) {
    if (currentSegment_ < 1 || currentSegment_ + 1 > route_.size()) return;
    if (currentSegment_ < syncSegment_)
        velocity_ *= 1.1f;
    else if (currentSegment_ > syncSegment_)
        velocity_ /= 1.1f;
}

float Mover::getRouteCurrentSegmentPercent() const {
    if (currentSegment_ == 0 || currentSegment_ >= route_.size()) return 0;
    const engine::Vec2& from = route_[currentSegment_ - 1];
    float segment = from.distanceSquared(route_[currentSegment_]);
    if (segment == 0) return 0;
    return position_.distanceSquared(from) / segment;
}
