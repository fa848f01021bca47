#pragma once
#include "app/core/Upward.h"
#include "engine/Fine.h"
#include <vector>
