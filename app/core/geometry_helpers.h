#pragma once

#include <vector>

#include "engine/core/Geometry.h"

// Angle from vector a to vector b in degrees, positive clockwise.
float getAngle(engine::Vec2 a, engine::Vec2 b);
// getAngle((1, 0), v).
float getDirectionByVector(engine::Vec2 v);

// The segment helpers treat a segment whose ends coincide as the point a, so a route with a
// repeated point never yields NaN.

// Distance of p from the infinite line through a and b.
float getDistance(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b);
// The foot of p on the segment, or (0, 0) when it falls outside the segment.
engine::Vec2 nearestPointOnLineSegment(engine::Vec2 a, engine::Vec2 b, engine::Vec2 p);
// Distance from p to its foot on the segment, or 1e37 when the foot falls outside the segment.
float distanse_pointToLineSegment(engine::Vec2 a, engine::Vec2 b, engine::Vec2 p);

// A point on the circle of radius r around center, at a uniformly random angle (lrand48).
engine::Vec2 getRandPointInPlace(engine::Vec2 center, float r);
// Replaces points with count points evenly spread on the circle of radius r around the origin,
// the first at startDegrees; a count of 0 or less leaves it empty.
void computePointsByRadius(std::vector<engine::Vec2>& points, float r, int count, float startDegrees);
