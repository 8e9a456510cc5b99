#include "attributes/TooltipSettings.h"
