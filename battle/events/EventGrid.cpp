/*
 * Marks cells of the board's path grid as passable or not, one rectangle after another. The
 * rectangles share a single "passed" value, read when the event runs, so the order of the
 * parameters does not matter.
 */
#include "battle/events/EventGrid.h"

#include "app/core/conversions.h"
#include "battle/board/GameBoard.h"
#include "battle/events/BoardOfNode.h"

void EventGrid::setParam(const std::string& name, const std::string& value) {
    // Each "grid_rect" adds a rectangle to the earlier ones.
    if (name == "grid_rect")
        rects_.push_back(strToRect(value));
    else if (name == "passed")
        passed_ = strToBool(value);
    else if (name.rfind("grid_", 0) != 0)
        EventBase::setParam(name, value);
}

std::string EventGrid::getParam(const std::string& name) const {
    if (name == "passed") return toStr(passed_);
    return {};
}

void EventGrid::execute(NodeExt* owner) {
    GameBoard* board = boardOfNode(getTarget(owner));
    AStarGrid* grid = board ? board->getGrid() : nullptr;
    if (!grid) return;
    // Fractions are cut off, and a rectangle of 2, 3, 2, 1 covers the cells (2, 3) and (3, 3).
    for (const engine::Rect& rect : rects_)
        for (int i = 0; i < int(rect.size.width); ++i)
            for (int j = 0; j < int(rect.size.height); ++j)
                grid->setPassed(int(rect.origin.x) + i, int(rect.origin.y) + j, passed_);
}
