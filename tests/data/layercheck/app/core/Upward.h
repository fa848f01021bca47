#pragma once

#include "engine/Fine.h"
#include "framework/core/Loader.h"
