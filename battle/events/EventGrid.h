#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "framework/core/EventBase.h"

// Opens or closes rectangles of cells of the board's path grid ("grid_rect": x, y, width, height
// in cells; "passed").
class EventGrid : public EventBase {
public:
    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;

private:
    std::vector<engine::Rect> rects_;
    bool passed_ = false;
};
