#pragma once
  #  include "app/core/Upward.h"
