#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Geometry.h"

// The few engine services the shared vocabulary reads, kept behind one seam so that the
// conversions stay testable without a window.

// The current design resolution; 0 x 0 before the window exists.
engine::Size designResolution();

// The bytes of a resource file, or nothing when it cannot be read.
std::optional<std::string> readResourceText(std::string_view path);
