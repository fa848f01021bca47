#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

// Paints aimed areas over the map: routes, points and sectors drawn into one texture that stays
// until cleared.
class Highlighter : public engine::Node {
public:
    static Highlighter* create(float scaleFactor);
    bool init(float scaleFactor);

    void setScaleFactor(float f);
    void clear(const engine::Color4F& colour);
    void highRoute(const std::vector<engine::Vec2>& points, float width, const engine::Color3B& colour);
    void highPoints(const std::vector<engine::Vec2>& points, float radius, const engine::Color3B& colour);
    void highSector(engine::Vec2 centre, float radius, float direction, float width,
                    const engine::Color3B& colour);
    void drawContent(engine::Node* node);
};
