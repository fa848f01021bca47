#pragma once

#include "engine/core/Geometry.h"

// How a node is fitted into a box: the scales that make its content size match `boundingSize`,
// by the mode, then clamped by the limits (-1 means no limit).
struct Strech {
    enum class Mode { min = 0, max = 1, x = 2, y = 3, xy = 4, none = 5 };

    Mode mode = Mode::none;
    engine::Size boundingSize;
    float maxScaleX = -1;
    float maxScaleY = -1;
    float minScaleX = -1;
    float minScaleY = -1;

    bool operator==(const Strech&) const = default;
};

// A node that keeps the rule last applied to it, to apply it again when its content changes.
class StrechHolder {
public:
    virtual ~StrechHolder() = default;
    virtual void setStretch(const Strech& rule) = 0;
};
