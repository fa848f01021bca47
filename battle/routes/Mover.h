#pragma once

#include <functional>
#include <vector>

#include <pugixml.hpp>

#include "battle/routes/TripleRoute.h"
#include "engine/core/Geometry.h"

// Walks a unit along a polyline at its velocity, picks which of the unit's drawing directions
// matches its heading, and reports every position change to the unit.
class Mover {
public:
    using OnChangePosition = std::function<void(const engine::Vec2& position, const engine::Vec2& direction)>;
    using OnFinish = std::function<void()>;

    virtual ~Mover() = default;

    // The "mover" element: params/allowangles and params/thresold.
    void load(const pugi::xml_node& element);

    // An empty list finishes at once.
    void setRoute(const RoutePoints& points);
    const RoutePoints& getRoute() const { return route_; }
    void setLocation(const engine::Vec2& point, bool notify);
    const engine::Vec2& getLocation() const { return position_; }
    void setDirection(const engine::Vec2& heading);
    const engine::Vec2& getDirection() const { return direction_; }
    void update(float dt);
    void onFinish();
    // A uniformly drawn allowed angle (lrand48), 0 without angles.
    unsigned getRandomAngle() const;

    // The duel's segment sync: the peer's segment nudges the velocity by 10 %.
    void setRouteCurrentSegment(unsigned segment) { syncSegment_ = segment; }
    unsigned getRouteCurrentSegment() const { return currentSegment_; }
    void setRouteCurrentSegmentPercent(float);
    // Squared-length share of the current segment walked; 0 on a segment of no length.
    float getRouteCurrentSegmentPercent() const;

    virtual float getVelocity() const { return velocity_; }
    virtual void setVelocity(float velocity) { velocity_ = velocity; }
    virtual float getDefaultVelocity() const { return defaultVelocity_; }
    virtual void setDefaultVelocity(float velocity) { defaultVelocity_ = velocity; }
    virtual const std::vector<unsigned>& getAllowAngles() const { return allowAngles_; }
    virtual void setAllowAngles(const std::vector<unsigned>& angles) {
        allowAngles_ = angles;
        steadySegment_ = kNoSegment;
    }
    virtual unsigned getAngleThresold() const { return angleThreshold_; }
    virtual void setAngleThresold(unsigned threshold) {
        angleThreshold_ = threshold;
        steadySegment_ = kNoSegment;
    }
    virtual unsigned getCurrentAngle() const { return currentAngle_; }
    virtual void setCurrentAngle(unsigned angle) {
        currentAngle_ = angle;
        steadySegment_ = kNoSegment;
    }
    virtual const OnChangePosition& getOnChangePosition() const { return onChangePosition_; }
    virtual void setOnChangePosition(OnChangePosition callback) { onChangePosition_ = std::move(callback); }
    virtual const OnFinish& getOnFinish() const { return onFinish_; }
    virtual void setOnFinish(OnFinish callback) { onFinish_ = std::move(callback); }

private:
    static constexpr unsigned kNoSegment = ~0u;
    // The allowed angle nearest to a direction in degrees; current when none compares.
    unsigned nearestAllowedAngle(float degrees) const;
    void chooseDirection(const engine::Vec2& heading);
    void stepTo(const engine::Vec2& point, float stepLength);

    RoutePoints route_;
    // The segment along which the drawing direction is known not to change; kNoSegment for none.
    unsigned steadySegment_ = kNoSegment;
    // The shortest step that segment's direction was checked for.
    float steadyStep_ = 0;
    unsigned syncSegment_ = 0;
    unsigned currentSegment_ = 0;
    engine::Vec2 position_;
    engine::Vec2 direction_;
    float velocity_ = 0;
    float defaultVelocity_ = 0;
    std::vector<unsigned> allowAngles_;
    unsigned angleThreshold_ = 0;
    unsigned currentAngle_ = 0;
    OnChangePosition onChangePosition_;
    OnFinish onFinish_;
};
