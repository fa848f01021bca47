#include "battle/routes/Mover.h"

#include <cmath>
#include <cstdlib>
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
    if (route_.empty()) {
        onFinish();
        return;
    }
    engine::Vec2 heading = route_.size() > 1 ? (route_[1] - route_[0]).normalized() : engine::Vec2{1, 0};
    setDirection(heading);
    setLocation(route_[0], true);
}

void Mover::setLocation(const engine::Vec2& point, bool notify) {
    engine::Vec2 heading = (point - position_).normalized();
    position_ = point;
    setDirection(heading);
    if (notify && onChangePosition_) onChangePosition_(position_, direction_);
}

void Mover::setDirection(const engine::Vec2& heading) {
    if (allowAngles_.empty()) return;
    if (angleThreshold_ == 0) {
        float d = getDirectionByVector(heading);
        while (d < 0) d += 360;
        float best = 1e9f;
        for (unsigned angle : allowAngles_) {
            float a = float(angle);
            float diff = std::min(std::fabs(a - d), std::fabs(a - (d + 360)));
            if (diff <= best) {
                best = diff;
                currentAngle_ = angle;
            }
        }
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
        setLocation(position_ + delta * step * k, true);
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
