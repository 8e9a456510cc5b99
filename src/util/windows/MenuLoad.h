#pragma once
// The menu loading moved below the windows (util/MenuLoad.h); this name keeps its users building.
#include "util/MenuLoad.h"
