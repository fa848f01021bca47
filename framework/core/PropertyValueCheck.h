#pragma once

#include <string_view>

#include "framework/core/PropertyTable.h"

// For content checks: what a value of the kind is written as, when the value is not written so
// (the game would read it as something else, mostly 0 or white); "" for a value that fits.
std::string_view misfitOf(PropertyValue kind, std::string_view value);
