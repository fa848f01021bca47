#pragma once

// What a unit's "health_indicator" child shows beside its visibility: the bars are drawn by the
// battle screen, which implements this; the unit only tells it the fractions.
class HealthIndicator {
public:
    virtual ~HealthIndicator() = default;
    virtual void setProgressHealth(float fraction) = 0;
    virtual void setProgressArmor(float fraction) = 0;
    virtual void displayArmor(bool visible) = 0;
};
