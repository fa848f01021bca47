#pragma once

#include <string>

#include "engine/core/Geometry.h"

namespace engine {
class Node;
}

// A clipped menu laying its items out on a grid, as the scene loader fills it: its `items`,
// its unclipped children and its layout properties.
class IScrollMenu {
public:
    virtual ~IScrollMenu() = default;

    virtual engine::Node* getItemByName(const std::string& name) = 0;
    // Adds a button with these images, font and text and an empty callback; null if none was made.
    virtual engine::Node* push(const std::string& imageN, const std::string& imageS,
                               const std::string& imageD, const std::string& font,
                               const std::string& text) = 0;
    virtual int getAlignedColumns() const = 0;
    virtual void align(int columns) = 0;
    // Where children that must not be clipped go.
    virtual engine::Node* getUnclippedLayer() = 0;

    virtual void setAlignedColumns(int columns) = 0;
    virtual void setAlignedStartPosition(engine::Vec2 position) = 0;
    virtual void setGridSize(engine::Size size) = 0;
    // Also sizes the clipped area.
    virtual void setScissorRect(const engine::Rect& rect) = 0;
    virtual void setScissorEnabled(bool enabled) = 0;
    virtual void setScrollEnabled(bool enabled) = 0;
    virtual void setAllowScrollByX(bool allow) = 0;
    virtual void setAllowScrollByY(bool allow) = 0;
    virtual void setMouseScrollEnabled(bool enabled) = 0;
    virtual void setMouseScrollSpeed(float speed) = 0;
};
