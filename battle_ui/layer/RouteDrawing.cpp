/*
 * Collects the cells a player draws through and thins them to the corners that matter. Points and
 * cells are pushed, erased and cleared together, so one index names the same stop in both lists.
 */
#include "battle_ui/layer/RouteDrawing.h"

#include <cstdlib>

bool RouteDrawing::append(engine::Vec2 centre, Cell cell, engine::Vec2 origin) {
    engine::Vec2 last = points.empty() ? origin : points.back();
    if (last == centre) return false;
    points.push_back(centre);
    cells.push_back(cell);
    return true;
}

bool RouteDrawing::neighbours(const Cell& a, const Cell& b) {
    return (a.second == b.second && std::abs(a.first - b.first) == 1) ||
           (a.first == b.first && std::abs(a.second - b.second) == 1);
}

void RouteDrawing::simplify() {
    auto erase = [this](std::size_t i) {
        points.erase(points.begin() + long(i));
        cells.erase(cells.begin() + long(i));
    };
    // After an erase the steps differ in length, so one equal axis is enough: in (0,0), (2,0),
    // (3,0) the rows step 0 and 0, and (2,0) goes.
    for (std::size_t i = 1; i + 1 < cells.size();) {
        bool columns = cells[i + 1].first - cells[i].first == cells[i].first - cells[i - 1].first;
        bool rows = cells[i + 1].second - cells[i].second == cells[i].second - cells[i - 1].second;
        if (columns || rows)
            erase(i);
        else
            ++i;
    }
    // Cuts small detours: in (0,0), (1,0), (1,1), (0,1) the last cell touches the first, so both
    // middle cells go.
    for (std::size_t i = 0; i + 2 < cells.size();) {
        if (neighbours(cells[i], cells[i + 2]) ||
            (i + 3 < cells.size() && neighbours(cells[i], cells[i + 3])))
            erase(i + 1);
        else
            ++i;
    }
}

float RouteDrawing::length(engine::Vec2 origin) const {
    float total = 0;
    engine::Vec2 from = origin;
    for (engine::Vec2 point : points) {
        total += from.distance(point);
        from = point;
    }
    return total;
}

void RouteDrawing::clear() {
    points.clear();
    cells.clear();
}
