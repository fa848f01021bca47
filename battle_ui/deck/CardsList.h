#pragma once

#include "engine/core/Geometry.h"

// One row of collection cards in a deck editor: where it lies (in the editor's space), where its
// first card goes (moved by scrolling) and whether it must be laid out again.
struct CardsList {
    bool dirty = false;
    engine::Rect rect;
    float cursorX = 0;
    float cursorY = 0;
};
