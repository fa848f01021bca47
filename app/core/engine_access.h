#pragma once

#include "engine/core/Geometry.h"

// The current design resolution, read by the screen-relative point texts; 0 x 0 before the window
// exists. One function, so the conversions need no director header.
engine::Size designResolution();
