#include "styling/TooltipSettings.h"
